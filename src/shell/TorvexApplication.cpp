#include "TorvexApplication.h"

#include "core/Messages.h"

#include <exception>

namespace torvex {

TorvexApplication::TorvexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TorvexApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return true;
    }
}

} // namespace torvex
