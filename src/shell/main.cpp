#include "QtMessagePresenter.h"
#include "Startup.h"
#include "TorvexApplication.h"
#include "Tsplash.h"

#include "core/Messages.h"

int main(int argc, char** argv) {
    torvex::TorvexApplication app(argc, argv);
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
