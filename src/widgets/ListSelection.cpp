#include "ListSelection.h"

namespace torvex {

int selectedRow(const QListWidget& list) {
    const int row = list.currentRow();
    return row >= 0 && list.item(row)->isSelected() ? row : -1;
}

} // namespace torvex
