// libFuzzer harness for the registry reader: each input is parsed whole and scanned for the
// game's key in pieces whose size the input's first byte picks, once keeping all its values
// and once the first alone. Besides crashes and sanitizer reports, any difference between the
// readings is a fault.

#include "WineRegistryFile.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace torvex::platform;
using torvex::Error;

namespace {

const char* const GameKey = "Software\\Fox Interactive\\Aliens versus Predator";

using Values = std::optional<std::vector<WineRegistryFile::Value>>;

bool same(const Values& a, const Values& b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    if (a->size() != b->size())
        return false;
    for (std::size_t i = 0; i < a->size(); ++i) {
        const auto& x = (*a)[i];
        const auto& y = (*b)[i];
        if (x.name != y.name || x.value.type != y.value.type || x.value.data != y.value.data)
            return false;
    }
    return true;
}

// A key line that spells a character with an escape Wine does not write there ("\\x0041" for
// 'A'): the scan searches for names as Wine writes them, and may pass over such a line where
// the whole parse, which unescapes every name, reads it as the key.
bool keyNameWithOtherEscapes(std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '[') {
            for (std::size_t i = first; i + 1 < line.size(); ++i) {
                if (line[i] != '\\')
                    continue;
                const char next = line[i + 1];
                if (next != '\\' && next != '[' && next != ']')
                    return true;
                ++i;
            }
        }
        start = end + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = std::size_t(data[0] % 64) + 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    Values whole;
    std::string wholeError;
    try {
        const WineRegistryFile file = WineRegistryFile::parse(text, "system.reg");
        whole = file.values(file.keyFor32BitView(GameKey));
        if (whole)
            for (const auto& value : *whole)
                (void)registryText(narrowRegistryValue(value.value));
    } catch (const Error& error) {
        wholeError = error.what();
    }

    const auto scan = [&](WineRegistryKeyScan::Keep keep, Values& values, std::string& error) {
        try {
            WineRegistryKeyScan scanner(GameKey, "system.reg", keep);
            for (std::size_t at = 0; at < text.size(); at += piece)
                scanner.feed(text.substr(at, piece));
            values = scanner.finish();
        } catch (const Error& e) {
            error = e.what();
        }
    };
    Values scanned;
    std::string scanError;
    scan(WineRegistryKeyScan::Keep::All, scanned, scanError);
    Values first;
    std::string firstError;
    scan(WineRegistryKeyScan::Keep::First, first, firstError);

    // The scan reads only the lines that name the wanted key and that key's values (keeping the
    // first value alone, only that value's data), so damage elsewhere may fail the whole parse
    // alone; a text the whole parse accepts, the scan must read alike (but for names spelled
    // with escapes Wine does not write).
    if (!wholeError.empty())
        return 0;
    if (!scanError.empty() || !firstError.empty())
        std::abort();
    if (keyNameWithOtherEscapes(text))
        return 0;
    if (!same(whole, scanned))
        std::abort();
    Values front = whole;
    if (front && front->size() > 1)
        front->resize(1);
    if (!same(front, first))
        std::abort();
    return 0;
}
