#include "ReportLater.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace torvex {

platform::LaterResult reportLater(QObject* receiver, std::function<void(int result)> report) {
    // The application object outlives every window, so the call is posted to it and the
    // window is asked after on the GUI thread, where it may have gone meanwhile.
    return [receiver = QPointer<QObject>(receiver), report = std::move(report)](int result) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr)
            return;
        QMetaObject::invokeMethod(
            application,
            [receiver, report, result] {
                if (receiver)
                    report(result);
            },
            Qt::QueuedConnection);
    };
}

} // namespace torvex
