// Hostile input and hostile resolver answers: each ends in the report the program gives for it, and
// the window goes on working.
#include "lookup/lookup.h"
#include "tests/support/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <optional>

namespace {

class HostileTest : public MainWindowTest {
protected:
    void Convert(const String& input, bool hostMode)
    {
        SetHostMode(hostMode);
        // Pasted, as a user brings in odd text.
        QGuiApplication::clipboard()->setText(Q(input));
        auto* edit = Find<QLineEdit>("Edit1");
        edit->selectAll();
        edit->paste();
        Click("Button1");
    }
    String LastLine()
    {
        const std::vector<String> lines = LogLines();
        return lines.empty() ? String() : lines.back();
    }
    // The window still converts: the next lookup gives its usual answer.
    void ExpectStillWorking()
    {
        const std::size_t boxes = boxes_->boxes.size();
        Convert(u"10.1.2.3", false);
        EXPECT_EQ(Form1->Edit3->Text(), u"alpha.kelvarin.test");
        EXPECT_EQ(LastLine(), u"10.1.2.3  alpha.kelvarin.test");
        Convert(u"alpha.kelvarin.test", true);
        EXPECT_EQ(LastLine(), u"ip address : 10.1.2.3");
        EXPECT_EQ(boxes_->boxes.size(), boxes);
        EXPECT_EQ(Screen->Cursor(), crArrow);
    }
};

TEST_F(HostileTest, ReverseAnswersLongOddOrRefused)
{
    REQUIRE_TEST_RESOLVER();
    const String unresolved = W("解決できません");
    const std::pair<String, String> cases[] = {
        {u"10.0.99.1", FixtureName(99)},
        {u"10.0.100.1", FixtureName(100)},
        {u"10.0.250.1", FixtureName(250)},
        {u"10.0.253.1", FixtureName(253)},
        {u"10.66.0.1", unresolved}, // a control byte in the name: glibc refuses it
        {u"10.66.0.2", unresolved}, // markup characters
        {u"10.66.0.3", unresolved}, // a blank
        {u"10.66.0.4", unresolved}, // a line break
    };
    std::size_t failures = 0;
    for (const auto& [address, shown] : cases) {
        SCOPED_TRACE(Q(address).toStdString());
        Convert(address, false);
        EXPECT_EQ(Form1->Edit3->Text(), shown);
        EXPECT_EQ(LastLine(), address + u"  " + shown);
        failures += shown == unresolved;
        EXPECT_EQ(boxes_->boxes.size(), failures);
    }
    EXPECT_EQ(LogLines().size(), std::size(cases));
    ExpectStillWorking();
}

TEST_F(HostileTest, ForwardAnswersManyFailingOrSilent)
{
    REQUIRE_TEST_RESOLVER();
    Find<QCheckBox>("CheckBox1")->click(); // host-name mode, before the result field is set
    Form1->Edit3->SetText(u"untouched");
    const std::pair<String, String> cases[] = {
        {u"servfail.hostile.kelvarin.test", u"error : -3"}, // EAI_AGAIN
        {u"refused.hostile.kelvarin.test", u"error : -3"},
        {u"silent.hostile.kelvarin.test", u"error : -3"}, // after the resolver's one-second timeout
        {FixtureName(253), u"ip address : 10.0.253.1"},
        {FixtureName(254), u"error : -2"}, // longer than DNS carries: refused before any query
    };
    for (const auto& [name, line] : cases) {
        Convert(name, true);
        EXPECT_EQ(LastLine(), line) << Q(name).toStdString();
    }

    // 32 addresses do not fit a UDP answer; the resolver retries over TCP and the log shows the first
    // (the fixture answers them last first, and the resolver keeps that order).
    Convert(u"many.kelvarin.test", true);
    EXPECT_EQ(LastLine(), u"ip address : 10.32.0.32");

    EXPECT_EQ(Form1->Edit3->Text(), u"untouched");
    EXPECT_TRUE(boxes_->boxes.empty());
    ExpectStillWorking();
}

TEST_F(HostileTest, ServerThatStopsMidRun)
{
    REQUIRE_TEST_RESOLVER();
    {
        StoppedResolver stopped;
        Convert(u"alpha.kelvarin.test", true);
        EXPECT_EQ(LastLine(), u"error : -3");
        Convert(u"10.1.2.3", false);
        EXPECT_EQ(Form1->Edit3->Text(), W("解決できません"));
        EXPECT_EQ(LastLine(), W("10.1.2.3  解決できません"));
        EXPECT_EQ(boxes_->boxes.size(), 1u);
    }
    ExpectStillWorking();
}

TEST_F(HostileTest, NamesWithMarkupShowAsPlainText)
{
    REQUIRE_TEST_RESOLVER();
    const String name = u"<b>bold</b>&amp;<i>";
    Convert(u"10.77.0.1", false);
    EXPECT_EQ(Form1->Edit3->Text(), name);
    EXPECT_EQ(Find<QLineEdit>("Edit3")->displayText(), Q(name));
    EXPECT_EQ(LastLine(), u"10.77.0.1  " + name);
    // In the log's document the characters are text, not formatting.
    auto* log = Find<QPlainTextEdit>("Memo1");
    EXPECT_EQ(log->toPlainText(), Q(u"10.77.0.1  " + name + u"\n"));
    EXPECT_TRUE(log->document()->toHtml().contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;&amp;amp;&lt;i&gt;")));

    Convert(name, true);
    EXPECT_EQ(LastLine(), u"ip address : 10.77.0.1");
}

struct BadInput {
    const char* label;
    String text;
    std::optional<String> addressLine; // the log line in address mode; nullopt: the no-data warning
    String hostLine;                   // the log line in host-name mode
};

std::vector<BadInput> BadInputs()
{
    String pieces100 = u"1";
    for (int i = 1; i < 100; ++i)
        pieces100 += u".1";
    const String noName = u"error : -2"; // EAI_NONAME
    return {
        {"empty", u"", std::nullopt, noName},
        {"10000 digits", String(10000, u'1'), std::nullopt, noName},
        {"10000 letters and stops", String(5000, u'a') + String(5000, u'.'), std::nullopt, noName},
        {"11 pieces", u"1.1.1.1.1.1.1.1.1.1.1", std::nullopt, noName},
        {"100 pieces", pieces100, std::nullopt, noName},
        {"full-width digits", u"\uFF11\uFF10.1.2.3", std::nullopt, noName},
        {"full-width stops", u"10\uFF0E1\uFF0E2\uFF0E3", std::nullopt, noName},
        {"blanks before pieces", u" 10. 1. 2. 3", u" 10. 1. 2. 3  alpha.kelvarin.test", noName},
        {"blank after", u"10.1.2.3 ", std::nullopt, noName},
        {"tabs", u"\t10.1.2.3", std::nullopt, noName},
        {"ideographic blank", u"\u300010.1.2.3", std::nullopt, noName},
        {"lone high surrogate", String(u"10.1.2.") + char16_t(0xD800), std::nullopt, noName},
        {"lone low surrogate", String(1, char16_t(0xDC00)) + u"10.1.2.3", std::nullopt, noName},
        {"emoji", u"10.1.2.\U0001F600", std::nullopt, noName},
        // The resolver reads a name up to its first NUL byte.
        {"NUL", String(u"10.1.2.3\0junk", 13), std::nullopt, u"ip address : 10.1.2.3"},
        {"NUL in a name", String(u"alpha.kelvarin.test\0junk", 24), std::nullopt, u"ip address : 10.1.2.3"},
        {"right-to-left mark", u"\u200F10.1.2.3", std::nullopt, noName},
        // A one-line input keeps a pasted text up to its first line break.
        {"pasted lines", u"10.1.2.3\r\n10.1.2.4\r\n", u"10.1.2.3  alpha.kelvarin.test", u"ip address : 10.1.2.3"},
        {"hex and wrap", u"0x0A.257.$2.3", u"0x0A.257.$2.3  alpha.kelvarin.test", noName},
    };
}

TEST_F(HostileTest, BadInputInBothModes)
{
    REQUIRE_TEST_RESOLVER();
    for (const BadInput& input : BadInputs()) {
        SCOPED_TRACE(input.label);
        Form1->Memo1->Lines()->Clear();
        boxes_->boxes.clear();

        Convert(input.text, false);
        const String typed = Form1->Edit1->Text();
        if (input.addressLine) {
            EXPECT_EQ(LogLines(), std::vector<String>{*input.addressLine});
            EXPECT_TRUE(boxes_->boxes.empty());
        } else {
            EXPECT_TRUE(LogLines().empty());
            ASSERT_EQ(boxes_->boxes.size(), 1u);
            EXPECT_EQ(boxes_->boxes[0].Text, W("デ－タが入力されていません"));
        }

        Form1->Memo1->Lines()->Clear();
        boxes_->boxes.clear();
        Convert(input.text, true);
        EXPECT_EQ(LogLines(), std::vector<String>{input.hostLine});
        EXPECT_TRUE(boxes_->boxes.empty());
        EXPECT_EQ(Form1->Edit1->Text(), typed);
    }
    ExpectStillWorking();
}

} // namespace
