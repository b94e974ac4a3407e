// The program's entry, run whole in a child process: how the program ends.
#include "app/program.h"
#include "tests/support/window.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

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
            const bool shown = boxes.boxes.size() == 1 &&
                               boxes.boxes[0].Text == u"A component named Form1 already exists" &&
                               boxes.boxes[0].Caption == u"Kelvarin" && boxes.boxes[0].Flags == (MB_OK | MB_ICONERROR);
            ExitTestProgram(shown ? result : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
