// The main window's commands and controls, driven through its real widgets: the convert command,
// the mode switch, Clear, and what a desktop user expects of the controls.
#include "tests/support/window.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <functional>
#include <memory>

namespace {

using ConvertCommandTest = MainWindowTest;

TEST_F(ConvertCommandTest, TextThatIsNoAddressGivesTheNoDataWarningAndAsksNobody)
{
    Form1->Edit3->SetText(u"kept");
    const std::size_t queriesBefore = ResolverQueries().size();
    const String inputs[] = {u"", u"abc", u"1.2.3.4.5.6.7.8.9.10.11", u"1..2"};
    for (const String& input : inputs)
        Convert(input);

    ASSERT_EQ(boxes_->boxes.size(), std::size(inputs));
    for (const TMessageBoxRequest& box : boxes_->boxes) {
        EXPECT_EQ(box.Text, W("デ－タが入力されていません"));
        EXPECT_EQ(box.Text[1], u'\uFF0D');
        EXPECT_EQ(box.Caption, W("警告"));
        EXPECT_EQ(box.Flags, MB_OK);
    }
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Form1->Edit3->Text(), u"kept");
    EXPECT_EQ(ResolverQueries().size(), queriesBefore);
    EXPECT_EQ(Screen->Cursor(), crArrow);
    EXPECT_EQ(ShownCursorShape(), Qt::ArrowCursor);
}

TEST_F(ConvertCommandTest, ModeIsReadAtEachClick)
{
    REQUIRE_TEST_RESOLVER();
    SetHostMode(true);
    Convert(u"alpha.kelvarin.test");
    SetHostMode(false);
    Convert(u"10.1.2.3");
    SetHostMode(true);
    Convert(u"");
    EXPECT_EQ(LogLines(), (std::vector<String>{u"ip address : 10.1.2.3", u"10.1.2.3  alpha.kelvarin.test",
                                               u"error : -2"}));
    EXPECT_TRUE(boxes_->boxes.empty()) << "the empty host name is the resolver's to answer";
}

TEST_F(ConvertCommandTest, HourglassWhileLookingUpThenTheArrow)
{
    REQUIRE_TEST_RESOLVER();
    Qt::CursorShape during = Qt::BitmapCursor;
    QTimer::singleShot(0, [&] { during = ShownCursorShape(); });
    Convert(u"10.1.2.3");
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(Screen->Cursor(), crArrow);
    EXPECT_EQ(ShownCursorShape(), Qt::ArrowCursor);

    Convert(u"10.1.2.4"); // unresolved: the warning box, then the arrow all the same
    EXPECT_EQ(boxes_->boxes.size(), 1u);
    EXPECT_EQ(ShownCursorShape(), Qt::ArrowCursor);
}

class MainWindowControlsTest : public MainWindowTest {
protected:
    QString FocusAfterTab()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    static QString AccessibleName(QWidget* widget)
    {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
};

TEST_F(MainWindowControlsTest, StartsInAddressModeWithAnEmptyLog)
{
    EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), QStringLiteral("192.168.1.104"));
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), QString());
    EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText(), QString()) << "the design-time line shows";
    EXPECT_FALSE(Find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(Find<QLabel>("Label1")->text(), QString::fromUtf8("IPアドレス"));
    EXPECT_EQ(Find<QCheckBox>("CheckBox1")->text(), QString::fromUtf8("ＨＯＳＴ"));
    EXPECT_EQ(Find<QPushButton>("Button1")->text(), QString::fromUtf8("変換"));
    EXPECT_EQ(Find<QPushButton>("Button3")->text(), QString::fromUtf8("終了"));
    EXPECT_EQ(Find<QPushButton>("Button4")->text(), QString::fromUtf8("消去"));
}

