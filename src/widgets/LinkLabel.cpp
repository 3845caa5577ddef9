/*
 * Makes a label act as a link. Focus comes by Tab only, and m_leftPressed pairs a left press with
 * its release. A left release over the label, or Space or Enter without modifiers, emits
 * activated(), and a dotted rim is drawn around the text while the label has focus.
 */
#include "LinkLabel.h"

#include "AccessibleControls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace torvex {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    useAccessibleControls();
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Around the words, not the whole width the label is given; in the text's own colour.
    QRect words = fontMetrics().boundingRect(contentsRect(), int(alignment()), text());
    // Two pixels of room on the left and one on the right, kept inside the widget less one pixel
    // so the rim's right and bottom edges are drawn within it.
    words = words.adjusted(-2, 0, 1, 0).intersected(rect().adjusted(0, 0, -1, -1));
    QPainter painter(this);
    painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    painter.drawRect(words);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = event->button() == Qt::LeftButton && m_leftPressed &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted after the base class has finished the release, and only when the press also began on
    // this label.
    if (click)
        emit activated();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const bool follow = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                        event->key() == Qt::Key_Enter;
    // The keypad flag is ignored so keypad Enter counts; any other modifier passes the key on.
    if (!follow || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key is still accepted, but it follows the link only once.
    if (!event->isAutoRepeat())
        emit activated();
}

} // namespace torvex
