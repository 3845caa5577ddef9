#pragma once

#include <QProxyStyle>

namespace torvex {

// The system's style, except that group box titles take the box's own text colour. Windows'
// styles draw them in the theme's colour (or the palette's input-text colour), which is
// unreadable on the program's black windows.
// Under Fusion, group box frames are drawn here as Fusion draws them: Fusion draws them from a
// PNG picture, and reading it loads the PNG library and every image plugin into the program.
class PaletteTitleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace torvex
