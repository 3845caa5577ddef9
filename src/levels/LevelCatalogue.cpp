/*
 * Holds the fixed table of levels and maps each play mode to the levels its list offers and to its
 * slot file. levels() is one static table; each Group names a contiguous range of its rows, and
 * ListGroups gives, per mode, which ranges appear and in what order. levelNames walks those
 * ranges, levelFile searches the whole table by display name, and slotFile and levelNames reject
 * modes outside 0 to 4 with std::out_of_range.
 */
#include "LevelCatalogue.h"

#include <array>
#include <stdexcept>

namespace torvex::LevelCatalogue {

namespace {

// Rows of each level group, as [first, last) indices into levels().
struct Group {
    std::size_t first;
    std::size_t last;
};
// These bounds must follow the row order in levels(): Marine is rows 0 to 10, Predator 11 to 21,
// Alien 22 to 31, Coop 32 to 36. Moving rows without moving the bounds puts another group's levels
// in a list.
constexpr Group Marine{0, 11};
constexpr Group Predator{11, 22};
constexpr Group Alien{22, 32};
constexpr Group Coop{32, 37};

// Indexed by play mode in caption order. Each single-species mode leaves out its own group, so
// ALIEN (0) offers Marine then Predator, 22 names.
const std::array<std::vector<Group>, PlayModeCount> ListGroups{{
    {Marine, Predator},              // ALIEN
    {Alien, Predator},               // MARINE
    {Alien, Marine},                 // PREDATOR
    {Marine, Predator, Alien},       // COOP
    {Marine, Predator, Alien, Coop}, // DEATHMATCH
}};

constexpr std::array<std::string_view, PlayModeCount> SlotFiles{
    "temple.rif", "derelict.rif", "fall.rif", "jockeycoop.rif", "jockey.rif"};

void checkMode(int playMode) {
    if (playMode < 0 || playMode >= PlayModeCount)
        throw std::out_of_range("play mode out of range");
}

} // namespace

const std::vector<std::string>& playModeCaptions() {
    // The order must match ListGroups and SlotFiles, which use the same index.
    static const std::vector<std::string> captions{"ALIEN", "MARINE", "PREDATOR", "COOP",
                                                   "DEATHMATCH"};
    return captions;
}

const std::vector<Level>& levels() {
    // Built once on first call; the string_views point at literals, so they stay valid for the
    // whole run.
    static const std::vector<Level> rows{
        // Marine levels
        {"Derelict - M1", "derelict.rif"},
        {"Colony - M2", "GenShd1.rif"},
        {"Invasion - M3", "invasion.rif"},
        {"Orbital - M4", "odobenus.rif"},
        {"Tyrargo - M5", "sulaco.rif"},
        {"Hanger - M6", "hangar.rif"},
        {"Temple - MB", "temple_m.rif"},
        {"Fererco - MB", "nost03_m.rif"},
        {"Gateway - MB", "stat101_m.rif"},
        {"Waterfall - MB", "fall_m.rif"},
        {"Vaults - MB", "vaults_m.rif"},
        // Predator levels
        {"Waterfall - P1", "fall.rif"},
        {"Area 52 - P2", "area52.rif"},
        {"Vaults - P3", "vaults.rif"},
        {"Fury 161 - P4", "furyall.rif"},
        {"Caverns - P5", "caverns.rif"},
        {"Battle - P6", "battle.rif"},
        {"Temple - PB", "temple_p.rif"},
        {"Escape - PB", "escape_p.rif"},
        {"Earthbound - PB", "breakout_p.rif"},
        {"Invasion - PB", "invasion_p.rif"},
        {"Tyrargo - PB", "sulaco_p.rif"},
        // Alien levels
        {"Temple - A1", "temple.rif"},
        {"Escape - A2", "escape.rif"},
        {"Ferarco - A3", "nost03.rif"},
        {"Gateway - A4", "stat101.rif"},
        {"Earthbound - A5", "breakout.rif"},
        {"Derelict - AB", "derelict_a.rif"},
        {"Invasion - AB", "invasion_a.rif"},
        {"Tyrargo - AB", "sulaco_a.rif"},
        {"Fury 161 - AB", "furyall_a.rif"},
        {"Caverns - AB", "caverns_a.rif"},
        // Co-op levels
        {"Stranded - COOP", "kens-co-op.rif"},
        {"Trapped - COOP", "trapped.rif"},
        {"Sewer - COOP", "als-dm-coop.rif"},
        {"Jockey - COOP", "jockeycoop.rif"},
        {"Hive - COOP", "hive_c.rif"},
    };
    return rows;
}

std::string slotFile(int playMode) {
    checkMode(playMode);
    return std::string(SlotFiles[static_cast<std::size_t>(playMode)]);
}

std::vector<std::string> levelNames(int playMode) {
    checkMode(playMode);
    std::vector<std::string> names;
    // For DEATHMATCH (4) this gives all 37 names in table order; for COOP (3), 11 + 11 + 10 = 32.
    for (const Group& group : ListGroups[static_cast<std::size_t>(playMode)])
        for (std::size_t row = group.first; row < group.last; ++row)
            names.emplace_back(levels()[row].displayName);
    return names;
}

std::optional<std::string> levelFile(std::string_view displayName) {
    // The first exact match wins; an unknown name gives nullopt.
    for (const Level& level : levels())
        if (level.displayName == displayName)
            return std::string(level.levelFile);
    return std::nullopt;
}

} // namespace torvex::LevelCatalogue
