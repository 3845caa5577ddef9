// What copies, deletes and folder creation do alike on both systems: each starts with no
// reason kept, and a failure throws ours, else the system's.
#include "platform/FileReplace.h"
#include "platform/files.h"

namespace torvex::platform {

namespace {

// Only between a system's steps and the throw below, on the thread that runs them.
thread_local std::string t_reason;
thread_local Error::Failure t_failure = Error::Failure::Other;

template <typename Steps> void run(const std::string& what, Steps steps) {
    replace::clearSystemError();
    t_reason.clear();
    t_failure = Error::Failure::Other;
    if (steps())
        return;
    std::string reason = std::exchange(t_reason, std::string());
    // A reason of our own (a read-only file, twins) is a refusal of ours, not the system's.
    if (reason.empty()) {
        if (t_failure == Error::Failure::Other && replace::systemErrorDenied())
            t_failure = Error::Failure::AccessDenied;
        reason = replace::systemErrorReason();
    }
    throw Error(what + ": " + reason, reason, t_failure);
}

} // namespace

void replace::keepReason(std::string reason) {
    t_reason = std::move(reason);
}

void replace::forgetReason() {
    t_reason.clear();
}

std::string replace::keptReason() {
    return t_reason;
}

void replace::keepReplacedUnflushed() {
    t_failure = Error::Failure::ReplacedUnflushed;
}

void copyFile(const std::string& from, const std::string& to) {
    run("Cannot copy " + from + " to " + to, [&] { return replace::copySteps(from, to, true); });
}

void createCopy(const std::string& from, const std::string& to) {
    run("Cannot copy " + from + " to " + to, [&] { return replace::copySteps(from, to, false); });
}

void moveOver(const std::string& from, const std::string& to) {
    run("Cannot move " + from + " onto " + to, [&] { return replace::moveSteps(from, to); });
}

void deleteFile(const std::string& path) {
    run("Cannot delete " + path, [&] { return replace::deleteSteps(path); });
}

void createDirectory(const std::string& path) {
    run("Cannot create folder " + path, [&] { return replace::createDirectorySteps(path); });
}

void createFolders(const std::string& path) {
    if (path.empty() || directoryExists(path))
        return;
    std::string folder = path;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    const auto separator = folder.find_last_of("/\\");
    // Not above a root: "C:\", "/" or a share's name.
    if (separator != std::string::npos && separator > 0 && folder[separator - 1] != ':')
        createFolders(folder.substr(0, separator));
    try {
        createDirectory(folder);
    } catch (const Error&) {
        // Made meanwhile by another process: as good as made here.
        if (!directoryExists(folder))
            throw;
    }
}

} // namespace torvex::platform
