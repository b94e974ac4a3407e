// The program's entry, run whole in a child process: how the program ends.
#include "app/program.h"
#include "tests/support/window.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Runs the program's entry with `act` queued for its event loop, and exits with the entry's result.
template <class Action>
[[noreturn]] void RunProgram(Action act)
{
    QTimer::singleShot(0, act);
    ExitTestProgram(ProgramMain());
}

TEST(ProgramEntryDeathTest, ExitButtonEndsTheProgramWithZero)
{
    EXPECT_EXIT(RunProgram([] {
                    QTest::mouseClick(TopLevelWidget("Form1")->findChild<QPushButton*>("Button3"), Qt::LeftButton);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST(ProgramEntryDeathTest, CloseBoxEndsTheProgramWithZero)
{
    // The window system's close request takes this path into the window.
    EXPECT_EXIT(RunProgram([] { TopLevelWidget("Form1")->windowHandle()->close(); }),
                ::testing::ExitedWithCode(0), "");
}

TEST(ProgramEntryDeathTest, ExceptionEscapingStartUpIsShownAndTheProgramStillReturnsZero)
{
    EXPECT_EXIT(
        {
            BoxRecorder boxes;
            // A window named Form1 exists already: the entry's main window cannot take the name.
            TForm1* first = nullptr;
            Application->CreateForm(first);
            const int result = ProgramMain();
            // The boxes shown, for the test to read: the standard display of an exception is one box
            // with the message, the title as caption and the error icon.
            std::fprintf(stderr, "%zu boxes\n", boxes.boxes.size());
            for (const TMessageBoxRequest& box : boxes.boxes)
                std::fprintf(stderr, "box: %s; caption: %s; flags: %d\n", Q(box.Text).toUtf8().constData(),
                             Q(box.Caption).toUtf8().constData(), box.Flags);
            ExitTestProgram(result);
        },
        ::testing::ExitedWithCode(0),
        "1 boxes\nbox: A component named Form1 already exists; caption: Kelvarin; flags: 16\n");
}

} // namespace
