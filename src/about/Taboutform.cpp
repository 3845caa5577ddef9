#include "Taboutform.h"

namespace torvex {

Taboutform* aboutform = nullptr;

Taboutform::Taboutform(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About");
}

} // namespace torvex
