/*
 * Gives the POSIX build a markRunning that does nothing.
 */
#include "platform/running.h"

namespace torvex::platform {

// Has an empty body, so callers may call it anytime.
void markRunning() {}

} // namespace torvex::platform
