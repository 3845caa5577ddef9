#pragma once
// Text colours that can be read on the background they are drawn on, measured as the Web
// Content Accessibility Guidelines measure them: the ratio of the two colours' relative
// luminances, each plus 0.05, from 1:1 (the same) to 21:1 (black on white).

#include <QColor>

namespace torvex {

constexpr double ReadableContrast = 4.5; // for text of ordinary size

double relativeLuminance(const QColor& colour);
double contrastRatio(const QColor& first, const QColor& second);

// The ink itself where it reads on the background; otherwise the same hue made lighter or
// darker, whichever way reads better, just far enough to reach ReadableContrast.
QColor readableInk(const QColor& ink, const QColor& background);

} // namespace torvex
