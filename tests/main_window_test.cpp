// The convert command, driven through the window's real controls.
#include "tests/support.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

class ConvertCommandTest : public MainWindowTest {
protected:
    void SetHostMode(bool on)
    {
        auto* box = Find<QCheckBox>("CheckBox1");
        if (box->isChecked() != on)
            box->click();
    }
    void Convert(const String& input)
    {
        Find<QLineEdit>("Edit1")->setText(Q(input));
        Click("Button1");
    }
    static Qt::CursorShape CursorShown()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::BitmapCursor;
    }
};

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
    EXPECT_EQ(CursorShown(), Qt::ArrowCursor);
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
    QTimer::singleShot(0, [&] { during = CursorShown(); });
    Convert(u"10.1.2.3");
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(Screen->Cursor(), crArrow);
    EXPECT_EQ(CursorShown(), Qt::ArrowCursor);

    Convert(u"10.1.2.4"); // unresolved: the warning box, then the arrow all the same
    EXPECT_EQ(boxes_->boxes.size(), 1u);
    EXPECT_EQ(CursorShown(), Qt::ArrowCursor);
}

} // namespace
