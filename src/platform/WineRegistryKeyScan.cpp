#include "platform/registry.h"

#include "platform/FileNames.h"
#include "platform/RegistryLines.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torvex::platform {

using registrylines::KeyValues;
using registrylines::RegistryLines;

namespace {

// A line of another key is only needed up to its first character, and a key's name up to a
// length that no real key reaches; only the wanted key's lines are kept whole.
constexpr std::size_t MaxKeyLine = 1 << 16;
constexpr std::size_t MaxKeptKey = std::size_t(16) << 20;

constexpr auto npos = std::string_view::npos;

bool printableAscii(char c) {
    return c >= 0x20 && c < 0x7F;
}

// What the scan searches the text for: the longest part of the key's name, in lower case, that
// the file spells byte for byte (Wine writes printable ASCII as itself and puts a backslash
// before a backslash or bracket). A name without one is found by its opening bracket alone.
std::string needleFor(std::string_view wantedLowerCase) {
    std::string best;
    std::string run;
    for (const char c : wantedLowerCase) {
        if (!printableAscii(c)) {
            if (run.size() > best.size())
                best = run;
            run.clear();
            continue;
        }
        if (c == '\\' || c == '[' || c == ']')
            run += '\\';
        run += c;
    }
    if (run.size() > best.size())
        best = run;
    if (best.find_first_not_of(' ') == npos)
        return "[";
    return best;
}

unsigned char foldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

bool matchesFolded(const char* at, std::string_view needle) {
    for (std::size_t k = 0; k < needle.size(); ++k)
        if (foldAscii(static_cast<unsigned char>(at[k])) != static_cast<unsigned char>(needle[k]))
            return false;
    return true;
}

// The first place of `needle` (lower case) in `text`, without regard to ASCII case; `breaks`
// grows by the number of line breaks before it (in the whole text when it is not there), which
// the error messages need. Both are found in one pass, so the text is looked at once.
std::size_t findFolded(std::string_view text, std::string_view needle, std::size_t& breaks) {
    const std::size_t n = needle.size();
    const std::size_t last = n - 1;
    std::size_t i = 0;
#if defined(__SSE2__)
    // The needle's first and last bytes are compared at 16 places at once, and only where both
    // match is the rest compared. A byte is compared with its 0x20 bit set where the needle has
    // a letter, which makes an upper-case letter lower case and nothing else a letter. Each
    // compare with a line break leaves -1 in a byte; up to 255 blocks are summed bytewise
    // before the bytes are added up.
    const auto isLetter = [](char c) { return c >= 'a' && c <= 'z'; };
    const __m128i firstFold = _mm_set1_epi8(isLetter(needle[0]) ? 0x20 : 0);
    const __m128i lastFold = _mm_set1_epi8(isLetter(needle[last]) ? 0x20 : 0);
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i lastByte = _mm_set1_epi8(needle[last]);
    const __m128i lineBreak = _mm_set1_epi8('\n');
    __m128i sums = _mm_setzero_si128();
    int blocks = 0;
    const auto addUp = [&] {
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        breaks += std::size_t(_mm_cvtsi128_si32(total)) + std::size_t(_mm_extract_epi16(total, 4));
        sums = _mm_setzero_si128();
        blocks = 0;
    };
    for (; i + last + 16 <= text.size(); i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i ends =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + last));
        unsigned mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(block, firstFold), first),
                          _mm_cmpeq_epi8(_mm_or_si128(ends, lastFold), lastByte))));
        const __m128i blockBreaks = _mm_cmpeq_epi8(block, lineBreak);
        while (mask != 0) {
            const unsigned offset = unsigned(__builtin_ctz(mask));
            if (matchesFolded(text.data() + i + offset, needle)) {
                addUp();
                const unsigned before =
                    unsigned(_mm_movemask_epi8(blockBreaks)) & ((1u << offset) - 1);
                breaks += std::size_t(__builtin_popcount(before));
                return i + offset;
            }
            mask &= mask - 1;
        }
        sums = _mm_sub_epi8(sums, blockBreaks);
        if (++blocks == 255)
            addUp();
    }
    addUp();
#endif
    for (; i < text.size(); ++i) {
        if (i + n <= text.size() && matchesFolded(text.data() + i, needle))
            return i;
        breaks += text[i] == '\n';
    }
    return npos;
}

