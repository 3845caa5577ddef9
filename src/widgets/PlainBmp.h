#pragma once
// The plain kinds of BMP that the program's own pictures are (uncompressed, 8 or 24 bits a
// pixel), read without Qt's image reader: that reader asks every installed image plugin
// whether it reads the format named, and so loads them all (GIF, ICO, JPEG) at start-up.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace torvex {

// The picture, or a null image when the file is not of those kinds or is damaged; the caller
// then leaves it to Qt's reader.
QImage decodePlainBmp(const QByteArray& file);

// The size the headers of a BMP give, read from the first bytes of the file; an invalid size
// when they are no BMP headers.
QSize plainBmpSize(const QByteArray& head);

} // namespace torvex
