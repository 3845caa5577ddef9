#pragma once
// The credits' scroll: the memo moves up inside its viewport and starts again from the bottom
// once the whole memo has passed.

namespace torvex::about {

// The memo's top when the box opens: the viewport's bottom edge, so the credits rise into view.
inline constexpr int CreditsStartTop = 224;
inline constexpr int CreditsStep = 5;
inline constexpr int CreditsIntervalMs = 150;
// The memo keeps this height whatever its text, and the cycle's length depends on it alone.
inline constexpr int CreditsMemoHeight = 720;

// The memo's top after one tick.
int nextCreditsTop(int top, int memoHeight);

} // namespace torvex::about
