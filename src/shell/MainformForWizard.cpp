/*
 * Lets the wizard drive the main window through WizardMainWindow by forwarding each call to the
 * Tmainform it references, which must outlive this object.
 */
#include "MainformForWizard.h"

#include "Tmainform.h"
#include "widgets/RadioGroup.h"

#include <QListWidget>

namespace torvex {

void MainformForWizard::setPlayMode(int playMode) {
    // A new index raises the group's click, which refills the level list.
    m_form.RadioGroup1->setItemIndex(playMode);
}

std::vector<std::string> MainformForWizard::levelNames() const {
    std::vector<std::string> names;
    // Rows are read top to bottom, so entry n is the level that selectLevel(n) selects.
    for (int row = 0; row < m_form.levlist->count(); ++row)
        names.push_back(m_form.levlist->item(row)->text().toUtf8().toStdString());
    return names;
}

void MainformForWizard::selectLevel(int row) {
    m_form.levlist->setCurrentRow(row);
}

bool MainformForWizard::copy() {
    return m_form.copySelectedLevel();
}

void MainformForWizard::show() {
    m_form.show();
}

} // namespace torvex