std::size_t lastLineBreak(std::string_view text) {
#ifdef __GLIBC__
    const void* found = ::memrchr(text.data(), '\n', text.size());
    return found ? std::size_t(static_cast<const char*>(found) - text.data()) : npos;
#else
    return text.rfind('\n');
#endif
}

// Whether a key line's name ends (in an unescaped ']') within the part of it that is kept.
bool nameEnds(std::string_view line) {
    for (std::size_t i = line.find('[') + 1; i < line.size(); ++i) {
        if (line[i] == ']')
            return true;
        i += line[i] == '\\';
    }
    return false;
}

} // namespace

struct WineRegistryKeyScan::State {
    State(std::string_view keyPath, std::string name, Keep keep)
        : fileName(std::move(name)), wanted(keyPath), values(keep == Keep::First),
          lines(fileName, [this](const std::string& key) { return target(key); }) {}

    KeyValues* target(const std::string& key) {
        // The file's options, the arch among them, all come before its first key.
        if (!viewKnown) {
            wanted = registrylines::withoutTrailingSeparators(
                lowered(registrylines::viewFor32Bit(wanted, lines.win64())));
            needle = needleFor(wanted);
            viewKnown = true;
        }
        // Every section of the key adds to it, as Wine merges them when it loads the file.
        if (key == wanted) {
            found = true;
            return &values;
        }
        if (key.size() > wanted.size() && key[wanted.size()] == '\\' &&
            key.compare(0, wanted.size(), wanted) == 0)
            hasSubKeys = true;
        return nullptr;
    }

    void endLine() {
        // Only the start of a line that is not kept whole is read; of a key line, what comes
        // after its name does not matter.
        if (cut && lead == '[' && !nameEnds(line))
            lines.longKeyLine(line);
        else
            lines.line(line);
        line.clear();
        cut = false;
        lead = 0;
        atLineStart = true;
    }

    // A line passed over, by where it ended up at the end of a piece.
    enum class Skipped { None, Blank, Key, Other };

    std::string fileName;
    std::string wanted;
    std::string needle;
    bool viewKnown = false;
    bool found = false;
    bool hasSubKeys = false;
    KeyValues values;
    RegistryLines lines;
    std::string line;
    bool atLineStart = true;
    std::size_t kept = 0; // bytes of the wanted key's lines and the text before the first key
    Skipped skipped = Skipped::None; // a line passed over that goes on in the next piece
    bool whole = false;
    bool cut = false;
    char lead = 0; // first character of the line that is not blank, once seen
};

WineRegistryKeyScan::WineRegistryKeyScan(std::string_view keyPath, std::string fileName, Keep keep)
    : m_state(std::make_unique<State>(keyPath, std::move(fileName), keep)) {}

WineRegistryKeyScan::~WineRegistryKeyScan() = default;

// Passes over the lines of keys that are not wanted, up to the next line that can name the
// wanted key or one below it: a key line ('[' after blanks) whose first 64 KiB hold the needle.
// The rest returned begins with that line's '['; it is empty when the piece holds none, and a
// line that goes on into the next piece is left to skipLine. The text is searched for the
// needle rather than looked at line by line, and the lines passed are counted for the error
// messages.
std::string_view WineRegistryKeyScan::skipToKey(std::string_view piece) {
    State& s = *m_state;
    for (;;) {
        std::size_t breaks = 0;
        const std::size_t hit = findFolded(piece, s.needle, breaks);
        const std::size_t lineBreak =
            lastLineBreak(piece.substr(0, hit == npos ? piece.size() : hit));
        const std::size_t lineStart = lineBreak == npos ? 0 : lineBreak + 1;
        s.lines.skipLines(breaks);
        piece.remove_prefix(lineStart);
        if (hit == npos) {
            // The piece ends inside a line, which the next piece may show to be the key's.
            const std::size_t first = piece.find_first_not_of(" \t");
            s.skipped = first == npos         ? State::Skipped::Blank
                        : piece[first] == '[' ? State::Skipped::Key
                                              : State::Skipped::Other;
            if (s.skipped == State::Skipped::Key)
                s.line.assign(piece.substr(first, MaxKeyLine));
            s.cut = s.skipped == State::Skipped::Key && piece.size() - first > MaxKeyLine;
            return {};
        }
        const std::size_t at = hit - lineStart;
        const std::size_t first = piece.find_first_not_of(" \t");
        if (piece[first] == '[' && at + s.needle.size() - first <= MaxKeyLine)
            return piece.substr(first);
        const std::size_t end = piece.find('\n', at + s.needle.size());
        if (end == npos) {
            s.skipped = State::Skipped::Other;
            return {};
        }
        s.lines.skipLines(1);
        piece.remove_prefix(end + 1);
    }
}

