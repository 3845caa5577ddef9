#pragma once
// A list of names to pick one from, as a file dialog's lists behave at the keyboard: the entry
// the arrow keys move to is selected, also where there is nowhere to move (focus that came by
// Tab marks an entry without selecting it), typing a name's first letters selects it, and the
// focus shows as a rim in the desktop's highlight colour around the list.

#include "ListSelection.h"

namespace torvex {

class BrowseList : public KeyboardList {
    Q_OBJECT
public:
    explicit BrowseList(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace torvex
