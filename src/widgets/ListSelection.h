#pragma once
// Which entry of a one-choice list is chosen, and the keys that choose it. The current entry
// (the one the focus mark shows) counts only while it is also selected: focus that arrives by
// Tab marks an entry without selecting it.

#include <QListWidget>

namespace torvex {

// The current row when its entry is selected; -1 otherwise.
int selectedRow(const QListWidget& list);

// A list whose arrow keys (Up, Down, Home, End, Page Up, Page Down, without modifiers) select
// the entry they move to, also where there is nowhere to move: Down on a list of one would
// otherwise leave that entry marked, as if chosen, but not selected.
// No Q_OBJECT: it adds no signals, and lists made from it keep QListWidget's class name.
class KeyboardList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace torvex
