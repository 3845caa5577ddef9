/*
 * Gives scroll areas a thin dark vertical scroll bar with a rounded amber handle and no arrow
 * buttons, and a one-pixel frame that turns amber while the area has the focus. A single proxy
 * style serves every bar. It is made on first use and parented to the application. subControlRect
 * lays out the groove, handle and page areas, and drawComplexControl paints from that layout. The
 * rim is an event filter owned by its area, which recolours the frame on each focus change.
 */
#include "ConsoleScrollBar.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>

namespace torvex {

namespace {

// Drawn by hand rather than with a style sheet: a style sheet brings Qt's whole style sheet
// machinery into every start, for two colours and a width.
class ConsoleScrollStyle : public QProxyStyle {
public:
    static constexpr int Width = 9;
    // The handle is never shorter than this unless the whole bar is shorter.
    static constexpr int HandleMinimum = 18;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
        case PM_ScrollBarExtent:
            return Width;
        case PM_ScrollBarSliderMin:
            return HandleMinimum;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    // No arrow buttons: the groove is the whole bar, the handle's length shows the page.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const bool vertical = bar->orientation == Qt::Vertical;
        const QRect groove = bar->rect;
        const int length = vertical ? groove.height() : groove.width();
        // Computed in 64 bits so that maximum minus minimum cannot overflow when minimum is far
        // below zero.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        // The handle's share of the groove is page over page plus range: a length of 200, range
        // 0..300 and pageStep 100 give 100*200/400 = 50. With no range, the handle fills the
        // groove.
        int handle =
            range > 0 ? int(qint64(bar->pageStep) * length / (range + bar->pageStep)) : length;
        handle = std::clamp(handle, std::min(HandleMinimum, length), length);
        // The slider position maps onto the free length: position 150 of 0..300 with 150 pixels
        // free puts the handle at 75.
        const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                  length - handle, bar->upsideDown);
        const auto along = [&](int from, int size) {
            return vertical ? QRect(groove.x(), groove.y() + from, groove.width(), size)
                            : QRect(groove.x() + from, groove.y(), size, groove.height());
        };
        switch (part) {
        case SC_ScrollBarGroove:
            return groove;
        case SC_ScrollBarSlider:
            return along(start, handle);
        case SC_ScrollBarSubPage:
            return along(0, start);
        case SC_ScrollBarAddPage:
            // In the example, from 125 to the groove's end: 200-75-50 = 75.
            return along(start + handle, length - start - handle);
        default:
            // Arrow buttons and any other parts get an empty rect, so they take no space.
            return {};
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->fillRect(bar->rect, QColor(0x0b, 0x0d, 0x10));
        // With nothing to scroll, only the groove is painted.
        if (bar->maximum <= bar->minimum)
            return;
        // Highlighted only while the pointer is over the handle itself, which needs the WA_Hover
        // set on the bar.
        const bool hot =
            (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
        const QRect handle =
            subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(1, 1, -1, -1);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(hot ? QColor(0xc9, 0x8a, 0x1e) : QColor(0x8a, 0x5a, 0x12));
        painter->drawRoundedRect(QRectF(handle), 3, 3);
        painter->restore();
    }
};

QStyle* consoleScrollStyle() {
    // One for all the lists, gone with the application.
    static QPointer<QStyle> style;
    if (!style) {
        style = new ConsoleScrollStyle;
        // setStyle does not take ownership, so the application owns the style. The QPointer turns
        // null if the style is destroyed, and then a new one is made.
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

class FocusRim : public QObject {
public:
    // Parented to the area, so the rim is deleted with it.
    explicit FocusRim(QAbstractScrollArea& area) : QObject(&area), m_area(area) {
        area.setFrameStyle(QFrame::Box | QFrame::Plain);
        area.setLineWidth(1);
        paint(false);
        area.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            paint(event->type() == QEvent::FocusIn);
        // Returns false so that the area still gets its focus events.
        return false;
    }

private:
    void paint(bool focused) {
        QPalette palette = m_area.palette();
        // A plain box frame is drawn in WindowText, so this colour is the rim. Unfocused, it
        // matches the window's colour. The Disabled group is left unchanged.
        const QColor rim = focused ? QColor(0xff, 0xb0, 0x20) : palette.color(QPalette::Window);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::WindowText, rim);
        m_area.setPalette(palette);
    }

    QAbstractScrollArea& m_area;
};

} // namespace

void useConsoleScrollBar(QAbstractScrollArea& area) {
    QScrollBar* bar = area.verticalScrollBar();
    // Only the vertical bar is restyled. The horizontal one keeps the area's style.
    bar->setStyle(consoleScrollStyle());
    bar->setAttribute(Qt::WA_Hover);
}

void useFocusRim(QAbstractScrollArea& area) {
    // Needs no deletion here: the area owns the rim.
    new FocusRim(area);
}

} // namespace torvex
