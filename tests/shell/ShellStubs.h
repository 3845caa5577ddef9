#pragma once
// Stand-ins for what the main window asks of the rest of the program, recording each request,
// and a recorder for the two ways of ending.

#include "core/AppControl.h"
#include "shell/Tmainform.h"

#include <QMenu>
#include <QPoint>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace torvex::test {

struct ShellStubs {
    int searches = 0;
    std::function<void(gamedir::SearchView&)> search;
    std::function<void(QWidget&)> skinStep;
    std::vector<std::string> opened;
    std::function<int(const std::string&)> shellOpen = [](const std::string&) { return 42; };
    platform::LaterResult later; // the last opening's, for what its opener answers in the end
    std::vector<std::pair<QString, QPoint>> popups; // menu name, screen point
    int copies = 0;
    int restores = 0;
    std::function<void()> onCopy;
    std::function<void()> onRestore;

    // The other windows are the program's own, reached through their globals.
    Tmainform::Services services() {
        Tmainform::Services services = Tmainform::Services::standard();
        services.skinStep = [this](QWidget& window) {
            if (skinStep)
                skinStep(window);
        };
        services.searchGameDir = [this](gamedir::SearchView& view) {
            ++searches;
            if (search)
                search(view);
        };
        services.shellOpen = [this](const std::string& target, platform::LaterResult answer) {
            opened.push_back(target);
            later = std::move(answer);
            return shellOpen(target);
        };
        services.popup = [this](QMenu& menu, const QPoint& place) {
            popups.emplace_back(menu.objectName(), place);
        };
        services.copyLevel = [this](levels::SwapView&) {
            ++copies;
            if (onCopy)
                onCopy();
            return true;
        };
        services.restoreBackup = [this](levels::SwapView&) {
            ++restores;
            if (onRestore)
                onRestore();
        };
        return services;
    }
};

// Counts quit requests and immediate ends instead of ending anything.
class EndingRecorder {
public:
    EndingRecorder() : m_previous(appControl()) {
        appControl().requestQuit = [this] { ++quitRequests; };
        appControl().endNow = [this] { ++immediateEnds; };
    }
    ~EndingRecorder() { appControl() = m_previous; }
    EndingRecorder(const EndingRecorder&) = delete;
    EndingRecorder& operator=(const EndingRecorder&) = delete;

    int quitRequests = 0;
    int immediateEnds = 0;

private:
    AppControl m_previous;
};

} // namespace torvex::test
