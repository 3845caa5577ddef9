#include "QtMessagePresenter.h"
#include "Startup.h"
#include "TorvexApplication.h"
#include "Tsplash.h"

#include "core/Messages.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>

int main(int argc, char** argv) {
    torvex::TorvexApplication app(argc, argv);
    QApplication::setApplicationName("Torvex");
    QApplication::setApplicationDisplayName("TORVEX");
    // The sizes a title bar and a task bar draw, not the 256-pixel one, which costs more to
    // decode than the rest of start-up's pictures together. The format is named: QIcon would
    // otherwise read each file to guess it.
    QIcon icon;
    for (const char* file : {":/icons/torvex-16.png", ":/icons/torvex-64.png"})
        icon.addPixmap(QPixmap::fromImage(QImageReader(file, "png").read()));
    QApplication::setWindowIcon(icon);
    // The program ends only through its own quit request or immediate end.
    QApplication::setQuitOnLastWindowClosed(false);

    torvex::QtMessagePresenter presenter;
    torvex::setMessagePresenter(&presenter);
    torvex::installAppControl();

    int exitCode = 0;
    try {
        torvex::createWindows();
        torvex::connectWindows();
        torvex::splash->show();
        QApplication::exec();
    } catch (...) {
        torvex::reportException(std::current_exception());
        exitCode = 1;
    }
    torvex::destroyWindows();
    torvex::setMessagePresenter(nullptr);
    return exitCode;
}
