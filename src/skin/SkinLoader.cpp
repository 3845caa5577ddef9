#include "SkinLoader.h"

#include "BmpCheck.h"
#include "SkinChoice.h"
#include "SkinConfig.h"
#include "SkinFiles.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "platform/Error.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "widgets/PictureBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace torvex::skin {

namespace {

// Far beyond any picture of the main window; a larger file is not read at all.
constexpr std::uint64_t MaxPictureBytes = std::uint64_t(64) << 20;

PictureBox& control(QWidget& window, const char* name) {
    auto* box = window.findChild<PictureBox*>(name);
    if (box == nullptr)
        throw Error(std::string("The window has no picture control ") + name);
    return *box;
}

std::string bmpOf(const QPixmap& picture, const std::string& path) {
    // Saved as 24-bit uncompressed whatever the picture was loaded from.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP"))
        throw Error("Cannot write the file " + path + ": the window holds no picture to save");
    return bytes.toStdString();
}

// No picture is kept larger than the window it is drawn in, so a skin costs about what the
// window's own pictures do whatever size its files are. A stretched picture is scaled down to
// the window's pixels; one drawn unscaled or at its own size is cut to the part the window can
// show, which is all of it that can be seen.
QImage fittedToWindow(QImage image, const QWidget& window, bool stretched) {
    const QSize room = window.size().expandedTo({1, 1});
    if (!stretched) {
        if (image.width() > room.width() || image.height() > room.height())
            return image.copy(0, 0, std::min(image.width(), room.width()),
                              std::min(image.height(), room.height()));
        return image;
    }
    const QSize pixels = (QSizeF(room) * window.devicePixelRatioF()).toSize().expandedTo({1, 1});
    if (image.width() <= pixels.width() && image.height() <= pixels.height())
        return image;
    // A first cut to twice the size, in the picture's own format, so that no true-colour copy
    // of a huge palette picture is made; Qt's smooth scaling gives a one-bit picture as black,
    // so the rest is scaled from true colour.
    if (image.width() > 2 * pixels.width() || image.height() > 2 * pixels.height())
        image = image.scaled(std::min(image.width(), 2 * pixels.width()),
                             std::min(image.height(), 2 * pixels.height()), Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    if (image.depth() < 32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    return image.scaled(std::min(image.width(), pixels.width()),
                        std::min(image.height(), pixels.height()), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

QImage loadBmp(const std::string& path) {
    const auto refuse = [&](const std::string& reason) {
        return Error("Cannot load picture " + path + ": " + reason);
    };
    std::string file;
    file = platform::readFile(path, MaxPictureBytes);
    if (const std::string fault = bmpFault(file); !fault.empty())
        throw refuse(fault);
    // Read in place: a copy would be one more picture's worth of memory while it is decoded.
    QByteArray bytes = QByteArray::fromRawData(file.data(), qsizetype(file.size()));
    // The BMP reader only: a picture of another format under a .bmp name is refused, and no
    // image plugin is loaded for a file that a stranger made.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image))
        throw refuse("it is not a valid BMP picture");
    return image;
}

void LoadSkin(QWidget& window, const std::string& folder) {
    const std::string config = joinPath(folder, "skin.cfg");
    const std::vector<std::string> lines =
        dataLines(platform::readFile(config, MaxSkinConfigBytes));
    for (const PictureSlot& slot : pictureSlots()) {
        if (lines.size() < std::size_t(slot.dataLine))
            throw Error("Cannot load skin " + folder + ": skin.cfg has no data line " +
                        std::to_string(slot.dataLine) + " (" + slot.what + ")");
        const std::string path = joinPath(folder, lines[std::size_t(slot.dataLine - 1)]);
        if (!platform::fileExists(path))
            continue;
        bool stretched = true;
        for (const char* name : slot.controls)
            stretched = stretched && control(window, name).fit() == PictureBox::Fit::Stretch;
        const QPixmap picture =
            QPixmap::fromImage(fittedToWindow(loadBmp(path), window, stretched));
        for (const char* name : slot.controls)
            control(window, name).setPicture(picture);
    }
}

void WriteDefaultSkin(QWidget& window, const SkinPlaces& places) {
    const std::string folder = places.skinFolder(DefaultSkin);
    if (!platform::directoryExists(folder))
        platform::createDirectory(folder);
    // Whatever stands under a name, a file, a link (even one to nowhere), a pipe or anything
    // else, is left as it is.
    for (const PictureSlot& slot : pictureSlots()) {
        const std::string path = joinPath(folder, slot.fileName);
        if (!platform::nameTaken(path))
            platform::writeFile(path, bmpOf(control(window, slot.savedFrom).picture(), path));
    }
    const std::string config = joinPath(folder, "skin.cfg");
    if (!platform::nameTaken(config))
        platform::writeFile(config, defaultSkinConfig());
}

void startupSkinStep(QWidget& window, const platform::ProgramFiles& files) {
    try {
        seedWritableFiles(files);
    } catch (const std::exception& e) {
        // The skins already there still work; say what could not be added.
        reportError(e.what());
    }
    const SkinPlaces places(files.writable);
    std::optional<std::string> text;
    if (platform::fileExists(places.currentSkinFile())) {
        text = platform::readFirstLine(places.currentSkinFile(), platform::MaxWindowsPath);
    }
    const StartupDecision decision = decideStartup(text, [&](const std::string& name) {
        return platform::fileExists(joinPath(places.skinFolder(name), "skin.cfg"));
    });
    CurrentSkin = decision.currentSkin;
    DefaultSkinActive = decision.defaultActive;
    if (decision.loadSkin)
        LoadSkin(window, places.skinFolder(decision.currentSkin));
    if (decision.writeDefault)
        WriteDefaultSkin(window, places);
}

} // namespace torvex::skin
