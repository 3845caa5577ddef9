#pragma once
// The about box: version information, credits that scroll without end, and two links.

#include <QDialog>

#include <functional>
#include <string>

class QFrame;
class QGroupBox;
class QLabel;
class QTimer;

namespace torvex {

class PictureBox;

class Taboutform : public QDialog {
    Q_OBJECT
public:
    explicit Taboutform(QWidget* parent = nullptr);

    // Opens an address with the shell; tests replace it. The result is the shell's: greater
    // than 32 is success.
    std::function<int(const std::string&)> shellOpen;

    PictureBox* Image2;
    PictureBox* Shape1; // the close hot spot: no picture, so nothing shows
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* exesize;
    QLabel* Label2;
    QLabel* Label3;
    QGroupBox* GroupBox3;
    QLabel* Label4;
    QLabel* Label5;
    QFrame* Panel1;
    QLabel* Memo1;
    QTimer* Timer1;

    void FormShow();
    void FormClose();
    void Timer1Timer();
    void Label4Click();
    void Label5Click();
    void Shape1MouseDown(Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_pressedLink = nullptr;
};

extern Taboutform* aboutform;

} // namespace torvex
