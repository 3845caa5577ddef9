#include "WindowLook.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace torvex {

void paintColours(QWidget* widget, const QColor& background, const QColor& text, Fill fill) {
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(group, role, background);
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, text);
    }
    widget->setPalette(palette);
    if (fill == Fill::Background)
        widget->setAutoFillBackground(true);
}

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Not move(), which places the frame: before the window manager has framed the window
        // once, Qt takes the frame to be nothing, and the window came back a title bar lower
        // at every later showing.
        window.setGeometry(area.x() + (area.width() - window.width()) / 2,
                           area.y() + (area.height() - window.height()) / 2, window.width(),
                           window.height());
    }
}

} // namespace torvex
