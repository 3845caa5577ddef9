#pragma once
// The skin.cfg format and the table of picture slots. Plain C++: the loader, the chooser and
// the default skin's writer all take their rules from here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::skin {

// Data lines 1 to 5 describe the skin; 6 to 13 name its pictures.
inline constexpr int DescriptionLines = 5;
inline constexpr int SkinLines = 13;

// A line whose first two characters are both '/' is a comment; every other line, an empty one
// included, is a data line. Lines end at CR LF, LF or CR. Values are kept unchanged. At most
// `limit` data lines are returned; the rest of the text plays no part.
std::vector<std::string> dataLines(std::string_view text, std::size_t limit = SkinLines);

struct PictureSlot {
    int dataLine;             // in skin.cfg
    const char* what;         // for messages
    const char* defaultValue; // the default skin.cfg's value
    const char* fileName;     // the file the default skin is written to
    const char* savedFrom;    // the control whose picture the default skin saves
    // The main window's controls that show it, loaded in this order; each draws it as the
    // window set it up (stretched, unscaled or at the picture's size).
    std::vector<const char*> controls;
};

// The eight slots in data-line order.
const std::vector<PictureSlot>& pictureSlots();

// The default skin.cfg as it is written: 42 lines, each ended by CR LF.
std::string defaultSkinConfig();

// The first line of currentskin.cfg's text, unchanged; none when the text holds no line.
std::optional<std::string> firstLine(std::string_view text);

// currentskin.cfg naming a skin.
std::string currentSkinText(const std::string& skinName);

// The name of the default skin's folder, and the marker currentskin.cfg holds for it.
inline constexpr const char* DefaultSkin = "default";

} // namespace torvex::skin
