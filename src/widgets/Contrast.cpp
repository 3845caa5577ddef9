#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace torvex {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The ink moved toward white (towardWhite) or black by `amount`, 0 to 1, keeping its hue.
QColor shifted(const QColor& ink, bool towardWhite, double amount) {
    const auto mix = [&](int channel) {
        const double target = towardWhite ? 255.0 : 0.0;
        return static_cast<int>(std::lround(channel + (target - channel) * amount));
    };
    return QColor(mix(ink.red()), mix(ink.green()), mix(ink.blue()));
}

} // namespace

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableInk(const QColor& ink, const QColor& background) {
    const QColor rgb = ink.toRgb();
    if (contrastRatio(rgb, background) >= ReadableContrast)
        return rgb;
    // White and black are the ends of the two ways; the one that reads better is taken.
    const bool towardWhite =
        contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    // Contrast grows steadily along the way: halve the step until it is as small as a shade.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 12; ++step) {
        const double middle = (low + high) / 2;
        if (contrastRatio(shifted(rgb, towardWhite, middle), background) >= ReadableContrast)
            high = middle;
        else
            low = middle;
    }
    return shifted(rgb, towardWhite, high);
}

} // namespace torvex
