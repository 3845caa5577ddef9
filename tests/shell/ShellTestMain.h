#pragma once
// The main of a test executable of the program's windows: the program's own application object
// (its top-level error report), and windows that outlive the last one closed, as tests close
// and reopen them.

#include "shell/TorvexApplication.h"

#include <QApplication>
#include <QTest>

#define TORVEX_SHELL_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char** argv) {                                                              \
        torvex::TorvexApplication app(argc, argv);                                                 \
        QApplication::setQuitOnLastWindowClosed(false);                                            \
        TestClass tests;                                                                           \
        return QTest::qExec(&tests, argc, argv);                                                   \
    }
