#pragma once
// The application object: one place catches what a handler throws and reports it, and the
// event loop goes on.

#include <QApplication>

namespace torvex {

class TorvexApplication : public QApplication {
    Q_OBJECT
public:
    TorvexApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace torvex
