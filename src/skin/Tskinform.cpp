#include "Tskinform.h"

namespace torvex {

Tskinform* skinform = nullptr;

Tskinform::Tskinform(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Skins");
}

} // namespace torvex
