/*
 * Lets a borderless window be dragged by its background, either through the platform hit test or
 * through mouse events that the window passes on.
 */
#include "BackgroundDrag.h"

#include "platform/hittest.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace torvex {

bool BackgroundDrag::isBackgroundAt(QPoint local) const {
    // A point outside the window is never background, even though no child lies there either.
    return m_window.rect().contains(local) && m_window.childAt(local) == nullptr;
}

bool BackgroundDrag::nativeEvent(void* message, qintptr* result) const {
    std::intptr_t answer = 0;
    const qreal ratio = m_window.devicePixelRatioF();
    if (!platform::answerBackgroundHitTest(message, &answer, [&](int x, int y) {
            // The hit test's point is divided by the device pixel ratio before the child lookup:
            // at a ratio of 1.5, x 300 becomes 200.
            return isBackgroundAt(QPoint(qRound(x / ratio), qRound(y / ratio)));
        }))
        return false;
    *result = answer;
    return true;
}

void BackgroundDrag::mousePressEvent(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton)
        return;
    // When the window system takes over the move, m_dragging stays false, so later move events do
    // nothing.
    if (m_window.windowHandle() && m_window.windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The window's corner stays this far from the pointer for the rest of the drag.
    m_offset = event.globalPosition().toPoint() - m_window.pos();
}

void BackgroundDrag::mouseMoveEvent(const QMouseEvent& event) {
    if (m_dragging)
        m_window.move(event.globalPosition().toPoint() - m_offset);
}

void BackgroundDrag::mouseReleaseEvent(const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton)
        m_dragging = false;
}

} // namespace torvex