TEST_F(MainWindowControlsTest, ResultAndLogCannotBeEditedButCanBeCopied)
{
    Form1->Edit3->SetText(u"alpha.kelvarin.test");
    Form1->Memo1->Lines()->Add(u"10.1.2.3  alpha.kelvarin.test");
    auto* result = Find<QLineEdit>("Edit3");
    auto* log = Find<QPlainTextEdit>("Memo1");
    EXPECT_TRUE(result->isReadOnly());
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    Activate(window_);
    const auto typeAndCopy = [](QWidget* field) {
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("xyz"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    };
    EXPECT_EQ(typeAndCopy(result), QStringLiteral("alpha.kelvarin.test"));
    EXPECT_EQ(typeAndCopy(log), QStringLiteral("10.1.2.3  alpha.kelvarin.test\n"));
    EXPECT_EQ(result->text(), QStringLiteral("alpha.kelvarin.test"));
    EXPECT_EQ(LogLines(), std::vector<String>{u"10.1.2.3  alpha.kelvarin.test"});
}

TEST_F(MainWindowControlsTest, TabVisitsTheControlsInTheirOrder)
{
    Activate(window_);
    Find<QLineEdit>("Edit1")->setFocus();
    std::vector<QString> visited;
    for (int i = 0; i < 7; ++i)
        visited.push_back(FocusAfterTab());
    EXPECT_EQ(visited, (std::vector<QString>{"Button1", "Memo1", "Button3", "Edit3", "Button4", "CheckBox1", "Edit1"}));
    EXPECT_EQ(Find<QLabel>("Label1")->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowControlsTest, EveryControlHasAnAccessibleName)
{
    for (const char* name : {"Label1", "Edit1", "Button1", "Memo1", "Button3", "Edit3", "Button4", "CheckBox1"})
        EXPECT_FALSE(AccessibleName(Find<QWidget>(name)).isEmpty()) << name;
    // The input is named by the label in front of it, in either mode.
    EXPECT_EQ(AccessibleName(Find<QWidget>("Edit1")), QString::fromUtf8("IPアドレス"));
    Find<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(AccessibleName(Find<QWidget>("Edit1")), QString::fromUtf8("ＨＯＳＴ名"));
}

TEST_F(MainWindowControlsTest, ModeSwitchSetsLabelAndSampleAndEmptiesTheResult)
{
    Form1->Memo1->Lines()->Add(u"kept");
    auto* box = Find<QCheckBox>("CheckBox1");
    auto* label = Find<QLabel>("Label1");
    auto* input = Find<QLineEdit>("Edit1");
    for (int round = 0; round < 2; ++round) {
        input->setText(QStringLiteral("typed"));
        Form1->Edit3->SetText(u"shown");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(label->text(), QString::fromUtf8("ＨＯＳＴ名"));
        EXPECT_EQ(input->text(), QStringLiteral("www.example.com"));
        EXPECT_EQ(Form1->Edit3->Text(), u"");

        input->setText(QStringLiteral("typed"));
        Form1->Edit3->SetText(u"shown");
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_FALSE(box->isChecked());
        // Full-width ＩＰ from now on, not the design-time caption.
        EXPECT_EQ(label->text(), QString::fromUtf8("ＩＰアドレス"));
        EXPECT_EQ(input->text(), QStringLiteral("192.168.1.104"));
        EXPECT_EQ(Form1->Edit3->Text(), u"");
    }
    EXPECT_EQ(LogLines(), std::vector<String>{u"kept"});
}

TEST_F(MainWindowControlsTest, ClearEmptiesLogAndResultOnly)
{
    Find<QCheckBox>("CheckBox1")->click();
    Find<QLineEdit>("Edit1")->setText(QStringLiteral("alpha.kelvarin.test"));
    Form1->Memo1->Lines()->Add(u"one");
    Form1->Memo1->Lines()->Add(u"two");
    Form1->Edit3->SetText(u"shown");
    Click("Button4");
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Form1->Edit3->Text(), u"");
    EXPECT_EQ(Form1->Edit1->Text(), u"alpha.kelvarin.test");
    EXPECT_TRUE(Form1->CheckBox1->Checked());
}

TEST_F(MainWindowControlsTest, EnterInTheInputConverts)
{
    Activate(window_);
    auto* input = Find<QLineEdit>("Edit1");
    input->setFocus();
    input->setText(QStringLiteral("abc"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(boxes_->boxes.size(), 1u);
    EXPECT_EQ(boxes_->boxes[0].Text, W("デ－タが入力されていません"));

    // Enter on another button is that button's.
    Form1->Memo1->Lines()->Add(u"line");
    auto* clear = Find<QPushButton>("Button4");
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(boxes_->boxes.size(), 1u);
}

TEST_F(MainWindowControlsTest, EnterConvertsWhateverHadTheFocusBefore)
{
    Activate(window_);
    auto* input = Find<QLineEdit>("Edit1");
    auto* convert = Find<QPushButton>("Button1");
    auto* clear = Find<QPushButton>("Button4");
    input->setText(QStringLiteral("abc")); // converting it gives the no-data warning, without a lookup
    std::size_t conversions = 0;
    const auto enterInTheInput = [&](const char* after) {
        SCOPED_TRACE(after);
        input->setFocus();
        EXPECT_TRUE(convert->isDefault()) << "the default button shows its frame again";
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_EQ(boxes_->boxes.size(), ++conversions);
    };

    Click("Button1");
    EXPECT_EQ(boxes_->boxes.size(), ++conversions);
    enterInTheInput("a click on the convert button");

    QTest::keyClick(input, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), convert);
    QTest::keyClick(convert, Qt::Key_Backtab);
    enterInTheInput("Tab onto the convert button and back");

    clear->setFocus();
    EXPECT_TRUE(clear->isDefault()) << "a focused button shows itself as the one Enter clicks";
    EXPECT_FALSE(convert->isDefault());
    enterInTheInput("the focus on another button");

    // Enter on the check box is the default button's too; the log takes Enter itself.
    QTest::keyClick(Find<QCheckBox>("CheckBox1"), Qt::Key_Return);
    EXPECT_EQ(boxes_->boxes.size(), ++conversions);
    Find<QPlainTextEdit>("Memo1")->setFocus();
    QTest::keyClick(Find<QPlainTextEdit>("Memo1"), Qt::Key_Return);
    EXPECT_EQ(boxes_->boxes.size(), conversions);

    // A real warning box, closed by Return as a user closes it: the Enter that opened it let go,
    // and pressed again.
    const TMessageBoxSeam seam = Application->SetMessageBoxSeam({});
    int closed = 0;
    {
        AnswerBoxes answer([&](QWidget* box) {
            QTest::keyRelease(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Return);
            ++closed;
        });
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_EQ(closed, 1);
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_EQ(closed, 2) << "Enter after a warning box closed";
    }
    Application->SetMessageBoxSeam(seam);
}


// What a user touches behaves as on the desktop the program comes from.
using DesktopConventionsTest = MainWindowTest;

TEST_F(DesktopConventionsTest, InputSelectsAllWhenEnteredOtherThanByAClick)
{
    auto* input = Find<QLineEdit>("Edit1");
    Activate(window_); // the form's first focus
    ASSERT_EQ(QApplication::focusWidget(), input);
    EXPECT_EQ(input->selectedText(), QStringLiteral("192.168.1.104"));
    QTest::keyClicks(input, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(input->text(), QStringLiteral("10.0.0.1")) << "typing at start replaces the sample";

    input->setSelection(0, 2);
    QTest::keyClick(input, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(input->selectedText(), QStringLiteral("10.0.0.1")) << "Shift+Tab selects all, not the part selected before";

    QTest::keyClick(input, Qt::Key_Tab);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(2, input->height() / 2));
    EXPECT_FALSE(input->hasSelectedText()) << "a click puts the caret where it was clicked";
    EXPECT_EQ(input->cursorPosition(), 0);

    // Switching to another window and back leaves the selection as it was.
    input->setSelection(2, 3);
    const QString selected = input->selectedText();
    {
        QWidget other;
        other.show();
        Activate(&other);
        ASSERT_FALSE(input->hasFocus());
    }
    Activate(window_);
    ASSERT_TRUE(input->hasFocus());
    EXPECT_EQ(input->selectionStart(), 2);
    EXPECT_EQ(input->selectedText(), selected);
}

TEST_F(DesktopConventionsTest, TextSetByTheProgramShowsFromItsStart)
{
    const String name = FixtureName(250);
    Form1->Edit3->SetText(name);
    EXPECT_EQ(Find<QLineEdit>("Edit3")->cursorPosition(), 0);
    Form1->CheckBox1->SetChecked(true);
    EXPECT_EQ(Find<QLineEdit>("Edit1")->cursorPosition(), 0);
}

TEST_F(DesktopConventionsTest, PasteKeepsTheTextUpToTheFirstLineBreak)
{
    auto* input = Find<QLineEdit>("Edit1");
    Activate(window_);
    const auto paste = [&](const char* clipboard) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(clipboard));
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        return input->text();
    };
    const std::pair<const char*, const char*> cases[] = {
        {"192.0.2.10\r\n", "192.0.2.10"}, // copied from a terminal with its line end
        {"192.0.2.10\n", "192.0.2.10"},
        {"192.0.2.10\r", "192.0.2.10"},
        {"10.1.2.3\r\n10.1.2.4\r\n", "10.1.2.3"},
        {"\r\nsecond", ""},
        {"one line", "one line"},
    };
    for (const auto& [clipboard, kept] : cases) {
        input->selectAll();
        EXPECT_EQ(paste(clipboard), QString::fromUtf8(kept)) << clipboard;
    }
    // Into the middle: the text after the caret stays, and the caret follows the pasted line.
    input->setText(QStringLiteral("abcdef"));
    input->setCursorPosition(3);
    EXPECT_EQ(paste("12\r\n34"), QStringLiteral("abc12def"));
    EXPECT_EQ(input->cursorPosition(), 5);
}

TEST_F(DesktopConventionsTest, UndoAfterAnyPasteGivesTheTextBeforeItAndRedoThePastedLine)
{
    auto* input = Find<QLineEdit>("Edit1");
    Activate(window_);
    const QString copied = QStringLiteral("10.1.2.3\r\n10.9.9.9\r\n");
    QGuiApplication::clipboard()->setText(copied);
    const auto fromTheMenu = [&] {
        const QPoint where(2, input->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, where, input->mapToGlobal(where));
        QApplication::sendEvent(input, &event);
        QMenu* menu = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && qobject_cast<QMenu*>(widget))
                menu = qobject_cast<QMenu*>(widget);
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste"))
                paste = action;
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->isEnabled());
        paste->trigger();
        menu->close();
    };
    const auto dropped = [&] {
        // A drag comes in over the field, then is dropped at its end.
        QMimeData data;
        data.setText(copied);
        const QPoint end(input->width() - 2, input->height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(input, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(input, &drop);
        EXPECT_TRUE(drop.isAccepted());
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Ctrl+V", [&] { QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [&] { QTest::keyClick(input, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the edit's menu", fromTheMenu},
        {"a drop", dropped},
    };
    for (const auto& [way, paste] : ways) {
        SCOPED_TRACE(way);
        // Over the selected sample, as at start (a drop goes in where it was dropped instead); then
        // at the end of what the user typed.
        input->setText(QStringLiteral("192.168.1.104"));
        input->selectAll();
        paste();
        const QString pasted = way == std::string("a drop") ? QStringLiteral("192.168.1.10410.1.2.3") : QStringLiteral("10.1.2.3");
        EXPECT_EQ(input->text(), pasted);
        QTest::keySequence(input, QKeySequence::Undo);
        EXPECT_EQ(input->text(), QStringLiteral("192.168.1.104"));
        QTest::keySequence(input, QKeySequence::Redo);
        EXPECT_EQ(input->text(), pasted);

        input->clear();
        QTest::keyClicks(input, QStringLiteral("x."));
        paste();
        EXPECT_EQ(input->text(), QStringLiteral("x.10.1.2.3"));
        QTest::keySequence(input, QKeySequence::Undo);
        EXPECT_EQ(input->text(), QStringLiteral("x.")) << "what was typed before stays";
        QTest::keySequence(input, QKeySequence::Redo);
        QTest::keyClicks(input, QStringLiteral("4"));
        QTest::keySequence(input, QKeySequence::Undo);
        EXPECT_EQ(input->text(), QStringLiteral("x.10.1.2.3")) << "what is typed after is a step of its own";
    }
}

