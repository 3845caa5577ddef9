#pragma once
// Acts on a modal window from inside its nested event loop: made just before the call that
// opens the window, the action runs once that loop runs. A failed check inside the action
// returns from it early; the window (a dialog, a box or a menu) is then closed, so the run never
// hangs, and finished() stays false, so the test checks it after the opening call returned.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace torvex::test {

class ModalAction {
public:
    ModalAction(QObject* context, std::function<void()> action)
        : m_finished(std::make_shared<bool>(false)) {
        QTimer::singleShot(0, context, [finished = m_finished, action = std::move(action)] {
            action();
            *finished = !QTest::currentTestFailed();
            if (*finished)
                return;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(QDialog::Rejected);
        });
    }

    bool finished() const { return *m_finished; }

private:
    std::shared_ptr<bool> m_finished;
};

} // namespace torvex::test
