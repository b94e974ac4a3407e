// Test helpers for the main window: the test resolver requirement, and a fixture that shows the main
// window as the program does (the class library's own helpers come with it).
#pragma once

#include "tests/support/resolver.h"
#include "ui/main_window.h"
#include "vcl/tests/support.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Skips a test that needs the test resolver when it is absent, or fails it under CI.
#define REQUIRE_TEST_RESOLVER()                                                                    \
    do {                                                                                           \
        if (!TestResolverPresent()) {                                                              \
            if (RunningUnderCi())                                                                  \
                FAIL() << "the test resolver is missing: run the tests through scripts/test-resolver"; \
            GTEST_SKIP() << "no test resolver (run through scripts/test-resolver); not asking the "  \
                            "machine's own resolver";                                              \
        }                                                                                          \
    } while (0)

// The log's lines, read through the window's own control.
std::vector<String> LogLines();

// Creates the main window as the program does, shows it and records its modal boxes; destroys it
// afterwards, so that no window is left open.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A widget of the main window by its name. A missing one ends the test (and only the test).
    template <class Widget>
    Widget* Find(const char* name)
    {
        return FindIn<Widget>(window_, name);
    }
    // Clicks a button of the window with the mouse, as a user does.
    void Click(const char* name);
    // Checks or unchecks the HOST box with the mouse, where it is not so already.
    void SetHostMode(bool on);
    // Gives the input the text and clicks the convert button.
    void Convert(const String& input);

    BoxRecorder* boxes_ = nullptr;
    QWidget* window_ = nullptr;
};
