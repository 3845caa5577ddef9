#include "platform/running.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

namespace torvex::platform {

void markRunning() {
    // Never closed: Windows closes it when the process ends. A second Torvex opens the same
    // mutex, which is all the installer asks. Failing to make it only loses the installer's
    // warning, which is no reason to refuse to start.
    static const HANDLE mark = ::CreateMutexW(nullptr, FALSE, widen(RunningMarkName).c_str());
    (void)mark;
}

} // namespace torvex::platform
