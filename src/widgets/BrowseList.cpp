#include "BrowseList.h"

#include <QPainter>

namespace torvex {

BrowseList::BrowseList(QWidget* parent) : KeyboardList(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void BrowseList::focusInEvent(QFocusEvent* event) {
    KeyboardList::focusInEvent(event);
    viewport()->update();
}

void BrowseList::focusOutEvent(QFocusEvent* event) {
    KeyboardList::focusOutEvent(event);
    viewport()->update();
}

// Drawn inside the entries' area, so that the list's frame and its entries stay where they
// are whether or not it has the focus.
void BrowseList::paintEvent(QPaintEvent* event) {
    KeyboardList::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

} // namespace torvex
