#include "Twizard.h"

namespace torvex {

Twizard* wizard = nullptr;

Twizard::Twizard(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Wizard");
}

} // namespace torvex