// A key as the window system reports it: pressed ('P') or released ('R'), or released to the
// window behind a box ('B', let go before the box had the keyboard), its time stamp, and whether Qt
// flagged it as the keyboard's repeat. In small letters, the same key as a screen reader's bridge
// hands it on, with no time stamp.
struct RawKey {
    char action;
    unsigned long time;
    bool flagged = false;
};

// A key held down on a control until a warning box opens, then on the box, then let go; then a new
// press (and release) that closes the box, and what the keyboard sends after that on the control.
struct BoxJourney {
    const char* what;
    const char* control;
    Qt::Key key;
    std::vector<RawKey> opening, inBox;
    Qt::Key closingKey;
    std::vector<RawKey> closing, after;
};

const BoxJourney kBoxJourneys[] = {
    // As X repeats a held key to a client that asks for presses alone (the library asks).
    {"Enter held, repeats as presses", "Edit1", Qt::Key_Return, {{'P', 1000}}, {{'P', 1500}, {'P', 1533}, {'R', 2000}},
     Qt::Key_Return, {{'P', 3000}}, {{'P', 3500}, {'P', 3533}, {'R', 4000}}},
    // As X repeats a held key by default: a release and a press with one time stamp.
    {"Enter held, repeats as releases and presses", "Edit1", Qt::Key_Return, {{'P', 1000}},
     {{'R', 1500}, {'P', 1500}, {'R', 1533}, {'P', 1533}, {'R', 2000}}, Qt::Key_Return, {{'P', 3000}},
     {{'R', 3500}, {'P', 3500}, {'R', 4000}}},
    {"Enter let go before the box had the keyboard", "Edit1", Qt::Key_Return, {{'P', 1000}}, {{'B', 1100}},
     Qt::Key_Return, {{'P', 3000}}, {{'R', 3100}}},
    {"Enter through a screen reader's bridge, let go before the box had the keyboard", "Edit1", Qt::Key_Return,
     {{'p', 0}}, {{'b', 0}}, Qt::Key_Return, {{'p', 0}}, {{'r', 0}}},
    {"Enter held, repeats flagged by Qt", "Edit1", Qt::Key_Return, {{'P', 1000}},
     {{'R', 1500, true}, {'P', 1500, true}, {'R', 2000}}, Qt::Key_Escape, {{'P', 3000}, {'R', 3050}}, {}},
    // Space acts when let go: the box opens on the release, and a repeat's press follows it.
    {"Space held on the convert button, repeats as releases and presses", "Button1", Qt::Key_Space,
     {{'P', 1000}, {'R', 1500}}, {{'P', 1500}, {'R', 1533}, {'P', 1533}, {'R', 2000}}, Qt::Key_Space,
     {{'P', 3000}, {'R', 3050}}, {}},
    {"Space held on the convert button, repeats as presses", "Button1", Qt::Key_Space,
     {{'P', 1000}, {'P', 1500}, {'P', 1533}, {'R', 2000}}, {}, Qt::Key_Return, {{'P', 3000}}, {{'R', 3050}}},
};

