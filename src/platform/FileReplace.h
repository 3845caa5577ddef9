#pragma once
// The copy, delete and folder creation of files.h: the steps each system takes, under the part
// that both share, which turns a failure and its reason into an Error.

#include <string>

namespace torvex::platform::replace {

// Each system's steps: false on failure, with the system's error code set, or a reason of our
// own given to keepReason().
bool copySteps(const std::string& from, const std::string& to, bool replaceTarget);
bool moveSteps(const std::string& from, const std::string& to);
bool deleteSteps(const std::string& path);
bool createDirectorySteps(const std::string& path);

// The system's error code of this thread, cleared before the steps, and put in words after a
// failure (a general reason when the steps set none).
void clearSystemError();
std::string systemErrorReason();

// Keeps a reason of our own for the failure under way; the caller sets the system's error code
// too.
void keepReason(std::string reason);
// Forgets the reason kept; then reads it back (empty when none was kept).
void forgetReason();
std::string keptReason();

// Marks the failure under way as one that replaced its target before it failed.
void keepReplacedUnflushed();
// Whether the system's error code of this thread means access was refused.
bool systemErrorDenied();

} // namespace torvex::platform::replace
