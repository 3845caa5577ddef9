#pragma once
// Skins made on the spot: BMP files of one colour, hand-built BMP headers for the damaged and
// unusual cases, skin folders with their skin.cfg, and a window holding the main window's
// picture controls under their names.

#include "TestFiles.h"
#include "skin/SkinConfig.h"
#include "widgets/PictureBox.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

namespace torvex::test {

inline QImage flat(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QByteArray bmpOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

inline QByteArray flatBmp(QColor colour, QSize size = {6, 4}) {
    return bmpOf(flat(size, colour));
}

inline void putLE(QByteArray& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes += char((value >> (8 * i)) & 0xff);
}

// A BMP file with a 40-byte information header, as written by hand: the header says what the
// fields say, whatever follows.
inline QByteArray rawBmp(std::int32_t width, std::int32_t height, int bits, int compression,
                         const QByteArray& palette, const QByteArray& pixels) {
    QByteArray info;
    putLE(info, 40, 4);
    putLE(info, std::uint32_t(width), 4);
    putLE(info, std::uint32_t(height), 4);
    putLE(info, 1, 2);
    putLE(info, std::uint32_t(bits), 2);
    putLE(info, std::uint32_t(compression), 4);
    putLE(info, std::uint32_t(pixels.size()), 4);
    putLE(info, 2835, 4);
    putLE(info, 2835, 4);
    putLE(info, std::uint32_t(palette.size() / 4), 4);
    putLE(info, 0, 4);
    QByteArray file("BM");
    putLE(file, std::uint32_t(14 + info.size() + palette.size() + pixels.size()), 4);
    putLE(file, 0, 4);
    putLE(file, std::uint32_t(14 + info.size() + palette.size()), 4);
    return file + info + palette + pixels;
}

// Palette entries are blue, green, red, 0.
inline QByteArray paletteOf(std::initializer_list<QColor> colours) {
    QByteArray palette;
    for (const QColor& c : colours)
        for (int part : {c.blue(), c.green(), c.red(), 0})
            palette += char(part);
    return palette;
}

// A skin folder with a skin.cfg holding these data lines (with a comment between each) and
// these files.
inline void makeSkin(const QString& folder, const QStringList& lines,
                     const std::map<QString, QByteArray>& files = {}) {
    QDir().mkpath(folder);
    QByteArray config = "// made by the test\r\n";
    for (const QString& line : lines)
        config += line.toLocal8Bit() + "\r\n//\r\n";
    put(folder + "/skin.cfg", config);
    for (const auto& [name, content] : files)
        put(folder + "/" + name, content);
}

inline QStringList descriptionLines(const QString& name) {
    return {name, "Maker", "maker@mail.example.com", "www.example.org", "A test skin"};
}

// A full skin: every picture one colour.
inline void makeFlatSkin(const QString& folder, QColor colour, QSize size = {6, 4}) {
    QStringList lines = descriptionLines(QDir(folder).dirName());
    std::map<QString, QByteArray> files;
    for (const skin::PictureSlot& slot : skin::pictureSlots()) {
        lines << slot.fileName;
        files[slot.fileName] = flatBmp(colour, size);
    }
    makeSkin(folder, lines, files);
}

// The main window's ten picture controls, each starting with a picture of its own colour.
class PictureWindow : public QWidget {
public:
    PictureWindow() {
        int hue = 0;
        for (const skin::PictureSlot& slot : skin::pictureSlots())
            for (const char* name : slot.controls) {
                auto* box = new PictureBox(this);
                box->setObjectName(name);
                const std::string n = name;
                box->setFit(n == "menub"     ? PictureBox::Fit::AutoSize
                            : n == "quitimg" ? PictureBox::Fit::Unscaled
                                             : PictureBox::Fit::Stretch);
                box->resize(20, 10);
                const QColor colour(QColor::fromHsv(hue, 200, 200).rgb());
                m_builtIn[n] = colour;
                box->setPicture(QPixmap::fromImage(flat({5, 3}, colour)));
                hue += 30;
            }
    }
    PictureBox* box(const std::string& name) const {
        return findChild<PictureBox*>(QString::fromStdString(name));
    }
    QColor colour(const std::string& name) const {
        return box(name)->picture().toImage().pixelColor(0, 0);
    }
    QColor builtIn(const std::string& name) const { return m_builtIn.at(name); }

private:
    std::map<std::string, QColor> m_builtIn;
};

} // namespace torvex::test
