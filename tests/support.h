// Shared test helpers: the test resolver check, a recorder of modal boxes, and a main-window fixture.
#pragma once

#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

// True inside scripts/test-resolver: the system resolver then asks only the fixture's server.
bool TestResolverPresent();
bool RunningUnderCi();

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

// A name that the test resolver serves, of the given length in bytes: labels of "a" under kelvarin.test.
String FixtureName(std::size_t length);

// The queries the test resolver has logged so far (empty without it).
std::vector<std::string> ResolverQueries();

// Stops the test resolver's server for as long as it lives, then starts it again.
class StoppedResolver {
public:
    StoppedResolver();
    ~StoppedResolver();
    StoppedResolver(const StoppedResolver&) = delete;
    StoppedResolver& operator=(const StoppedResolver&) = delete;
};

// Records every modal box instead of showing it, for as long as it lives.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<TMessageBoxRequest> boxes;

private:
    TMessageBoxSeam previous_;
};

QString Q(const String& text);
String W(const QString& text);
// Wide text from UTF-8, for readable expectations.
String W(const char* utf8);

// A shown top-level window by its name, or null.
QWidget* TopLevelWidget(const char* name);

// The log's lines, read through the window's own control.
std::vector<String> LogLines();

// Creates the main window as the program does, shows it and records its modal boxes; destroys it
// afterwards, so that no window is left open.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A widget of the main window by its name.
    template <class Widget>
    Widget* Find(const char* name)
    {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Clicks a button of the window with the mouse, as a user does.
    void Click(const char* name);
    void Type(const char* editName, const String& text);

    BoxRecorder* boxes_ = nullptr;
    QWidget* window_ = nullptr;
};
