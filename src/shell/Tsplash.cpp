#include "Tsplash.h"

#include "Tmainform.h"
#include "core/AppControl.h"
#include "core/Globals.h"
#include "widgets/Guarded.h"
#include "widgets/PictureBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace torvex {

Tsplash* splash = nullptr;

namespace {
constexpr int GrowTicksEndWidth = 500;
constexpr int SwitchTick = 45;
constexpr const char* SplashPicture = ":/pictures/splash.bmp";
} // namespace

Tsplash::Services Tsplash::Services::standard() {
    Services services;
    // Made after the splash, and reached when the switch comes.
    services.showMainWindow = [] { mainform->show(); };
    return services;
}

Tsplash::Tsplash(Services services, QSize screenSize, QWidget* parent)
    // A splash screen gets no task bar entry of its own; the main window's is the program's.
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_services(std::move(services)), m_screenSize(screenSize) {
    setWindowTitle("splash");
    resize(486, 326);

    Image1 = new PictureBox(this);
    Image1->setObjectName("Image1");
    Image1->setFit(PictureBox::Fit::Stretch);
    // Decoded when first drawn, after the window is on screen.
    Image1->setPictureFile(SplashPicture);
    Image1->setGeometry(rect());

    // Started by run(), once every window is built: a box opened while they are built runs
    // an event loop of its own, which would deliver ticks and show a half-built main window.
    Timer1 = new QTimer(this);
    Timer1->setInterval(80);
    connect(Timer1, &QTimer::timeout, this, guarded(this, &Tsplash::Timer1Timer));

    FormCreate();
}

void Tsplash::run() {
    show();
    Timer1->start();
}

QSize Tsplash::primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void Tsplash::FormCreate() {
    setGeometry(m_screenSize.width() / 2, m_screenSize.height() / 2, 5, 2);
    SplashTicks = 0;
    GameDir.clear();
    LevelDir.clear();
}

void Tsplash::Timer1Timer() {
    if (width() < GrowTicksEndWidth)
        setGeometry(x() - 10, y() - 5, width() + 20, height() + 10);
    ++SplashTicks;
    if (SplashTicks >= SwitchTick) {
        Timer1->stop();
        hide();
        // The splash is never shown again: its decoded picture and its on-screen surface go
        // before the main window makes its own. The window itself stays, as it was, and would
        // make them anew if it were shown.
        Image1->setPictureFile(SplashPicture);
        destroy();
        m_services.showMainWindow();
    }
}

void Tsplash::resizeEvent(QResizeEvent*) {
    Image1->setGeometry(rect());
}

void Tsplash::closeEvent(QCloseEvent* event) {
    // Closing the application from the system closes this, its first window.
    event->accept();
    requestQuit();
}

} // namespace torvex
