// The start-up reference: a bare Qt Widgets program that shows one window with one line of
// text, built with the same compiler, flags and Qt as Torvex.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Any level, any species");
    label.show();
    return app.exec();
}
