#include "RadioGroup.h"

#include "WindowLook.h"

#include <QEvent>
#include <QRadioButton>

#include <algorithm>

namespace torvex {

namespace {

// An item answers clicks over its whole row, not only over its mark and caption.
class RadioItem : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {}

void RadioGroup::setItems(const QStringList& items) {
    for (QRadioButton* button : m_buttons)
        delete button;
    m_buttons.clear();
    m_index = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new RadioItem(items[i], this);
        connect(button, &QRadioButton::toggled, this, [this, i](bool checked) {
            updateTabStop();
            if (checked && i != m_index) {
                m_index = i;
                emit itemClicked();
            }
        });
        m_buttons.push_back(button);
    }
    placeButtons();
    updateTabStop();
}

// Tab enters the group on its selected item (the first when none is); the arrow keys move
// within it.
void RadioGroup::updateTabStop() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const bool stop = m_buttons[i]->isChecked() || (m_index < 0 && i == 0);
        m_buttons[i]->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool RadioGroup::event(QEvent* event) {
    const bool handled = QGroupBox::event(event);
    if (event->type() == QEvent::Show)
        placeButtons();
    return handled;
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    placeButtons();
}

// The items share the frame's inside evenly, one row each, whatever their number. The rows
// are placed once the group is shown: measuring the font is what loads the font system, and
// start-up draws the splash first.
void RadioGroup::placeButtons() {
    if (m_buttons.empty() || !isVisible())
        return;
    const QRect inside = itemArea();
    const int count = static_cast<int>(m_buttons.size());
    const int rowHeight = inside.height() / count;
    for (int i = 0; i < count; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setGeometry(
            inside.left(), inside.top() + i * rowHeight, inside.width(), rowHeight);
}

QRect RadioGroup::itemArea() const {
    return contentsRect().adjusted(8, fontMetrics().height() / 2, -4, -2);
}

int RadioGroup::missingWidth() const {
    int widest = 0;
    for (const QRadioButton* button : m_buttons)
        widest = std::max(widest, button->sizeHint().width());
    return std::max(0, widest - itemArea().width());
}

void RadioGroup::setColours(const QColor& face, const QColor& captions) {
    paintColours(this, face, captions);
    QPalette light = palette();
    light.setColor(QPalette::Base, Qt::white);
    setPalette(light);
}

QStringList RadioGroup::items() const {
    QStringList result;
    for (const QRadioButton* button : m_buttons)
        result << button->text();
    return result;
}

void RadioGroup::setItemIndex(int index) {
    if (index == m_index || index < -1 || index >= static_cast<int>(m_buttons.size()))
        return;
    // The new index is taken first so that the button's own toggle does not raise a second
    // click.
    m_index = index;
    select(index);
    emit itemClicked();
}

void RadioGroup::select(int index) {
    if (index >= 0) {
        m_buttons[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    for (QRadioButton* button : m_buttons) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    updateTabStop();
}

QRadioButton* RadioGroup::button(int index) const {
    return index >= 0 && index < static_cast<int>(m_buttons.size())
               ? m_buttons[static_cast<std::size_t>(index)]
               : nullptr;
}

} // namespace torvex
