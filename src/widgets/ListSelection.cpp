/*
 * Pairs a check that the current row is also selected with a list whose movement keys, after Qt
 * has moved the current item, select that item if it is not selected already.
 */
#include "ListSelection.h"

#include <QKeyEvent>

namespace torvex {

int selectedRow(const QListWidget& list) {
    const int row = list.currentRow();
    return row >= 0 && list.item(row)->isSelected() ? row : -1;
}

void KeyboardList::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            if (QListWidgetItem* item = currentItem(); item != nullptr && !item->isSelected())
                setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        break;
    default:
        break;
    }
}

} // namespace torvex
