#include "PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace torvex {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QPixmap& picture) {
    m_picture = picture;
    if (m_fit == Fit::AutoSize)
        resize(m_picture.size());
    update();
}

void PictureBox::setFit(Fit fit) {
    m_fit = fit;
    if (m_fit == Fit::AutoSize)
        resize(m_picture.size());
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_fit == Fit::Stretch)
        painter.drawPixmap(rect(), m_picture);
    else
        painter.drawPixmap(0, 0, m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    emit mouseDown(event->button());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    }
    emit mouseUp(event->button());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    m_leftPressed = false;
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    // A control that its double-click action hid gets no release (Qt gives it to whatever lies
    // beneath), so it reports no press either: presses and releases stay paired.
    if (isVisible())
        emit mouseDown(event->button());
}

} // namespace torvex
