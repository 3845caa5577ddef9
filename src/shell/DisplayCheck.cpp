/*
 * Chooses, before Qt starts, which window system to use on a system where one may be missing, and
 * stops with a one-line reason when none can work. prepareDisplay gathers DISPLAY,
 * WAYLAND_DISPLAY, QT_QPA_PLATFORM, any -platform argument and whether Qt's Wayland plugin is
 * present. planDisplay turns these into a plan, and the chosen platform is written into
 * QT_QPA_PLATFORM. A DisplayConnection built afterwards holds back Qt's messages. If Qt gives up
 * on the display, it prints the plan's reason and exits; otherwise the held messages are shown
 * when the connection ends. prepareDisplay must run first, because the connection holds messages
 * only when an unreachable line was set.
 */
#include "DisplayCheck.h"

#include "platform/Environment.h"
#include "platform/WindowSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace torvex {

namespace {

// "wayland;xcb" and "xcb:option=value" name the plugins Qt tries, in order.
std::vector<std::string> platformNames(const std::string& platform) {
    std::vector<std::string> names;
    std::istringstream list(platform);
    std::string name;
    // For example, "wayland;xcb:foo=1" gives {"wayland", "xcb"}. Empty entries are skipped, so an
    // empty platform gives no names.
    while (std::getline(list, name, ';'))
        if (!name.empty())
            names.push_back(name.substr(0, name.find(':')));
    return names;
}

bool isWayland(const std::string& name) {
    // rfind from position 0 is a starts-with test, so variants such as "wayland-egl" count as
    // Wayland.
    return name.rfind("wayland", 0) == 0;
}

bool waylandPluginInstalled() {
    // Each library path's "platforms" folder is searched, with QT_QPA_PLATFORM_PLUGIN_PATH first
    // when it is set. Any file named libqwayland* counts as the plugin.
    QStringList folders = QCoreApplication::libraryPaths();
    for (QString& folder : folders)
        folder += "/platforms";
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty())
        folders.prepend(own);
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({"libqwayland*"}, QDir::Files).isEmpty())
            return true;
    return false;
}

} // namespace

DisplayPlan planDisplay(const DisplaySituation& situation) {
    const std::vector<std::string> names = platformNames(situation.platform);
    // When no platform is named, either window system may be used.
    bool asksX = names.empty();
    bool asksWayland = names.empty();
    for (const std::string& name : names) {
        if (name == "xcb")
            asksX = true;
        else if (isWayland(name))
            asksWayland = true;
        else
            return {}; // offscreen, vnc, eglfs...: Qt's own business
    }
    const bool x = !situation.display.empty();
    // Wayland counts as usable only when both a compositor name is set and the plugin is
    // installed.
    const bool wayland = !situation.waylandDisplay.empty() && situation.waylandPlugin;

    const std::string xUnreachable = "torvex: no display Torvex can use: the X display " +
                                     situation.display + " (DISPLAY) does not answer";
    const std::string waylandUnreachable =
        "torvex: no display Torvex can use: no Wayland compositor answers on " +
        situation.waylandDisplay + " (WAYLAND_DISPLAY)";
    DisplayPlan plan;
    // A -platform given on the command line is kept as it stands, because plan.platform stays
    // empty whenever at least one of the systems it lists is present. For example, "-platform
    // wayland;xcb" with both systems present gets the reason that names both.
    if (situation.platformArgument) {
        // Asked for on this command line: taken as asked, when it can work.
        if ((asksX && x) || (asksWayland && wayland)) {
            plan.unreachable = asksX && x ? xUnreachable : waylandUnreachable;
            if (asksX && x && asksWayland && wayland)
                plan.unreachable = "torvex: no display Torvex can use: neither the X display " +
                                   situation.display + " nor the Wayland compositor on " +
                                   situation.waylandDisplay + " answers";
            return plan;
        }
    } else if (x) {
        plan.platform = "xcb";
        plan.unreachable = xUnreachable;
        return plan;
    } else if (wayland) {
        plan.platform = "wayland";
        plan.unreachable = waylandUnreachable;
        return plan;
    }

    // Reaching this point means nothing asked for can be used.
    plan.canStart = false;
    if (situation.display.empty() && situation.waylandDisplay.empty()) {
        plan.message = "torvex: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start "
                       "Torvex from a desktop session";
    } else if (!situation.waylandPlugin && (asksWayland || !situation.waylandDisplay.empty()) &&
               (!x || !asksX)) {
        plan.message = x ? "torvex: cannot use Wayland: Qt's Wayland platform plugin is not "
                           "installed (package qt6-wayland); without -platform Torvex uses the "
                           "X display " +
                               situation.display
                         : "torvex: no display Torvex can use: DISPLAY is not set, and Qt's "
                           "Wayland platform plugin is not installed (package qt6-wayland)";
    } else {
        // For example, "-platform xcb" when only WAYLAND_DISPLAY is set.
        plan.message = "torvex: no display Torvex can use for -platform " + situation.platform;
    }
    return plan;
}

