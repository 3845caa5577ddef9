#include "Tavpdirdlg.h"

namespace torvex {

Tavpdirdlg* avpdirdlg = nullptr;

Tavpdirdlg::Tavpdirdlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Enter Your Avp Directory");
}

} // namespace torvex
