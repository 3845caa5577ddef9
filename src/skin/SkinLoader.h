#pragma once
// Puts skins on the main window and writes the default skin from it. The window is reached
// through its picture controls, found by the names the slot table gives them.

#include "platform/ProgramFiles.h"

#include <QImage>

#include <string>

class QWidget;

namespace torvex::skin {

class SkinPlaces;

// A BMP file read with Qt's BMP reader alone, under Qt's allocation limit. Throws Error
// naming the file when it cannot be read or is not a valid BMP.
QImage loadBmp(const std::string& path);

// Applies the skin in `folder` (no trailing separator): each picture slot whose file exists is
// loaded into its controls, in data-line order. Throws Error when skin.cfg cannot be read, at
// the first slot that has no data line, and at the first picture that is not a valid BMP; the
// slots before it keep their new pictures.
void LoadSkin(QWidget& window, const std::string& folder);

// Writes what the default skin's folder lacks: each picture from the control that holds it now,
// as a 24-bit uncompressed BMP, and the default skin.cfg. Nothing that exists is touched.
void WriteDefaultSkin(QWidget& window, const SkinPlaces& places);

// The skin step of the main window's creation: the current skin from currentskin.cfg, loaded
// onto the window, and the default skin's missing files written; the running program's own
// files unless others are given (tests).
void startupSkinStep(QWidget& window,
                     const platform::ProgramFiles& files = platform::programFiles());

} // namespace torvex::skin
