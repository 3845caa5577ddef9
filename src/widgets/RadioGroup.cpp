#include "RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace torvex {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
    new QVBoxLayout(this);
}

void RadioGroup::setItems(const QStringList& items) {
    for (QRadioButton* button : m_buttons)
        delete button;
    m_buttons.clear();
    m_index = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        layout()->addWidget(button);
        connect(button, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked && i != m_index) {
                m_index = i;
                emit itemClicked();
            }
        });
        m_buttons.push_back(button);
    }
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
}

QRadioButton* RadioGroup::button(int index) const {
    return index >= 0 && index < static_cast<int>(m_buttons.size())
               ? m_buttons[static_cast<std::size_t>(index)]
               : nullptr;
}

} // namespace torvex
