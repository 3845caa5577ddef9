// What copies, deletes and folder creation do alike on both systems: each starts with no
// reason kept, and ends with none when it succeeds, else with ours or the system's.
#include "platform/FileReplace.h"
#include "platform/files.h"

namespace torvex::platform {

namespace {

thread_local std::string t_lastError;
thread_local FileFailure t_lastFailure = FileFailure::Other;

template <typename Steps> bool recorded(Steps steps) {
    replace::clearSystemError();
    t_lastError.clear();
    t_lastFailure = FileFailure::Other;
    const bool done = steps();
    if (done) {
        t_lastError.clear();
        t_lastFailure = FileFailure::Other;
    } else if (t_lastError.empty()) {
        // A reason of our own (a read-only file, twins) is a refusal of ours, not the system's.
        if (t_lastFailure == FileFailure::Other && replace::systemErrorDenied())
            t_lastFailure = FileFailure::AccessDenied;
        t_lastError = replace::systemErrorReason();
    }
    return done;
}

} // namespace

void replace::keepReason(std::string reason) {
    t_lastError = std::move(reason);
}

void replace::forgetReason() {
    t_lastError.clear();
}

void replace::keepReplacedUnflushed() {
    t_lastFailure = FileFailure::ReplacedUnflushed;
}

bool copyFile(const std::string& from, const std::string& to) {
    return recorded([&] { return replace::copySteps(from, to, true); });
}

bool createCopy(const std::string& from, const std::string& to) {
    return recorded([&] { return replace::copySteps(from, to, false); });
}

bool moveOver(const std::string& from, const std::string& to) {
    return recorded([&] { return replace::moveSteps(from, to); });
}

bool deleteFile(const std::string& path) {
    return recorded([&] { return replace::deleteSteps(path); });
}

bool createDirectory(const std::string& path) {
    return recorded([&] { return replace::createDirectorySteps(path); });
}

std::string lastFileError() {
    return t_lastError;
}

FileFailure lastFileFailure() {
    return t_lastFailure;
}

} // namespace torvex::platform
