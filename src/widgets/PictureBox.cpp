#include "PictureBox.h"

#include "AccessibleControls.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace torvex {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    useAccessibleControls();
}

namespace {

// Qt's BMP reader alone. Left to guess, Qt's image reader would load every image plugin (GIF,
// ICO, JPEG) to ask each whether it knows the data.
void readOnlyBmp(QImageReader& reader) {
    reader.setFormat("bmp");
    reader.setAutoDetectImageFormat(false);
}

} // namespace

QPixmap PictureBox::readBmp(const QString& path) {
    QImageReader reader(path);
    readOnlyBmp(reader);
    return QPixmap::fromImage(reader.read());
}

const QPixmap& PictureBox::picture() const {
    if (!m_pendingFile.isNull()) {
        m_picture = readBmp(m_pendingFile);
        m_pendingFile.clear();
    }
    return m_picture;
}

void PictureBox::setPicture(const QPixmap& picture) {
    m_pendingFile.clear();
    m_picture = picture;
    if (m_fit == Fit::AutoSize)
        resize(m_picture.size());
    update();
}

void PictureBox::setPictureFile(const QString& path) {
    m_picture = QPixmap();
    m_pendingFile = path;
    if (m_fit == Fit::AutoSize)
        resize(pictureSize());
    update();
}

QSize PictureBox::pictureSize() const {
    // A pending picture's size comes from its header; it is decoded only to be drawn.
    if (!m_pendingFile.isNull()) {
        QImageReader reader(m_pendingFile);
        readOnlyBmp(reader);
        const QSize size = reader.size();
        return size.isValid() ? size : QSize(0, 0);
    }
    return m_picture.size();
}

void PictureBox::setFit(Fit fit) {
    m_fit = fit;
    if (m_fit == Fit::AutoSize)
        resize(pictureSize());
    update();
}

void PictureBox::setKeyboardButton(bool on) {
    m_keyboardButton = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    const QPixmap& shown = picture();
    QPainter painter(this);
    if (!shown.isNull()) {
        if (m_fit == Fit::Stretch)
            painter.drawPixmap(rect(), shown);
        else
            painter.drawPixmap(0, 0, shown);
    }
    if (m_keyboardButton && hasFocus()) {
        // White dots over a black line: seen on any picture.
        const QRect rim = rect().adjusted(2, 2, -3, -3);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(rim);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(rim);
    }
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    const bool pressKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                          event->key() == Qt::Key_Enter;
    if (!m_keyboardButton || !pressKey ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        press();
}

void PictureBox::press() {
    emit mouseDown(Qt::LeftButton);
    emit clicked();
    emit mouseUp(Qt::LeftButton);
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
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
