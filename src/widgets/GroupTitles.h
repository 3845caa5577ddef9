#pragma once

class QGroupBox;
class QString;

namespace torvex {

// Gives a group box its title when the box's window is first shown. A box measures its title
// the moment it gets one, and the first text measured loads the font system, which costs more
// than building all the windows; the windows built at start-up leave that until they are
// shown, so that the splash is on screen first. The box's window must be its window for good.
void setTitleWhenShown(QGroupBox& box, const QString& title);

} // namespace torvex
