#include "BrowseList.h"

#include <QKeyEvent>
#include <QPainter>

namespace torvex {

BrowseList::BrowseList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void BrowseList::keyPressEvent(QKeyEvent* event) {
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

void BrowseList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void BrowseList::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

// Drawn inside the entries' area, so that the list's frame and its entries stay where they
// are whether or not it has the focus.
void BrowseList::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

} // namespace torvex
