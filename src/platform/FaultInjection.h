#pragma once
// A test hook in the file operations: every step that touches the file system (open, create,
// copy, flush, rename, delete) is counted, and an armed step fails as if the system had
// refused it. Tests walk a fault through every step of an operation and check that no file is
// ever half-written and no backup is lost.

namespace torvex::platform {

class FaultInjection {
public:
    // Fails the step-th step from now (1 is the next one) with the given errno value
    // (EIO, ENOSPC...). When persistent, every later step fails too, as on a full disk.
    static void failAt(long step, int error, bool persistent = false) {
        s_countdown = step;
        s_error = error;
        s_persistent = persistent;
        s_fired = false;
    }
    static void disarm() {
        s_countdown = 0;
        s_fired = false;
        s_persistent = false;
    }
    // True once the armed step has been reached.
    static bool fired() { return s_fired; }

    // Counts one step. Returns the errno value to fail it with, or 0 to go on.
    static int step() {
        if (s_fired)
            return s_persistent ? s_error : 0;
        if (s_countdown <= 0)
            return 0;
        if (--s_countdown > 0)
            return 0;
        s_fired = true;
        return s_error;
    }

private:
    static inline long s_countdown = 0;
    static inline int s_error = 0;
    static inline bool s_persistent = false;
    static inline bool s_fired = false;
};

// Disarms the fault when a test leaves its scope, also by a failed check.
class ScopedFault {
public:
    ScopedFault(long step, int error, bool persistent = false) {
        FaultInjection::failAt(step, error, persistent);
    }
    ~ScopedFault() { FaultInjection::disarm(); }
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};

} // namespace torvex::platform