TEST_F(DesktopConventionsTest, APressThatOpensABoxNeitherClosesItNorActsAgainWhileHeld)
{
    Activate(window_);
    Find<QLineEdit>("Edit1")->setText(QStringLiteral("abc")); // the no-data warning, without a lookup
    const TMessageBoxSeam seam = Application->SetMessageBoxSeam({}); // the real box
    for (const BoxJourney& journey : kBoxJourneys) {
        SCOPED_TRACE(journey.what);
        QWidget* control = Find<QWidget>(journey.control);
        control->setFocus();
        const auto send = [control](QWidget* to, Qt::Key key, const std::vector<RawKey>& keys) {
            for (const RawKey& raw : keys) {
                if (!to) {
                    ADD_FAILURE() << "no widget has the keyboard";
                    return;
                }
                QWidget* widget = std::toupper(raw.action) == 'B' ? control : to;
                const QEvent::Type type = std::toupper(raw.action) == 'P' ? QEvent::KeyPress : QEvent::KeyRelease;
                if (std::islower(raw.action))
                    HandOnKey(widget, key, type);
                else
                    SendKey(widget, key, type, raw.time, {}, raw.flagged);
            }
        };
        int boxes = 0;
        bool openAfterTheHold = false;
        AnswerBoxes answer([&](QWidget* box) {
            if (++boxes > 1)
                return; // a second box: the helper closes it, failing the test
            send(QApplication::focusWidget(), journey.key, journey.inBox);
            openAfterTheHold = QApplication::activeModalWidget() == box;
            send(QApplication::focusWidget(), journey.closingKey, journey.closing);
        });
        send(control, journey.key, journey.opening);
        EXPECT_EQ(boxes, 1) << "one box for one press";
        EXPECT_TRUE(openAfterTheHold) << "the box waits for a new press after the held key is let go";
        send(control, journey.key, journey.after);
        EXPECT_EQ(boxes, 1) << "the press that closed the box, held, acts no more";
    }
    Application->SetMessageBoxSeam(seam);
}

