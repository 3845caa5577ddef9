#pragma once
// A picture control: holds one picture and draws it stretched, unscaled or at its own size.
// Reports presses and releases of every button, and a click when the left button is released
// over the control after a left press on it; the click comes before the release.
// A double click is two presses: the first gives a click as above, the second a double-click
// event, then its press; its release is no second click. (Qt delivers press, release,
// double click, release.) A control hidden by its double-click action reports neither the
// second press nor its release.

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace torvex {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Fit {
        Unscaled, // drawn from the top-left corner, cut off by the control
        Stretch,  // stretched over the whole control
        AutoSize, // the control takes the picture's size
    };

    explicit PictureBox(QWidget* parent = nullptr);

    const QPixmap& picture() const;
    void setPicture(const QPixmap& picture);

    // A built-in BMP picture, decoded the first time it is drawn or asked for: the windows
    // are all built at start-up, and most of them are not opened at once, if ever.
    void setPictureFile(const QString& path);

    // Reads a BMP file or resource with the format named, so that Qt looks for no image
    // plugin. A null picture when it is not a readable BMP.
    static QPixmap readBmp(const QString& path);

    Fit fit() const { return m_fit; }
    void setFit(Fit fit);

    // A picture that stands for a button, made one for the keyboard and for screen readers as
    // well: Tab reaches it, a dotted rim shows the focus, Space or Enter presses it, and
    // assistive tools see a button that can be pressed. The mouse does not give it the focus
    // and acts as before.
    void setKeyboardButton(bool on);
    bool isKeyboardButton() const { return m_keyboardButton; }

    // What a key or a screen reader does to a button: a whole left click, its press and
    // release included, so that the pressed look shows while the click acts, as with the mouse.
    void press();

signals:
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QSize pictureSize() const;

    mutable QPixmap m_picture;
    mutable QString m_pendingFile; // decoded into m_picture when first needed
    Fit m_fit = Fit::Unscaled;
    bool m_leftPressed = false;
    bool m_keyboardButton = false;
};

} // namespace torvex
