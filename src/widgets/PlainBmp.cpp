/*
 * Decodes uncompressed 8- or 24-bit BMP files into RGB32 images, and reads just the picture size
 * from the header bytes. Both entry points go through readHeader, which rejects short input, a
 * missing "BM" mark, a header under 40 bytes, a plane count other than 1, and sizes outside 1 to
 * 32768 (height may be negative). Decoding checks that the palette and pixel rows lie inside the
 * file before reading them, and gives a null image on any failure.
 */
#include "PlainBmp.h"

#include <cstdint>

namespace torvex {

namespace {

constexpr qsizetype FileHeader = 14;
constexpr qsizetype InfoHeader = 40;
constexpr std::int64_t Largest = 1 << 15;

// Reads size bytes at at, highest byte first, as little-endian; bytes 0x36 0x04 give 0x0436.
std::uint32_t little(const QByteArray& bytes, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows top to bottom
    std::uint32_t headerSize = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
    std::uint32_t offset = 0;
};

bool readHeader(const QByteArray& bytes, Header& header) {
    if (bytes.size() < FileHeader + InfoHeader || !bytes.startsWith("BM"))
        return false;
    header.offset = little(bytes, 10, 4);
    header.headerSize = little(bytes, 14, 4);
    // Cast through int32 so that a top-down file's height comes out negative.
    header.width = std::int32_t(little(bytes, 18, 4));
    header.height = std::int32_t(little(bytes, 22, 4));
    header.bits = little(bytes, 28, 2);
    header.compression = little(bytes, 30, 4);
    header.colours = little(bytes, 46, 4);
    return header.headerSize >= InfoHeader && little(bytes, 26, 2) == 1 && header.width > 0 &&
           header.height != 0 && header.width <= Largest && header.height <= Largest &&
           header.height >= -Largest;
}

} // namespace

QSize plainBmpSize(const QByteArray& head) {
    Header header;
    if (!readHeader(head, header))
        return {};
    return {int(header.width), int(header.height < 0 ? -header.height : header.height)};
}

QImage decodePlainBmp(const QByteArray& file) {
    Header h;
    if (!readHeader(file, h) || h.compression != 0 || (h.bits != 8 && h.bits != 24))
        return {};
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    // Each row is padded to whole 4-byte words: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12
    // bytes.
    const std::int64_t rowBytes = (h.width * h.bits + 31) / 32 * 4;
    // The Largest bounds keep this product well inside 64 bits.
    if (std::int64_t(h.offset) + rowBytes * rows > file.size())
        return {};

    QRgb palette[256];
    std::uint32_t paletteSize = 0;
    if (h.bits == 8) {
        // A colour count of 0 means a full palette of 256.
        paletteSize = h.colours == 0 ? 256 : h.colours;
        const std::int64_t paletteAt = FileHeader + std::int64_t(h.headerSize);
        // The palette follows the info header and must end at or before the pixel data.
        if (paletteSize > 256 || paletteAt + 4 * std::int64_t(paletteSize) > h.offset)
            return {};
        for (std::uint32_t i = 0; i < paletteSize; ++i) {
            const auto* entry =
                reinterpret_cast<const unsigned char*>(file.constData() + paletteAt + 4 * i);
            // Palette entries are stored blue, green, red, then an unused byte.
            palette[i] = qRgb(entry[2], entry[1], entry[0]);
        }
    }

    QImage image(int(h.width), int(rows), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto* data = reinterpret_cast<const unsigned char*>(file.constData()) + h.offset;
    for (std::int64_t y = 0; y < rows; ++y) {
        // Bottom-up files store the picture's last row first.
        const unsigned char* in = data + rowBytes * (h.height < 0 ? y : rows - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        if (h.bits == 24) {
            for (std::int64_t x = 0; x < h.width; ++x, in += 3)
                out[x] = qRgb(in[2], in[1], in[0]);
        } else {
            for (std::int64_t x = 0; x < h.width; ++x) {
                if (in[x] >= paletteSize)
                    return {};
                out[x] = palette[in[x]];
            }
        }
    }
    return image;
}

} // namespace torvex
