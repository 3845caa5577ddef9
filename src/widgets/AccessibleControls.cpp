#include "AccessibleControls.h"

#include "LinkLabel.h"
#include "PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace torvex {

namespace {

// A reader's action runs once the reader has its answer, as a push button's does: the action
// may open a modal box, whose loop would keep the answer back until the box closed. By then
// the control may have gone from the screen, and then nothing is done.
template <typename Action> void later(QWidget* control, Action action) {
    QMetaObject::invokeMethod(
        control,
        [control, action] {
            if (control->isEnabled() && control->isVisible())
                action();
        },
        Qt::QueuedConnection);
}

// A picture is a graphic, unless it is a button; a button offers the press a click gives.
class PictureBoxAccessible : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    QAccessible::Role role() const override {
        return box()->isKeyboardButton() ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (box()->isKeyboardButton())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && box()->isKeyboardButton()) {
            later(box(), [box = box()] { box->press(); });
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName == pressAction() && box()->isKeyboardButton())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    PictureBox* box() const { return static_cast<PictureBox*>(widget()); }
};

class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && link()->accessibleName().isEmpty())
            return link()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            later(link(), [link = link()] { emit link->activated(); });
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    if (className == QLatin1String(PictureBox::staticMetaObject.className()))
        if (auto* box = qobject_cast<PictureBox*>(object))
            return new PictureBoxAccessible(box);
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        if (auto* link = qobject_cast<LinkLabel*>(object))
            return new LinkLabelAccessible(link);
    return nullptr;
}

} // namespace

void useAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

} // namespace torvex
