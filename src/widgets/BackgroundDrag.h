#pragma once
// Moves a borderless window by its background: a left press where no control lies. Windows
// asks through its hit test and moves the window itself; elsewhere the window system is asked
// to move it, and where it cannot, the window follows the mouse.

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace torvex {

class BackgroundDrag {
public:
    explicit BackgroundDrag(QWidget& window) : m_window(window) {}

    // A point of the window where no control lies.
    bool isBackgroundAt(QPoint local) const;

    // For the window's handlers of the same names; nativeEvent is true when it answered.
    bool nativeEvent(void* message, qintptr* result) const;
    void mousePressEvent(const QMouseEvent& event);
    void mouseMoveEvent(const QMouseEvent& event);
    void mouseReleaseEvent(const QMouseEvent& event);

private:
    QWidget& m_window;
    bool m_dragging = false;
    QPoint m_offset; // from the window's corner to the pointer
};

} // namespace torvex
