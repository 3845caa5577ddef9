#pragma once
// The colours of a light and of a dark desktop theme, for checking what the program draws on
// either, and the contrast a text colour keeps on everything beneath it.

#include "widgets/Contrast.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyle>

#include <algorithm>

namespace torvex::test {

// Fusion's own, as Qt's style draws it by default.
inline QPalette lightDesktop() {
    return QApplication::style()->standardPalette();
}

// Breeze Dark's main colours, as Plasma's dark theme and qt6ct's dark schemes give them.
inline QPalette darkDesktop() {
    QPalette palette(QColor(0x31, 0x36, 0x3b), QColor(0x2a, 0x2e, 0x32));
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(0x20, 0x23, 0x26)},
        {QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc)},
        {QPalette::Base, QColor(0x14, 0x16, 0x18)},
        {QPalette::Text, QColor(0xfc, 0xfc, 0xfc)},
        {QPalette::Button, QColor(0x29, 0x2c, 0x30)},
        {QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc)},
        {QPalette::Highlight, QColor(0x3d, 0xae, 0xe9)},
    };
    for (const auto& [role, colour] : roles)
        palette.setColor(role, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6e, 0x71, 0x75));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6e, 0x71, 0x75));
    return palette;
}

// The lowest contrast between the ink and any pixel of the picture inside the rectangle.
inline double lowestContrast(const QColor& ink, const QImage& picture, const QRect& area) {
    double lowest = 21.0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            lowest = std::min(lowest, contrastRatio(ink, QColor(picture.pixel(x, y))));
    return lowest;
}

} // namespace torvex::test
