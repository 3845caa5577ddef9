#pragma once
// How assistive tools (screen readers, through AT-SPI on Linux and UI Automation on Windows)
// see the controls of our own that Qt knows only as plain widgets: a picture button as a
// button that can be pressed, a link label as a link that can be followed.

namespace torvex {

// Makes Qt ask us first for those controls. Called by their constructors; once is enough.
void useAccessibleControls();

} // namespace torvex
