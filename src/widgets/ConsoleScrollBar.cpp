#include "ConsoleScrollBar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace torvex {

void useConsoleScrollBar(QAbstractScrollArea& area) {
    area.verticalScrollBar()->setStyleSheet(
        "QScrollBar:vertical { background: #0b0d10; width: 9px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #8a5a12; border-radius: 3px; min-height: 18px;"
        " margin: 1px; }"
        "QScrollBar::handle:vertical:hover { background: #c98a1e; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
}

} // namespace torvex
