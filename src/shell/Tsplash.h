#pragma once
// The splash screen: grows from a small rectangle at the screen's centre, holds its size for a
// while, then gives way to the main window for good.

#include <QSize>
#include <QWidget>

class QTimer;

namespace torvex {

class PictureBox;

class Tsplash : public QWidget {
    Q_OBJECT
public:
    // The screen size is that of the primary screen unless a test gives another.
    explicit Tsplash(QSize screenSize = primaryScreenSize(), QWidget* parent = nullptr);

    static QSize primaryScreenSize();

    PictureBox* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormCreate();
    void Timer1Timer();

    // Shows the splash and starts its timer; the ticks come once the event loop runs.
    void run();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QSize m_screenSize;
};

extern Tsplash* splash;

} // namespace torvex
