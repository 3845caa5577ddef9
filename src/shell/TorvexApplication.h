#pragma once
// The application object: the program's name, icon and fonts. What a handler throws is caught
// where the toolkit called it (widgets/Guarded.h), not here: by then it would have unwound
// through the toolkit's own code.

#include <QApplication>

namespace torvex {

class TorvexApplication : public QApplication {
    Q_OBJECT
public:
    TorvexApplication(int& argc, char** argv);

    void setProgramIcon();
};

} // namespace torvex
