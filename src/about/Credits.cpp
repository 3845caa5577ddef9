/*
 * Builds the about box's scrolling credits once and keeps them: a fixed header, then each section
 * as its heading, a dash rule under it and its members, then a closing request that carries the
 * support address. Sections are separated by one empty line, and the result is cached on the first
 * call to creditLines.
 */
#include "Credits.h"

#include "core/Links.h"

namespace torvex::about {

namespace {

// The team is credited by what each part of it did: the project keeps no list of names.
std::vector<std::string> makeCredits() {
    std::vector<std::string> lines = {
        "TORVEX By:",
        "",
        "<The Morvane Team>",
        "",
        "",
        "",
        "",
        "",
        "***The Morvane Team:***",
        "",
        "Produced by the Torvex project",
        "",
    };
    // One group of the credits: a heading, then the lines listed under it.
    struct Section {
        const char* heading;
        std::vector<std::string> members;
    };
    const Section sections[] = {
        {"Programmers: ",
         {"The shell and its windows", "Level copy, backup and restore",
          "The game search and Wine prefixes", "Skins and the skin chooser",
          "The level wizard and this box", "The tests and the benchmarks"}},
        {"Graphics:",
         {"The console artwork, drawn as SVG", "The splash and the about box",
          "The icon in seven sizes"}},
        {"Research:",
         {"Level files and play-mode slots", "The registry and Wine's system.reg",
          "Proton prefixes and Steam libraries"}},
        {"Sound Engineer:", {"Silence, by design"}},
        {"3D Artists:", {"The game's own level makers", "Every skin maker, past and future"}},
        {"Help files and Tutorials:",
         {"The help file's writers", "The demo prefix for trying it out"}},
        {"Web Site Designer:", {"The home page's keepers"}},
    };
    // Puts an empty line before every section except the first, so the header's own blank line
    // ends it.
    bool first = true;
    for (const Section& section : sections) {
        if (!first)
            lines.emplace_back();
        first = false;
        const std::string heading = section.heading;
        // For "Programmers: ", the last non-space character is at index 11, so the rule is 12
        // dashes.
        lines.push_back(heading);
        // The rule is as long as the heading's words, not its trailing space.
        lines.emplace_back(heading.find_last_not_of(' ') + 1, '-');
        lines.insert(lines.end(), section.members.begin(), section.members.end());
    }
    // The closing request follows the last section after one empty line.
    lines.emplace_back();
    lines.emplace_back("Are you on the team but not on");
    lines.emplace_back("this list? Please write to");
    lines.emplace_back(links::SupportAddress);
    lines.emplace_back("and we will put you on it.");
    return lines;
}

} // namespace

const std::vector<std::string>& creditLines() {
    // Built on the first call only; every later call returns the same vector, which lives until
    // the program ends.
    static const std::vector<std::string> lines = makeCredits();
    return lines;
}

} // namespace torvex::about
