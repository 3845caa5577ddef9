// Prints the file names of the level catalogue, one a line, sorted, each once: every level
// file and every play mode's slot file. Scripts that lay out a game folder (the demo prefix,
// the Windows program's test under Wine) take the names from here rather than from the source.

#include "levels/LevelCatalogue.h"

#include <cstdio>
#include <set>
#include <string>

int main() {
    using namespace torvex;
    std::set<std::string> files;
    for (const LevelCatalogue::Level& level : LevelCatalogue::levels())
        files.emplace(level.levelFile);
    for (int mode = 0; mode < LevelCatalogue::PlayModeCount; ++mode)
        files.insert(LevelCatalogue::slotFile(mode));
    for (const std::string& file : files)
        std::printf("%s\n", file.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
