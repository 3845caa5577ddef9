#pragma once
// The about box: version information, credits that scroll without end, and two links.

#include "platform/shellopen.h"

#include <QDialog>

#include <functional>
#include <string>

class QFrame;
class QGroupBox;
class QLabel;
class QTimer;

namespace torvex {

class LinkLabel;
class PictureBox;

class Taboutform : public QDialog {
    Q_OBJECT
public:
    // What the box asks of the rest of the program; tests replace the shell.
    struct Services {
        std::function<int(const std::string&, platform::LaterResult)>
            shellOpen; // the shell's result
        static Services standard();
    };

    explicit Taboutform(Services services = Services::standard(), QWidget* parent = nullptr);

    PictureBox* Image2;   // the background picture
    PictureBox* Shape1;   // the close hot spot: no picture, so nothing shows
    QGroupBox* GroupBox1; // "Program Info:"
    QLabel* Label1;       // version
    QLabel* exesize;
    QLabel* Label2;       // lines of code
    QLabel* Label3;       // build
    QGroupBox* GroupBox3; // "Links:"
    LinkLabel* Label4;    // the home page link
    LinkLabel* Label5;    // the support mail link
    QFrame* Panel1;       // the window the credits scroll in
    QLabel* Memo1;        // the credits
    QTimer* Timer1;       // the credits' scroll

    void FormShow();
    void FormClose();
    void Timer1Timer();
    void Label4Click();
    void Label5Click();
    void Shape1MouseDown(Qt::MouseButton button);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Services m_services;
};

extern Taboutform* aboutform;

} // namespace torvex
