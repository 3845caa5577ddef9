#pragma once
// The fixed table of play modes and levels. Names and files are kept exactly as the game and
// its players know them, misspellings included ("Hanger", "Fererco", "Ferarco").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::LevelCatalogue {

inline constexpr int PlayModeCount = 5;

struct Level {
    std::string_view displayName;
    std::string_view levelFile;
};

// Radio group captions, indices 0 to 4.
const std::vector<std::string>& playModeCaptions();

// Slot file of a play mode; the mode must be 0 to 4.
std::string slotFile(int playMode);

// Display names offered for a play mode, in list order.
std::vector<std::string> levelNames(int playMode);

// Level file of a display name: exact, case-sensitive match in catalogue order.
std::optional<std::string> levelFile(std::string_view displayName);

// All 37 rows in catalogue order.
const std::vector<Level>& levels();

} // namespace torvex::LevelCatalogue
