#pragma once
// The program's one exception class, and its one way to fail with a reason: whatever cannot be
// done below the windows (an operating-system call, a file that cannot be read, written, copied
// or deleted, a folder that cannot be entered or made, a picture that is not a bitmap) throws
// it. It travels up to a caller that words it for the player, or to the one net where the
// toolkit calls the program (widgets/Guarded.h), which reports it. It lives at the bottom layer
// so that every layer throws and catches the same class under the same name.

#include <stdexcept>
#include <string>
#include <utility>

namespace torvex {

class Error : public std::runtime_error {
public:
    // What a failed change left behind, for callers that tell the player about their files.
    enum class Failure {
        Other,            // the target is as it was
        AccessDenied,     // the same, and the system refused access: a protected folder or file
        ReplacedUnflushed // the target was replaced, but the folder could not be flushed after
    };

    explicit Error(const std::string& what) : std::runtime_error(what), m_reason(what) {}
    // `what` names the operation and its files; `reason` is the system's (or our) reason alone
    // ("No space left on device", "C:\AvP\temple.bak is read-only"), for callers that name the
    // files their own way.
    Error(const std::string& what, std::string reason, Failure failure)
        : std::runtime_error(what), m_reason(std::move(reason)), m_failure(failure) {}

    const std::string& reason() const { return m_reason; }
    Failure failure() const { return m_failure; }

private:
    std::string m_reason;
    Failure m_failure = Failure::Other;
};

} // namespace torvex
