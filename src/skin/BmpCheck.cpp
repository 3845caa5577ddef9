#include "BmpCheck.h"

#include <cstdint>
#include <cstdlib>

namespace torvex::skin {

namespace {

std::uint32_t little(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

constexpr std::uint32_t Uncompressed = 0;
constexpr std::uint32_t Rle8 = 1;
constexpr std::uint32_t Rle4 = 2;
constexpr std::uint32_t BitFields = 3;
constexpr std::uint32_t AlphaBitFields = 6;
// The main window shows at most 676 x 393 pixels of a skin; a picture for a 4K screen is more
// than any skin needs. A header is believed only this far: beyond it a file of a few bytes (a
// run-length picture, or one whose pixels are missing) would make the reader allocate up to
// gigabytes.
constexpr std::int64_t LargestSide = 4096;
constexpr std::int64_t LargestArea = 3840 * 2160;

// Whether run-length data from `at` reaches the end of the picture: its end mark, or the end of
// its last row. The reader draws what a cut-off stream holds and calls it a picture.
bool runLengthWhole(std::string_view file, std::size_t at, std::int64_t width, std::int64_t height,
                    bool fourBit) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    while (y < height) {
        if (file.size() - at < 2)
            return y == height - 1 && x >= width;
        const auto count = static_cast<unsigned char>(file[at]);
        const auto code = static_cast<unsigned char>(file[at + 1]);
        at += 2;
        if (count > 0) {
            x += count;
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (file.size() - at < 2)
                return false;
            x += static_cast<unsigned char>(file[at]);
            y += static_cast<unsigned char>(file[at + 1]);
            at += 2;
        } else {
            // Pixels as they are, padded to an even number of bytes.
            std::size_t bytes = fourBit ? (code + 1u) / 2 : code;
            bytes += bytes % 2;
            if (file.size() - at < bytes)
                return false;
            at += bytes;
            x += code;
        }
    }
    return true;
}

} // namespace

std::string bmpFault(std::string_view file) {
    constexpr std::size_t FileHeader = 14;
    if (file.size() < FileHeader + 4 || file.substr(0, 2) != "BM")
        return "it is not a BMP file";
    const std::uint32_t offset = little(file, 10, 4);
    const std::uint32_t headerSize = little(file, FileHeader, 4);
    if (file.size() < FileHeader + std::size_t(headerSize) || headerSize < 12)
        return "its header is cut short";
    std::int64_t width;
    std::int64_t height;
    std::uint32_t bits;
    std::uint32_t compression = Uncompressed;
    if (headerSize == 12) {
        width = little(file, 18, 2);
        height = little(file, 20, 2);
        bits = little(file, 24, 2);
    } else {
        if (headerSize < 16)
            return "its header is cut short";
        width = std::int32_t(little(file, 18, 4));
        height = std::int32_t(little(file, 22, 4));
        bits = little(file, 28, 2);
        if (headerSize >= 20)
            compression = little(file, 30, 4);
    }
    if (width <= 0 || height == 0)
        return "it has no pixels";
    if (width > LargestSide || std::llabs(height) > LargestSide ||
        width * std::llabs(height) > LargestArea)
        return "it says it is " + std::to_string(width) + " x " +
               std::to_string(std::llabs(height)) +
               " pixels, far larger than any skin's picture (at most " +
               std::to_string(LargestSide) + " on a side and " + std::to_string(LargestArea) +
               " pixels)";
    if (compression == Rle8 || compression == Rle4) {
        if (offset > file.size() ||
            !runLengthWhole(file, offset, width, std::llabs(height), compression == Rle4))
            return "its pixel data is cut short";
        return {};
    }
    if (compression != Uncompressed && compression != BitFields && compression != AlphaBitFields)
        return {};
    if (bits > 32)
        return {};
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    if (std::int64_t(offset) + rowBytes * std::llabs(height) > std::int64_t(file.size()))
        return "its pixel data is cut short";
    return {};
}

} // namespace torvex::skin