TEST_F(DesktopConventionsTest, HeldKeyRunsOneCommandPerPress)
{
    Activate(window_);
    auto* input = Find<QLineEdit>("Edit1");
    auto* convert = Find<QPushButton>("Button1");
    input->setText(QStringLiteral("abc")); // the no-data warning, without a lookup
    // A key held down on a busy machine: X repeats it as releases and presses with one time stamp,
    // which Qt does not flag as repeats.
    const auto hold = [](QWidget* widget, Qt::Key key, unsigned long from) {
        SendKey(widget, key, QEvent::KeyPress, from);
        for (unsigned long time = from + 500; time < from + 1000; time += 33) {
            SendKey(widget, key, QEvent::KeyRelease, time);
            SendKey(widget, key, QEvent::KeyPress, time);
        }
        SendKey(widget, key, QEvent::KeyRelease, from + 1200);
    };
    hold(input, Qt::Key_Return, 1000);
    EXPECT_EQ(boxes_->boxes.size(), 1u) << "Enter in the input";
    convert->setFocus();
    hold(convert, Qt::Key_Return, 3000);
    EXPECT_EQ(boxes_->boxes.size(), 2u) << "Enter on the focused button";
    hold(convert, Qt::Key_Space, 5000);
    EXPECT_EQ(boxes_->boxes.size(), 3u) << "Space on the focused button";
}

