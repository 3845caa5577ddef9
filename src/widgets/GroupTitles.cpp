/*
 * Defers group box titles. setTitleWhenShown() sets the title at once when the box's window is
 * visible. Otherwise it queues the title on one PendingTitles object per window, found again by
 * its object name. On the window's first Show event, that object sets every queued title and then
 * deletes itself.
 */
#include "GroupTitles.h"

#include <QEvent>
#include <QGroupBox>
#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

namespace torvex {

namespace {

// One per window, as long as titles wait: the window's show event comes after its children's
// and before anything is drawn.
class PendingTitles : public QObject {
public:
    static constexpr const char* Name = "torvex-pending-titles";

    explicit PendingTitles(QWidget& window) : QObject(&window) {
        setObjectName(Name);
        window.installEventFilter(this);
    }

    void add(QGroupBox& box, const QString& title) { m_titles.emplace_back(&box, title); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // Taking the list empties it; a QPointer that reads null means the box was deleted
            // while waiting, so it is skipped.
            for (const auto& [box, title] : std::exchange(m_titles, {}))
                if (box)
                    box->setTitle(title);
            deleteLater();
        }
        // The event is never swallowed, so the window's show goes on.
        return false;
    }

private:
    std::vector<std::pair<QPointer<QGroupBox>, QString>> m_titles;
};

} // namespace

void setTitleWhenShown(QGroupBox& box, const QString& title) {
    QWidget* window = box.window();
    if (window->isVisible()) {
        box.setTitle(title);
        return;
    }
    auto* pending = dynamic_cast<PendingTitles*>(
        window->findChild<QObject*>(PendingTitles::Name, Qt::FindDirectChildrenOnly));
    if (!pending)
        pending = new PendingTitles(*window);
    pending->add(box, title);
}

} // namespace torvex