namespace {

// Set by prepareDisplay. When empty, a DisplayConnection leaves Qt's messages alone.
std::string UnreachableLine; // the plan's, while a DisplayConnection is held
QtMessageHandler HandlerBefore = nullptr;

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> HeldMessages;

// Messages are held while the display is being reached, so only the one-line reason is printed on
// failure. Held messages are dropped on that exit.
void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt gives up on the display here, and would abort after this message.
        std::fprintf(stderr, "%s\n", UnreachableLine.c_str());
        std::fflush(stderr);
        // _Exit runs no destructors or exit handlers, so Qt's abort never happens and the exit
        // status stays NoDisplayExitStatus.
        std::_Exit(NoDisplayExitStatus);
    }
    HeldMessages.push_back({type, context.category ? context.category : "", text});
}

} // namespace

DisplayConnection::DisplayConnection() : m_holding(!UnreachableLine.empty()) {
    // Where no display was chosen here (Windows, a platform of Qt's own such as offscreen),
    // what Qt says stays as it is.
    if (m_holding)
        HandlerBefore = qInstallMessageHandler(holdOrEnd);
}

DisplayConnection::~DisplayConnection() {
    if (!m_holding)
        return;
    // The previous handler is restored before the replay, so the replayed messages reach it
    // instead of being held again by holdOrEnd.
    qInstallMessageHandler(HandlerBefore);
    for (const HeldMessage& held : HeldMessages) {
        // Only the category survives the holding; the file, line and function of each message are
        // lost.
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    HeldMessages.clear();
}

bool prepareDisplay(int argc, char** argv) {
    // Windows always has its own window system; a DISPLAY there (Wine passes on the host's)
    // says nothing about it, and Qt for Windows has no other platform plugin.
    if (platform::WindowSystemAlwaysThere)
        return true;
    DisplaySituation situation;
    situation.display = platform::environmentVariable("DISPLAY");
    situation.waylandDisplay = platform::environmentVariable("WAYLAND_DISPLAY");
    situation.platform = platform::environmentVariable("QT_QPA_PLATFORM");
    // The loop stops one short of the end, so -platform always has a value. When it is given more
    // than once, the last one wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            situation.platform = argv[i + 1];
            situation.platformArgument = true;
        }
    situation.waylandPlugin = waylandPluginInstalled();

    const DisplayPlan plan = planDisplay(situation);
    if (!plan.canStart) {
        std::fprintf(stderr, "%s\n", plan.message.c_str());
        return false;
    }
    // The variable is set only when the plan chose a platform, so an explicit -platform or Qt's
    // own platforms are left as they were.
    if (!plan.platform.empty())
        qputenv("QT_QPA_PLATFORM", plan.platform.c_str());
    UnreachableLine = plan.unreachable;
    return true;
}

} // namespace torvex
