// Steam's list of its library folders, libraryfolders.vdf, in Valve's KeyValues text.
#include "platform/PrefixSearch.h"

#include <algorithm>
#include <cctype>

namespace torvex::platform {

// Splits the whole text into tokens first, then reads each text token and the text token after it
// as a key and its value, with the brace depth telling where that key sits.
std::vector<std::string> steamLibraryFolders(std::string_view vdf) {
    // Tokens of Valve's KeyValues text: quoted strings with backslash escapes, bare words,
    // braces, and // comments.
    struct Token {
        enum Kind { Text, Open, Close } kind;
        std::string text;
    };
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < vdf.size()) {
        const char c = vdf[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < vdf.size() && vdf[i + 1] == '/') {
            while (i < vdf.size() && vdf[i] != '\n')
                ++i;
        } else if (c == '{' || c == '}') {
            tokens.push_back({c == '{' ? Token::Open : Token::Close, {}});
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            while (i < vdf.size() && vdf[i] != '"') {
                if (vdf[i] == '\\' && i + 1 < vdf.size()) {
                    const char escaped = vdf[++i];
                    text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                } else {
                    text += vdf[i];
                }
                ++i;
            }
            // Steps over the closing quote; a string still open at the end of the text just ends
            // there.
            ++i;
            tokens.push_back({Token::Text, std::move(text)});
        } else {
            std::string text;
            while (i < vdf.size() && !std::isspace(static_cast<unsigned char>(vdf[i])) &&
                   vdf[i] != '{' && vdf[i] != '}' && vdf[i] != '"')
                text += vdf[i++];
            tokens.push_back({Token::Text, std::move(text)});
        }
    }

    // "libraryfolders" { "0" { "path" "/x" ... } "1" "/old/layout" }
    std::vector<std::string> libraries;
    int depth = 0;
    const auto isNumber = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(),
                                            [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (tokens[t].kind == Token::Open) {
            ++depth;
        } else if (tokens[t].kind == Token::Close) {
            // The depth never drops below zero, so a stray closing brace does not shift the depth
            // of the keys after it.
            depth = std::max(0, depth - 1);
        } else if (t + 1 < tokens.size() && tokens[t + 1].kind == Token::Text) {
            const std::string& key = tokens[t].text;
            const std::string& value = tokens[t + 1].text;
            // A "path" key two levels down belongs to one library's block; a numeric key one level
            // down holds a folder directly. Only values that begin with '/' are kept.
            const bool current = depth == 2 && key == "path";
            const bool old = depth == 1 && isNumber(key);
            if ((current || old) && !value.empty() && value.front() == '/')
                libraries.push_back(value);
            ++t; // the value is not a key
        }
    }
    return libraries;
}

} // namespace torvex::platform
