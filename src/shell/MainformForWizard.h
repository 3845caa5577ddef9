#pragma once
// The main window as the wizard drives it: its play-mode group, its level list, its copy, and
// showing it again when the wizard closes.

#include "wizard/WizardFlow.h"

namespace torvex {

class Tmainform;

class MainformForWizard : public WizardMainWindow {
public:
    explicit MainformForWizard(Tmainform& form) : m_form(form) {}

    void setPlayMode(int playMode) override;
    std::vector<std::string> levelNames() const override;
    void selectLevel(int row) override;
    bool copy() override;
    void show() override;

private:
    Tmainform& m_form;
};

} // namespace torvex
