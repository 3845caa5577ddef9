/*
 * On POSIX no background hit test is answered; it returns false.
 */
#include "platform/hittest.h"

namespace torvex::platform {

bool answerBackgroundHitTest(void*, std::intptr_t*, const std::function<bool(int, int)>&) {
    return false;
}

} // namespace torvex::platform
