/*
 * Proxies the system style in two places. The group box title colour hint returns the option's own
 * window text colour. Under a Fusion base style, the group box frame is painted here with the
 * painter rather than by the base style.
 */
#include "PaletteTitleStyle.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace torvex {

int PaletteTitleStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
    if (hint == SH_GroupBox_TextLabelColor && option != nullptr) {
        const QPalette::ColorGroup group =
            option->state.testFlag(State_Enabled) ? QPalette::Active : QPalette::Disabled;
        // The hint's int carries the colour's RGBA value; a disabled box takes the palette's
        // disabled text colour.
        return static_cast<int>(option->palette.color(group, QPalette::WindowText).rgba());
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void PaletteTitleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                      QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameGroupBox ||
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Fusion's geometry: a titled box's frame starts below the title line.
    constexpr int FrameTop = 3;
    int top = FrameTop;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    // For a widget that is not a QGroupBox, or a box that is checkable or titled, the frame moves
    // down by the taller of the check indicator and a text line.
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                        option->fontMetrics.height());
    // A faint grey line round a faintly darkened inside, one pixel in from the edge.
    const QRectF frame =
        QRectF(option->rect.adjusted(1, top + 1, 0, 0)).adjusted(0.5, 0.5, -0.5, -0.5);
    // The half-pixel inset puts the one-pixel antialiased line on whole pixels; save and restore
    // keep this pen, brush and hint from reaching later drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(0x75, 0x75, 0x75, 0x32));
    painter->setBrush(QColor(0, 0, 0, 0x03));
    painter->drawRoundedRect(frame, 1.5, 1.5);
    painter->restore();
}

} // namespace torvex
