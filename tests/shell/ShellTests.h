#pragma once
// The test groups of this executable; one main runs them all under the program's own
// application object.

int runSplashTests(int argc, char** argv);
int runMainformTests(int argc, char** argv);
int runStartupTests(int argc, char** argv);
int runShellOpenTests(int argc, char** argv);
int runAccessibilityTests(int argc, char** argv);
