#include "TorvexApplication.h"

#include "core/Messages.h"

#include <QFont>
#include <QIcon>

#include <exception>

namespace torvex {

namespace {

// The windows ask for Windows' fonts. Where a face is missing, Windows' own successor comes
// first, then a face every Wine prefix has, then Debian's metric-compatible faces.
void mapWindowsFonts() {
    QFont::insertSubstitutions("MS Sans Serif", {"Microsoft Sans Serif", "Tahoma",
                                                 "Liberation Sans", "Arimo", "DejaVu Sans"});
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"});
}

} // namespace

TorvexApplication::TorvexApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: Qt would append it to every caption ("Information - TORVEX"). The task
    // bar gets the title "TORVEX" from the main window itself.
    setApplicationName("Torvex");
    setDesktopFileName("torvex");
    setWindowIcon(QIcon(":/icons/torvex.png"));
    mapWindowsFonts();
}

bool TorvexApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return true;
    }
}

} // namespace torvex
