#pragma once
// What a file operation failed with, for tests that check the words as well as the failure.

#include "platform/Error.h"

#include <string>

namespace torvex::test {

// The reason alone ("... is read-only"); empty when the operation succeeded.
template <class Operation> std::string reasonOf(Operation&& operation) {
    try {
        operation();
        return std::string();
    } catch (const Error& error) {
        return error.reason().empty() ? std::string("(failed without a reason)") : error.reason();
    }
}

} // namespace torvex::test
