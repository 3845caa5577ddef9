#pragma once
// The credits that scroll in the about box, one string a line.

#include <string>
#include <vector>

namespace torvex::about {

const std::vector<std::string>& creditLines();

} // namespace torvex::about
