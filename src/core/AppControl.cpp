/*
 * Provides the one shared AppControl, built on first call.
 */
#include "AppControl.h"

namespace torvex {

AppControl& appControl() {
    static AppControl control;
    return control;
}

} // namespace torvex
