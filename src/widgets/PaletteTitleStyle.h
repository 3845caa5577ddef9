#pragma once

#include <QProxyStyle>

namespace torvex {

// The system's style, except that group box titles take the box's own text colour. Windows'
// styles draw them in the theme's colour (or the palette's input-text colour), which is
// unreadable on the program's black windows.
class PaletteTitleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace torvex