TEST_F(DesktopConventionsTest, ArrowWhileAWarningWaitsForTheUser)
{
    std::vector<std::pair<TCursor, Qt::CursorShape>> seen;
    const TMessageBoxSeam recorder = Application->SetMessageBoxSeam([&](const TMessageBoxRequest&) {
        seen.emplace_back(Screen->Cursor(), ShownCursorShape());
        return IDOK;
    });
    Convert(u"abc");
    Application->SetMessageBoxSeam(recorder);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, crHourGlass) << "the box leaves the program's cursor as it is";
    EXPECT_EQ(seen[0].second, Qt::ArrowCursor) << "but the pointer shows the arrow over it";
    EXPECT_EQ(ShownCursorShape(), Qt::ArrowCursor);
}

TEST_F(DesktopConventionsTest, QtsOwnTextsAreJapaneseInTheWindowsFace)
{
    const std::unique_ptr<QMenu> menu(Find<QLineEdit>("Edit1")->createStandardContextMenu());
    QStringList texts; // each with its shortcut after a tab
    for (const QAction* action : menu->actions())
        texts.append(action->text().section(u'\t', 0, 0));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("貼り付け(&P)"))) << texts.join(u' ').toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("すべてを選択"))) << texts.join(u' ').toStdString();
    // Menus and boxes are written in the window's proportional gothic, in their own size.
    EXPECT_EQ(QFontInfo(menu->font()).family(), QFontInfo(window_->font()).family());
    QMessageBox box;
    EXPECT_EQ(QFontInfo(box.font()).family(), QStringLiteral("IPAPGothic"));
}

TEST_F(DesktopConventionsTest, WindowIsAnnouncedAsAWindowWithItsCaption)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8("Kelvarin  Vesk Ver 1.03    2011.5.29"));
}

} // namespace
