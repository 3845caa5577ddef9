/*
 * Runs the shell test suites one after another under a single application object, and returns the
 * sum of their failure counts.
 */
#include "ShellTests.h"

#include "shell/TorvexApplication.h"

int main(int argc, char** argv) {
    torvex::TorvexApplication app(argc, argv);
    // Closing one suite's last window must not make the application quit before the suites that
    // follow it have run.
    QApplication::setQuitOnLastWindowClosed(false);
    int failures = 0;
    for (int (*run)(int, char**) : {runSplashTests, runMainformTests, runStartupTests,
                                    runShellOpenTests, runAccessibilityTests})
        failures += run(argc, argv);
    // The exit code is zero only when every suite reports zero failures.
    return failures;
}
