#pragma once
// Which entry of a one-choice list is chosen. The current entry
// (the one the focus mark shows) counts only while it is also selected: focus that arrives by
// Tab marks an entry without selecting it.

#include <QListWidget>

namespace torvex {

// The current row when its entry is selected; -1 otherwise.
int selectedRow(const QListWidget& list);

} // namespace torvex
