#include "CreditsScroll.h"

namespace torvex::about {

int nextCreditsTop(int top, int memoHeight) {
    const int moved = top - CreditsStep;
    // The wrap happens within the tick, so a top at or past the memo's height is never shown.
    return moved <= -memoHeight ? CreditsStartTop : moved;
}

} // namespace torvex::about
