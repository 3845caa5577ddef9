#pragma once
// Openers answer late on Linux, from a thread of their own; windows hear it on their own.

#include "platform/shellopen.h"

#include <functional>

class QObject;

namespace torvex {

// What an opener answers later, handed to `report` on the GUI thread while `receiver` lives.
platform::LaterResult reportLater(QObject* receiver, std::function<void(int result)> report);

} // namespace torvex
