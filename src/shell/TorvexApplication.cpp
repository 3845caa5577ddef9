#include "TorvexApplication.h"

#include "core/Messages.h"
#include "widgets/PaletteTitleStyle.h"

#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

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
    mapWindowsFonts();
    setStyle(new PaletteTitleStyle);
}

void TorvexApplication::setProgramIcon() {
    // The sizes a title bar and a task bar draw, not the 256-pixel one, which costs more to
    // decode than the rest of start-up's pictures together. BMPs with alpha: reading PNGs
    // would load the PNG library only for these. The format is named and not guessed:
    // guessing, Qt's image reader loads every image plugin to ask it.
    QIcon icon;
    for (const char* file : {":/icons/torvex-16.bmp", ":/icons/torvex-64.bmp"}) {
        QImageReader reader(file, "bmp");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    setWindowIcon(icon);
}

} // namespace torvex
