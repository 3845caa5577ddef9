#pragma once
// Unexpected failures travel as exceptions of one class, torvex::Error, up to the one place that
// reports them while an event is dispatched.

#include "platform/Error.h"
