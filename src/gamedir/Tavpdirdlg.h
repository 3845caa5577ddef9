#pragma once
// The game directory dialog: the user points at the game's avp.exe.

#include <QDialog>

namespace torvex {

class Tavpdirdlg : public QDialog {
    Q_OBJECT
public:
    explicit Tavpdirdlg(QWidget* parent = nullptr);
};

extern Tavpdirdlg* avpdirdlg;

} // namespace torvex
