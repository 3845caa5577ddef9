// Readers of Steam's KeyValues text and of the little of JSON that Heroic's records need. Both
// hand each token to the caller as it is read and keep no list of tokens: a megabyte of "{" is
// read in one pass and in constant memory.
#include "platform/LauncherFiles.h"

#include <algorithm>
#include <cctype>

namespace torvex::platform {

namespace {

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isAbsolute(std::string_view path) {
    return (!path.empty() && path.front() == '/') ||
           (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
            path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

// Valve's KeyValues text: quoted strings with backslash escapes, bare words, braces and //
// comments. `pair(depth, key, value)` is called for each key followed by a value; a key
// followed by "{" opens a block one level deeper.
template <typename Pair> void scanKeyValues(std::string_view text, Pair pair) {
    int depth = 0;
    std::size_t tokens = 0;
    bool haveKey = false;
    std::string key;
    std::string word;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
            continue;
        }
        if (++tokens > MaxLauncherTokens)
            return;
        if (c == '{' || c == '}') {
            if (c == '{' && ++depth > MaxLauncherDepth)
                return;
            if (c == '}')
                depth = std::max(0, depth - 1);
            haveKey = false;
            ++i;
            continue;
        }
        word.clear();
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    const char escaped = text[++i];
                    word += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                } else {
                    word += text[i];
                }
            }
            ++i; // the closing quote
        } else {
            while (i < text.size() && !isSpace(text[i]) && text[i] != '{' && text[i] != '}' &&
                   text[i] != '"')
                word += text[i++];
        }
        if (!haveKey) {
            key.swap(word);
            haveKey = true;
        } else {
            pair(depth, std::string_view(key), std::string_view(word));
            haveKey = false;
        }
    }
}

// A JSON reader that reports string members as they come: `member(depth, key, value)` for a
// string inside an object (depth counts the containers around it), `objectEnd(depth)` when an
// object closes. Other values are passed over; a malformed text ends the reading.
template <typename Member, typename ObjectEnd>
void scanJson(std::string_view text, Member member, ObjectEnd objectEnd) {
    // What each open container is; bounded by MaxLauncherDepth.
    std::vector<char> open;
    bool expectKey = false; // inside an object, before a member's name
    std::string key;
    std::string value;
    std::size_t tokens = 0;
    std::size_t i = 0;
    const auto readString = [&](std::string& out) {
        out.clear();
        for (++i; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                ++i;
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++i >= text.size())
                return false;
            switch (text[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                if (i + 4 >= text.size())
                    return false;
                unsigned code = 0;
                for (int d = 1; d <= 4; ++d) {
                    const char h = text[i + std::size_t(d)];
                    if (!std::isxdigit(static_cast<unsigned char>(h)))
                        return false;
                    code = code * 16 + unsigned(std::isdigit(static_cast<unsigned char>(h))
                                                    ? h - '0'
                                                    : std::tolower(h) - 'a' + 10);
                }
                i += 4;
                // Paths are what we want from these files; a surrogate stands for itself.
                if (code < 0x80) {
                    out += char(code);
                } else if (code < 0x800) {
                    out += char(0xC0 | (code >> 6));
                    out += char(0x80 | (code & 0x3F));
                } else {
                    out += char(0xE0 | (code >> 12));
                    out += char(0x80 | ((code >> 6) & 0x3F));
                    out += char(0x80 | (code & 0x3F));
                }
                break;
            }
            default:
                out += text[i];
                break;
            }
        }
        return false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (isSpace(c) || c == ':' || c == ',') {
            if (c == ',' && !open.empty() && open.back() == '{')
                expectKey = true;
            ++i;
            continue;
        }
        if (++tokens > MaxLauncherTokens)
            return;
        if (c == '{' || c == '[') {
            if (open.size() >= std::size_t(MaxLauncherDepth))
                return;
            open.push_back(c);
            expectKey = c == '{';
            ++i;
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != (c == '}' ? '{' : '['))
                return;
            open.pop_back();
            if (c == '}')
                objectEnd(int(open.size()) + 1);
            expectKey = false;
            ++i;
        } else if (c == '"') {
            if (expectKey) {
                if (!readString(key))
                    return;
                expectKey = false;
            } else {
                if (!readString(value))
                    return;
                if (!open.empty() && open.back() == '{')
                    member(int(open.size()), std::string_view(key), std::string_view(value));
            }
        } else {
            // A number, true, false or null.
            while (i < text.size() && !isSpace(text[i]) && text[i] != ',' && text[i] != '}' &&
                   text[i] != ']')
                ++i;
        }
    }
}

} // namespace

std::vector<std::string> steamLibraryFolders(std::string_view vdf) {
    // "libraryfolders" { "0" { "path" "/x" ... } "1" "/old/layout" }
    std::vector<std::string> libraries;
    scanKeyValues(vdf, [&](int depth, std::string_view key, std::string_view value) {
        const bool current = depth == 2 && key == "path";
        const bool old = depth == 1 && allDigits(key);
        if ((current || old) && isAbsolute(value))
            libraries.emplace_back(value);
    });
    return libraries;
}

std::optional<std::string> steamInstallDir(std::string_view acf) {
    std::optional<std::string> folder;
    scanKeyValues(acf, [&](int depth, std::string_view key, std::string_view value) {
        if (!folder && depth == 1 && key == "installdir")
            folder = std::string(value);
    });
    // A name inside steamapps/common, never a way out of it.
    if (!folder || folder->empty() || *folder == "." || *folder == ".." ||
        folder->find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    return folder;
}

std::vector<HeroicGame> heroicInstalledGames(std::string_view json) {
    std::vector<HeroicGame> games;
    // The members seen so far of each open object.
    std::vector<HeroicGame> pending;
    scanJson(
        json,
        [&](int depth, std::string_view key, std::string_view value) {
            if (pending.size() < std::size_t(depth))
                pending.resize(std::size_t(depth));
            HeroicGame& game = pending[std::size_t(depth) - 1];
            if (key == "appName")
                game.appName = value;
            else if (key == "install_path")
                game.installPath = value;
        },
        [&](int depth) {
            if (pending.size() >= std::size_t(depth)) {
                HeroicGame& game = pending[std::size_t(depth) - 1];
                if (!game.appName.empty() && isAbsolute(game.installPath))
                    games.push_back(game);
                game = {};
            }
        });
    return games;
}

std::optional<std::string> heroicWinePrefix(std::string_view json) {
    std::optional<std::string> prefix;
    scanJson(
        json,
        [&](int, std::string_view key, std::string_view value) {
            if (!prefix && key == "winePrefix" && isAbsolute(value))
                prefix = std::string(value);
        },
        [](int) {});
    return prefix;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace torvex::platform
