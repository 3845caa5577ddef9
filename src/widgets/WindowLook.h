#pragma once

#include <QColor>

class QWidget;

namespace torvex {

// Whether a painted control fills its background or lets what lies behind it show.
enum class Fill { Background, Transparent };

// Background and text colours for every state of the control, so that a disabled or inactive
// one looks like an active one, as on the program's black windows.
void paintColours(QWidget* widget, const QColor& background, const QColor& text,
                  Fill fill = Fill::Background);

// Puts a window's client area in the middle of the primary screen, at every showing in the
// same place, whether or not the window system has told the size of its frame yet.
void centreOnScreen(QWidget& window);

} // namespace torvex
