#include "SkinConfig.h"

#include "core/Links.h"

namespace torvex::skin {

// Only kept lines count toward `limit`, so comment lines never use it up; "a\r\n//x\nb" gives "a"
// and "b".
std::vector<std::string> dataLines(std::string_view text, std::size_t limit) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size() && lines.size() < limit) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!(line.size() >= 2 && line[0] == '/' && line[1] == '/'))
            lines.emplace_back(line);
        // Step past the break; a CR directly followed by LF is one break, so "a\r\nb" gives no
        // empty line between "a" and "b". A text ending in a break adds no empty last line,
        // because the loop stops once start reaches the end.
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

const std::vector<PictureSlot>& pictureSlots() {
    // Built once, on the first call; the returned reference stays valid for the whole program run.
    static const std::vector<PictureSlot> slots = {
        {6, "background", "BG.Bmp", "bg.bmp", "bgimg", {"bgimg"}},
        {7,
         "copy button, pressed",
         "Copypressed.bmp",
         "copypressed.bmp",
         "copypressed",
         {"copypressed"}},
        {8,
         "copy button, released",
         "Copyunpressed.bmp",
         "copyunpressed.bmp",
         "copyunpressed",
         {"copyunpressed", "copyimg"}},
        {9, "menu button", "Menu.bmp", "menu.bmp", "menub", {"menub"}},
        {10, "about button", "About.bmp", "about.bmp", "aboutimg", {"aboutimg"}},
        {11,
         "restore button, pressed",
         "Restorepressed.bmp",
         "restorepressed.bmp",
         "restpressed",
         {"restpressed"}},
        {12,
         "restore button, released",
         "Restoreunpressed.bmp",
         "restoreunpressed.bmp",
         "restunpressed",
         {"restunpressed", "restoreimg"}},
        {13, "quit button", "Quit.bmp", "quit.bmp", "quitimg", {"quitimg"}},
    };
    return slots;
}

std::string defaultSkinConfig() {
    // Separator lines begin with "//", so dataLines skips them.
    const std::string slashes(68, '/');
    const std::string lines[] = {
        "// Morvane Quenfold Skin File",
        "//",
        "// Only Edit This If you wish to change the filenames (Not Needed)",
        "//",
        "// Make A New SUBDIR in the Quenfold\\SKINS dir and place you files here",
        "// E.g. C:\\Program Files\\Morvane\\Quenfold\\Skins\\MyKewlSkin",
        "//",
        "//",
        "//Skin Name",
        "Default",
        "//",
        "//Creator",
        "MyName",
        "//",
        "//Email",
        links::SampleEmail,
        "//",
        "//Hompage",
        links::HomePage,
        "//",
        "//Description SHORT!!",
        "The Default Skin",
        "//",
        slashes,
        "// The IMPORTANT Files bit",
        slashes,
        "// Background",
        "BG.Bmp",
        "// ********************* COPY Button",
        "Copypressed.bmp",
        "Copyunpressed.bmp",
        "// ********************* MENU Button",
        "Menu.bmp",
        "// ********************* About",
        "About.bmp",
        "// ********************* Restore Button",
        "Restorepressed.bmp",
        "Restoreunpressed.bmp",
        "// ********************* Quit Button",
        "Quit.bmp",
        "//",
        "////////END SKINFILE",
    };
    std::string text;
    // The last line gets its CR LF too.
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Empty text gives none, but "\r\n" gives an empty name.
std::optional<std::string> firstLine(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

std::string currentSkinText(const std::string& skinName) {
    return skinName + "\r\n";
}

} // namespace torvex::skin
