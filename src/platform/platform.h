#pragma once
// Operating-system services. Plain C++, no toolkit: built for Windows (win32/) or for Linux
// with the game in a Wine prefix (posix/).

#include "platform/ProgramFiles.h"
#include "platform/SystemError.h"
#include "platform/files.h"
#include "platform/hittest.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shellopen.h"
