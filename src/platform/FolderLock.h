#pragma once
// A lock on a folder, shared by every Torvex of the machine's user (and of other users of the
// same folder on Linux): two Torvex working in one level folder would otherwise interleave a
// copy's check-back-up-overwrite or a restore's copy-delete and lose the game's own level. It is
// advisory: it binds Torvex, not other programs. The system drops it when the process ends, how
// ever it ends, so a crashed Torvex never leaves a folder locked.

#include <memory>
#include <string>

namespace torvex::platform {

class FolderLock {
public:
    enum class State {
        Held,       // this process holds the lock until the object goes
        Busy,       // another process holds it
        Unavailable // the system cannot lock this folder (`reason` says why): the caller
                    // works without it
    };

    // Tries to take the lock of a folder (a program path) without waiting.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // An answer, not a failure: a folder another Torvex holds, or one that cannot be locked,
    // is for the caller to act on.
    State state() const { return m_state; }
    const std::string& reason() const { return m_reason; }

    // A test hook: while on, every lock is Unavailable, as in a folder the system cannot lock
    // or between two kinds of Torvex whose locks never meet (a Linux one and one under Wine).
    static void pretendUnavailable(bool on) { s_pretendUnavailable = on; }

private:
    static inline bool s_pretendUnavailable = false;
    struct Native;
    std::unique_ptr<Native> m_native;
    State m_state = State::Unavailable;
    std::string m_reason;
};

} // namespace torvex::platform
