#pragma once
// The lists' slim amber scroll bar, in the console's colours instead of the desktop's grey one.

class QAbstractScrollArea;

namespace torvex {

void useConsoleScrollBar(QAbstractScrollArea& area);

} // namespace torvex
