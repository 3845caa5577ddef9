#pragma once
// The application object: the program's name, icon and fonts, and one place that catches what
// a handler throws and reports it, after which the event loop goes on.

#include <QApplication>

namespace torvex {

class TorvexApplication : public QApplication {
    Q_OBJECT
public:
    TorvexApplication(int& argc, char** argv);

    void setProgramIcon();

private:
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace torvex
