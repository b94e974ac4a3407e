// Test helpers for the window library and the main window: the test resolver requirement, a recorder
// of modal boxes, text conversions, and a fixture that shows the main window as the program does.
#pragma once

#include "tests/support/resolver.h"
#include "ui/main_window.h"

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

// Ends a test program's process with `code`, its application object ended first, as the program's
// own main ends it (death tests run the program's entry in a process of their own).
[[noreturn]] void ExitTestProgram(int code);

// Makes a shown top-level window the active one, as the window manager does when the user clicks it,
// and waits until Qt has it so.
void Activate(QWidget* window);

// Hands Space, Enter or Escape on to a widget's window as a screen reader's bridge (Qt's own) does
// once the screen reader has heard the key: a copy posted to the window, without a time stamp.
void HandOnKey(QWidget* widget, Qt::Key key, QEvent::Type type);

// Sends Space, Enter or Escape to a widget as the window system reports it: to its window, the
// widget focused, pressed or released, with its time stamp (milliseconds), the modifiers held, and
// whether Qt took it for the keyboard's repeat.
void SendKey(QWidget* widget, Qt::Key key, QEvent::Type type, unsigned long time,
             Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false);

// Answers the real modal boxes that open while it lives, from the event loop: `answer` runs once for
// each box as it opens, and whatever box is still open after it is closed, failing the test.
class AnswerBoxes {
public:
    explicit AnswerBoxes(std::function<void(QWidget* box)> answer);
    ~AnswerBoxes();
    AnswerBoxes(const AnswerBoxes&) = delete;
    AnswerBoxes& operator=(const AnswerBoxes&) = delete;

private:
    std::function<void(QWidget*)> answer_;
    QTimer* timer_;
    QPointer<QWidget> answered_;
    bool answering_ = false;
};

// The shape of the cursor Qt shows over every window, or Qt::BitmapCursor when each widget shows its own.
Qt::CursorShape ShownCursorShape();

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
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            throw std::runtime_error(std::string("the main window has no widget named ") + name);
        return widget;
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
