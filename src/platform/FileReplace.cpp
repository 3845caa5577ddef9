// What copies, deletes and folder creation do alike on both systems: each starts with no
// reason kept, and ends with none when it succeeds, else with ours or the system's.
#include "platform/FileReplace.h"
#include "platform/files.h"

namespace torvex::platform {

namespace {

thread_local std::string t_lastError;

template <typename Steps> bool recorded(Steps steps) {
    replace::clearSystemError();
    t_lastError.clear();
    const bool done = steps();
    if (done)
        t_lastError.clear();
    else if (t_lastError.empty())
        t_lastError = replace::systemErrorReason();
    return done;
}

} // namespace

void replace::keepReason(std::string reason) {
    t_lastError = std::move(reason);
}

void replace::forgetReason() {
    t_lastError.clear();
}

bool copyFile(const std::string& from, const std::string& to) {
    return recorded([&] { return replace::copySteps(from, to, true); });
}

bool createCopy(const std::string& from, const std::string& to) {
    return recorded([&] { return replace::copySteps(from, to, false); });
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

} // namespace torvex::platform
