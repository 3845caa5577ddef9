/*
 * Makes and ends the program's six global windows, runs deferred work after the splash's first
 * paint, and installs the quit and immediate-end hooks. The Services that link the windows reach
 * mainform, directly or through a reference, so mainform is built before avpdirdlg, wizard and
 * skinform and destroyed after them.
 */
#include "Startup.h"

#include "MainformForWizard.h"
#include "Tmainform.h"
#include "Tsplash.h"
#include "about/Taboutform.h"
#include "core/AppControl.h"
#include "gamedir/Tavpdirdlg.h"
#include "skin/Tskinform.h"
#include "wizard/Twizard.h"

#include "widgets/PictureBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace torvex {

namespace {

// The reference points at the window's storage before its constructor runs.
template <class Form, class... Arguments>
void createForm(Form*& reference, Arguments&&... arguments) {
    // Raw storage first, so the global is set before the constructor runs.
    void* storage = ::operator new(sizeof(Form));
    reference = static_cast<Form*>(storage);
    try {
        new (storage) Form(std::forward<Arguments>(arguments)...);
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage);
        throw;
    }
}

template <class Form> void destroyForm(Form*& reference) {
    delete reference;
    reference = nullptr;
}

} // namespace

void createWindows() {
    createWindows(Tmainform::Services::standard());
}

void createWindows(Tmainform::Services mainServices) {
    createForm(splash);
    createForm(mainform, std::move(mainServices));
    createForm(aboutform);
    createForm(avpdirdlg, Tavpdirdlg::Services{[](const std::string& levelDir) {
                   mainform->showBackupsOf(levelDir);
               }});
    // The adapter holds a reference to *mainform; destroyWindows removes the wizard before
    // mainform for that reason.
    createForm(wizard, Twizard::Services{std::make_unique<MainformForWizard>(*mainform)});
    Tskinform::Services skinServices = Tskinform::Services::standard();
    skinServices.skinnedWindow = mainform;
    createForm(skinform, std::move(skinServices));
}

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& widget, std::function<void()> work)
        : QObject(&widget), m_work(std::move(work)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so the work runs exactly once; returning false lets that
            // paint go ahead.
            watched->removeEventFilter(this);
            // Posted: it runs after this paint has been put on screen.
            QTimer::singleShot(0, qApp, std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void afterSplashDrawn(std::function<void()> work) {
    new FirstPaintWatch(*splash->Image1, std::move(work));
}

void destroyWindows() {
    destroyForm(skinform);
    destroyForm(wizard);
    destroyForm(avpdirdlg);
    destroyForm(aboutform);
    destroyForm(mainform);
    destroyForm(splash);
}

void installAppControl() {
    appControl().requestQuit = [] {
        // Posted, so the running handler finishes first; exit() then ends every running loop.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    };
    appControl().endNow = [] {
        // std::exit runs no destructors of the windows, which live on the heap, so they are
        // destroyed first.
        destroyWindows();
        std::exit(0);
    };
}

} // namespace torvex
