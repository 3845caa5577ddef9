#pragma once
// The lists' slim amber scroll bar, in the console's colours instead of the desktop's grey one,
// and the amber rim that marks the focused list.

class QAbstractScrollArea;

namespace torvex {

void useConsoleScrollBar(QAbstractScrollArea& area);

// A one-pixel rim in the list's background colour that turns amber while the list has the
// focus; the rim is always there, so the items do not move when the focus comes and goes.
void useFocusRim(QAbstractScrollArea& area);

} // namespace torvex
