#pragma once
// The splash screen: grows from a small rectangle at the screen's centre, holds its size for a
// while, then gives way to the main window for good.

#include <QSize>
#include <QWidget>

#include <functional>

class QTimer;

namespace torvex {

class PictureBox;

class Tsplash : public QWidget {
    Q_OBJECT
public:
    // What the splash asks of the rest of the program.
    struct Services {
        std::function<void()> showMainWindow; // at the switch
        static Services standard();
    };

    // The screen size is that of the primary screen unless a test gives another.
    explicit Tsplash(Services services = Services::standard(),
                     QSize screenSize = primaryScreenSize(), QWidget* parent = nullptr);

    static QSize primaryScreenSize();

    PictureBox* Image1 = nullptr; // the splash picture
    QTimer* Timer1 = nullptr;

    void FormCreate();
    void Timer1Timer();

    // Shows the splash and starts its timer; the ticks come once the event loop runs.
    void run();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Services m_services;
    QSize m_screenSize;
};

extern Tsplash* splash;

} // namespace torvex
