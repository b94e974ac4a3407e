// Test helpers for the class library, and for programs made with it: the test application on Qt's
// offscreen platform, a recorder of modal boxes, an answerer of real ones, widgets found by name,
// keys as the window system and a screen reader's bridge deliver them.
#pragma once

#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Starts the run's application and screen objects on Qt's offscreen platform, with nothing of the
// desktop session the tests are started from. VCL_TEST_SCREEN picks the screen: "120" is a 120-dpi
// screen (the library asks Qt for no scaling, so Qt presents it at 120 logical dots per inch);
// "120-qt-scaled" the same screen with Qt's high-DPI scaling turned on by the user (96 logical dots
// per inch, device pixel ratio 1.25); "96x2" a 96-dpi screen with Qt's scale factor 2. Unset: 96 dpi.
void StartTestApplication(int& argc, char** argv);
// Runs the tests, then ends the application.
int RunTestsAndEnd();

// Ends a test program's process with `code`, its application object ended first, as a program's
// own main ends it (death tests run a program's entry in a process of their own).
[[noreturn]] void ExitTestProgram(int code);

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

// A widget of `window` by its name. A missing one ends the test (and only the test), naming it.
template <class Widget = QWidget>
Widget* FindIn(const QWidget* window, const char* name)
{
    auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
    if (!widget)
        throw std::runtime_error("the window " + window->objectName().toStdString() + " has no widget named " + name);
    return widget;
}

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

// Queues, as the window system reports them and without handling them yet: the user's typing of
// `text` into a widget's window, and a request to close a window (its close box).
void QueueTyping(QWidget* widget, const QString& text);
// A key pressed and let go, queued as QueueTyping queues a character.
void QueueKey(QWidget* widget, Qt::Key key, const QString& text = {});
void QueueCloseRequest(QWidget* window);

// Answers the real modal boxes that open while it lives, from the event loop: `answer` runs once for
// each box once it has the keyboard, and whatever box is still open after it is closed, failing the
// test. A check that fails inside `answer` (an ASSERT returns from it) leaves the box to be closed so.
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