// Goes on with a line that skipToKey passed over at the end of the last piece, up to its end;
// returns the rest of the piece after it. A key line is kept up to 64 KiB meanwhile, and read as
// a key line when that part holds the needle.
std::string_view WineRegistryKeyScan::skipLine(std::string_view piece) {
    State& s = *m_state;
    if (s.skipped == State::Skipped::Blank) {
        const std::size_t first = piece.find_first_not_of(" \t");
        if (first == npos)
            return {};
        s.skipped = piece[first] == '[' ? State::Skipped::Key : State::Skipped::Other;
        piece.remove_prefix(s.skipped == State::Skipped::Key ? first : 0);
    }
    const std::size_t end = piece.find('\n');
    if (s.skipped == State::Skipped::Key) {
        const std::string_view part = piece.substr(0, end);
        const std::size_t room = MaxKeyLine - s.line.size();
        s.line.append(part.substr(0, room));
        s.cut = s.cut || part.size() > room;
    }
    if (end == npos)
        return {};
    std::size_t breaks = 0; // none: the line is kept without its end
    const bool nameable =
        s.skipped == State::Skipped::Key && findFolded(s.line, s.needle, breaks) != npos;
    s.skipped = State::Skipped::None;
    if (nameable) {
        s.lead = '[';
        s.endLine();
    } else {
        s.lines.skipLines(1);
        s.line.clear();
        s.cut = false;
    }
    return piece.substr(end + 1);
}

void WineRegistryKeyScan::feed(std::string_view piece) {
    State& s = *m_state;
    while (!piece.empty()) {
        if (s.skipped != State::Skipped::None) {
            piece = skipLine(piece);
            continue;
        }
        if (s.atLineStart && s.lines.skipsToNextKey()) {
            piece = skipToKey(piece);
            if (piece.empty())
                return;
        }
        const std::size_t end = piece.find('\n');
        std::string_view part = piece.substr(0, end);
        if (s.atLineStart) {
            s.whole = s.lines.wantsWholeLine();
            s.atLineStart = false;
        }
        if (s.whole) {
            // The wanted key is kept, so its size is bounded apart from the file's.
            s.kept += part.size();
            if (s.kept > MaxKeptKey)
                s.lines.failLine("the key holds more than " + std::to_string(MaxKeptKey >> 20) +
                                 " MiB, far more than any program stores in one key");
            s.line.append(part);
        } else if (!s.cut) {
            if (s.lead == 0) {
                const std::size_t first = part.find_first_not_of(" \t");
                if (first != std::string_view::npos)
                    s.lead = part[first];
                if (s.lead != 0 && s.lead != '[' && s.lead != '#') {
                    // The first character tells that the line is no key's: it is skipped.
                    part = part.substr(0, first + 1);
                    s.cut = true;
                }
            }
            if (s.line.size() + part.size() > MaxKeyLine) {
                part = part.substr(0, MaxKeyLine - s.line.size());
                s.cut = true;
            }
            s.line.append(part);
        }
        if (end == std::string_view::npos)
            return;
        piece.remove_prefix(end + 1);
        s.endLine();
    }
}

std::optional<std::vector<WineRegistryValue>> WineRegistryKeyScan::finish() {
    State& s = *m_state;
    // A key line that the text ends in is read whatever it names: a file cut off while it was
    // written may have lost the key there.
    if (s.skipped == State::Skipped::Key) {
        s.lead = '[';
        s.endLine();
    } else if (s.skipped == State::Skipped::None && !s.atLineStart) {
        s.endLine();
    }
    s.lines.end();
    if (s.found)
        return s.values.sorted();
    // Wine leaves out keys that only hold other keys.
    if (s.hasSubKeys)
        return std::vector<WineRegistryValue>{};
    return std::nullopt;
}

} // namespace torvex::platform
