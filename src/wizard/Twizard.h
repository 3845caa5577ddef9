#pragma once

#include <QDialog>

namespace torvex {

class Twizard : public QDialog {
    Q_OBJECT
public:
    explicit Twizard(QWidget* parent = nullptr);
};

extern Twizard* wizard;

} // namespace torvex
