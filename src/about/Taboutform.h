#pragma once

#include <QDialog>

namespace torvex {

class Taboutform : public QDialog {
    Q_OBJECT
public:
    explicit Taboutform(QWidget* parent = nullptr);
};

extern Taboutform* aboutform;

} // namespace torvex
