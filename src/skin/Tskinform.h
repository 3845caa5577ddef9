#pragma once

#include <QDialog>

namespace torvex {

class Tskinform : public QDialog {
    Q_OBJECT
public:
    explicit Tskinform(QWidget* parent = nullptr);
};

extern Tskinform* skinform;

} // namespace torvex
