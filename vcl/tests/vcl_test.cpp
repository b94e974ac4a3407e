// The window library: conversions, the screen cursor, the event dispatch, modal boxes, the memo's
// lines and the check box's click event.
#include "vcl/tests/support.h"
#include "vcl/peers.h"
#include "vcl/qt/qt.h"
#include "vcl/xsettings.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <tuple>

namespace {

struct IntegerCase {
    const char16_t* text;
    std::optional<int> value; // nullopt: EConvertError
};

const IntegerCase kIntegerCases[] = {
    {u"0", 0},
    {u"123", 123},
    {u"   42", 42},
    {u"+5", 5},
    {u" -7", -7},
    {u"010", 10}, // a leading zero is decimal, not octal
    {u"00000000000000000001", 1},
    {u"2147483647", INT_MAX},
    {u"-2147483648", INT_MIN},
    {u"$7F", 127},
    {u"x7f", 127},
    {u"X7F", 127},
    {u"0x7f", 127},
    {u"0X7F", 127},
    {u" +$ff", 255},
    {u"-$10", -16},
    {u"-x10", -16},
    {u"$FFFFFFFF", -1}, // hexadecimal reads as a signed 32-bit integer
    {u"0x80000000", INT_MIN},
    {u"-0x80000000", INT_MIN},
    {u"0x0000000001", 1},
    {u"", std::nullopt},
    {u"   ", std::nullopt},
    {u"+", std::nullopt},
    {u"-", std::nullopt},
    {u"$", std::nullopt},
    {u"0x", std::nullopt},
    {u"x", std::nullopt},
    {u"- 1", std::nullopt}, // no blank between sign and digits
    {u"+-1", std::nullopt},
    {u"--1", std::nullopt},
    {u"1 ", std::nullopt}, // nothing after the digits
    {u"\t1", std::nullopt}, // only U+0020 is a blank
    {u"\u00A01", std::nullopt},
    {u"2147483648", std::nullopt},
    {u"-2147483649", std::nullopt},
    {u"9999999999999999999999", std::nullopt},
    {u"$100000000", std::nullopt},
    {u"0x1G", std::nullopt},
    {u"$-1", std::nullopt},
    {u"1.0", std::nullopt},
    {u"1e3", std::nullopt},
    {u"0b1", std::nullopt},
    {u"\uFF11", std::nullopt}, // full-width digit one
};

TEST(StrToInt, FollowsTheLibraryRules)
{
    for (const IntegerCase& c : kIntegerCases) {
        SCOPED_TRACE(Q(c.text).toStdString());
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value);
        } else {
            EXPECT_THROW(StrToInt(c.text), EConvertError);
        }
    }
}

TEST(StrToInt, MessageNamesTheText)
{
    try {
        StrToInt(u"abc");
        FAIL() << "no exception";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), u"'abc' is not a valid integer value");
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
}

TEST(IntToStr, FormatsSignedDecimal)
{
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(IntToStr(-2), u"-2");
    EXPECT_EQ(IntToStr(INT_MIN), u"-2147483648");
}

struct TextCase {
    String wide;
    AnsiString narrow;
};

TEST(TextConversion, WideAndNarrowAgree)
{
    const TextCase cases[] = {
        {u"", ""},
        {u"192.168.1.104", "192.168.1.104"},
        {u"ホスト検索中", "\xE3\x83\x9B\xE3\x82\xB9\xE3\x83\x88\xE6\xA4\x9C\xE7\xB4\xA2\xE4\xB8\xAD"},
        {u"\uFF0E", "\xEF\xBC\x8E"}, // the full-width stop has no 0x2E byte
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {String(u"a\0b", 3), AnsiString("a\0b", 3)},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(WideToAnsi(c.wide), c.narrow);
        EXPECT_EQ(AnsiToWide(c.narrow), c.wide);
    }
}

TEST(TextConversion, LoneSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(WideToAnsi(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(WideToAnsi(String(u"a") + char16_t(0xDC00) + u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(WideToAnsi(String{char16_t(0xDC00), char16_t(0xD800)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharacters)
{
    const std::pair<AnsiString, String> cases[] = {
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
        {"\xE3\x81", u"\uFFFD"},                 // cut short
        {"\xE3\x81" "a", u"\uFFFD" "a"},         // cut short by a plain byte
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xFF", u"\uFFFD"},
        {"\x80" "1", u"\uFFFD" "1"},
    };
    for (const auto& [narrow, wide] : cases)
        EXPECT_EQ(AnsiToWide(narrow), wide) << narrow;
}

// X desktop settings as a settings daemon writes them into its property, in either byte order:
// each setting its type (0 a number, 1 text, 2 a colour), name and, for text, value.
std::vector<char> XSettings(bool bigEndian, std::initializer_list<std::tuple<int, std::string, std::string>> settings)
{
    std::vector<char> bytes;
    const auto number = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            bytes.push_back(static_cast<char>(value >> shift & 0xff));
        }
    };
    const auto text = [&](const std::string& value) {
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.resize(bytes.size() + (4 - value.size() % 4) % 4);
    };
    number(bigEndian ? 1 : 0, 1);
    number(0, 3);
    number(7, 4); // the serial
    number(static_cast<std::uint32_t>(settings.size()), 4);
    for (const auto& [type, name, value] : settings) {
        number(static_cast<std::uint32_t>(type), 1);
        number(0, 1);
        number(static_cast<std::uint32_t>(name.size()), 2);
        text(name);
        number(3, 4); // the serial of its last change
        if (type == 0)
            number(400, 4);
        else if (type == 1) {
            number(static_cast<std::uint32_t>(value.size()), 4);
            text(value);
        } else {
            number(0xffffffff, 4); // red and green, then blue and alpha
            number(0, 4);
        }
    }
    return bytes;
}

TEST(XSettings, TheDesktopsThemeIsReadInEitherByteOrderAndNothingPastTheEnd)
{
    const auto read = [](const std::vector<char>& bytes) {
        return vcl::XSettingText(std::string_view(bytes.data(), bytes.size()), "Net/ThemeName");
    };
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "most significant byte first" : "least significant byte first");
        // Up to the theme, and then the setting after it.
        const std::vector<char> upToTheTheme = XSettings(bigEndian, {{0, "Net/DoubleClickTime", ""},
                                                                      {2, "Gtk/Color", ""},
                                                                      {1, "Net/ThemeNameFallback", "Adwaita"},
                                                                      {1, "Net/ThemeName", "HighContrast"}});
        const std::vector<char> gnome = XSettings(bigEndian, {{0, "Net/DoubleClickTime", ""},
                                                               {2, "Gtk/Color", ""},
                                                               {1, "Net/ThemeNameFallback", "Adwaita"},
                                                               {1, "Net/ThemeName", "HighContrast"},
                                                               {1, "Net/IconThemeName", "Adwaita"}});
        EXPECT_EQ(read(gnome), "HighContrast");
        EXPECT_EQ(read(XSettings(bigEndian, {{1, "Net/ThemeName", ""}})), "");
        EXPECT_EQ(read(XSettings(bigEndian, {{1, "Gtk/FontName", "Sans 10"}})), std::nullopt) << "not given";
        EXPECT_EQ(read(XSettings(bigEndian, {{0, "Net/ThemeName", ""}})), std::nullopt) << "a number";
        EXPECT_EQ(read(XSettings(bigEndian, {{3, "Gtk/Later", ""}, {1, "Net/ThemeName", "HighContrast"}})),
                  std::nullopt)
            << "after a setting of an unknown type, where the next one starts is unknown";
        // Every cut of the property short of the theme's whole value: nothing, and no byte read
        // past the cut (each cut is a block of its own, which AddressSanitizer guards).
        for (std::size_t size = 0; size < gnome.size(); ++size) {
            const std::vector<char> cut(gnome.begin(), gnome.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_EQ(read(cut).has_value(), size >= upToTheTheme.size()) << size;
        }
    }
    // Lengths that run past the end, up to the largest a field holds.
    std::vector<char> longName = XSettings(false, {{1, "Net/ThemeName", "HighContrast"}});
    longName[12 + 2] = longName[12 + 3] = '\xff';
    EXPECT_EQ(read(longName), std::nullopt);
    std::vector<char> longValue = XSettings(false, {{1, "Net/ThemeName", "HighContrast"}});
    std::fill_n(longValue.begin() + 12 + 4 + 16 + 4, 4, '\xff');
    EXPECT_EQ(read(longValue), std::nullopt);
    std::vector<char> moreThanGiven = XSettings(false, {{1, "Gtk/FontName", "Sans 10"}});
    moreThanGiven[8] = '\xff';
    EXPECT_EQ(read(moreThanGiven), std::nullopt);
    std::vector<char> noByteOrder = XSettings(false, {{1, "Net/ThemeName", "HighContrast"}});
    noByteOrder[0] = 2;
    EXPECT_EQ(read(noByteOrder), std::nullopt);
}

// The environment of a start, and the plan the library makes of it.
struct StartCase {
    const char* what;
    vcl::TStartEnvironment environment;
    std::vector<TWindowSystem> preferred;
    int displayDpi; // what the display names; -1: it must not be asked
    std::optional<vcl::TWaylandOutputs> outputs; // how a Wayland session shows them; none: not to be asked
    int xWidth;                                  // X's screen's width; -1: it must not be asked
    std::vector<vcl::TPlatform> platforms;
    bool qtScalingOff;
    int fontDpi;
    std::vector<TWindowSystem> missing = {};
};

using enum TWindowSystem;
using Tried = vcl::TPlatform;
constexpr vcl::TStartEnvironment kBothNamed{.XDisplayNamed = true, .WaylandDisplayNamed = true};
const StartCase kStartCases[] = {
    {"no display named", {}, {X11, Wayland}, -1, {}, -1, {Tried::NoDisplay}, true, 0},
    {"both named, nothing scaled: the program's order, X not asked", kBothNamed, {X11, Wayland}, -1, vcl::TWaylandOutputs{{1, 0, 1280}}, -1,
     {Tried::X11, Tried::Wayland, Tried::NoDisplay}, true, 0},
    {"both named, X's screen enlarged to a scale of 1.5 (GNOME's, KDE's scaling X)", kBothNamed, {X11, Wayland}, -1,
     vcl::TWaylandOutputs{{1.5, 0, 1680}}, 1680, {Tried::Wayland, Tried::X11, Tried::NoDisplay}, false, 0},
    {"both named, X's screen at 2 reduced to 1.5 (GNOME's scaling of X)", kBothNamed, {X11, Wayland}, -1,
     vcl::TWaylandOutputs{{1.5, 0, 1680}}, 3360, {Tried::Wayland, Tried::X11, Tried::NoDisplay}, false, 0},
    {"both named, X's screen enlarged to a scale of 2", kBothNamed, {X11, Wayland}, -1, vcl::TWaylandOutputs{{2, 0, 1260}}, 1260,
     {Tried::Wayland, Tried::X11, Tried::NoDisplay}, false, 0},
    {"both named, two outputs at 1.5 side by side, X's screen at their scale", kBothNamed, {X11, Wayland}, -1,
     vcl::TWaylandOutputs{{1.5, 1280, 2560}, {1.5, 0, 1280}}, 3840, {Tried::X11, Tried::Wayland, Tried::NoDisplay},
     true, 0},
    {"both named, X's screen at the outputs' 1.5 (KDE's X programs scaling themselves)", kBothNamed, {X11, Wayland},
     -1, vcl::TWaylandOutputs{{1.5, 0, 1680}}, 2520, {Tried::X11, Tried::Wayland, Tried::NoDisplay}, true, 0},
    {"both named, the logical width rounded to whole pixels", kBothNamed, {X11, Wayland}, -1, vcl::TWaylandOutputs{{1.25, 0, 2015}}, 2520,
     {Tried::X11, Tried::Wayland, Tried::NoDisplay}, true, 0},
    {"both named, X's screen unknown", kBothNamed, {X11, Wayland}, -1, vcl::TWaylandOutputs{{1.5, 0, 1680}}, 0,
     {Tried::X11, Tried::Wayland, Tried::NoDisplay}, true, 0},
    {"both named, outputs of different scales: X not asked", kBothNamed, {X11, Wayland}, -1, vcl::TWaylandOutputs{{1, 0, 1280}, {2, 1280, 3000}}, -1,
     {Tried::X11, Tried::Wayland, Tried::NoDisplay}, true, 0},
    {"both named, the outputs unknown", kBothNamed, {X11, Wayland}, -1, vcl::TWaylandOutputs{}, -1,
     {Tried::X11, Tried::Wayland, Tried::NoDisplay}, true, 0},
    {"both named, Wayland preferred", kBothNamed, {Wayland, X11}, -1, {}, -1,
     {Tried::Wayland, Tried::X11, Tried::NoDisplay}, false, 0},
    {"only Wayland named", {.WaylandDisplayNamed = true}, {X11, Wayland}, -1, {}, -1,
     {Tried::Wayland, Tried::NoDisplay}, false, 0},
    {"the user's platform", {.UserChosePlatform = true, .XDisplayNamed = true}, {X11}, -1, {}, -1,
     {Tried::UsersChoice, Tried::NoDisplay}, true, 0},
    {"the user's Wayland: Qt scales", {.UserChosePlatform = true, .UsersPlatformIsWayland = true}, {X11}, -1, {}, -1,
     {Tried::UsersChoice, Tried::NoDisplay}, false, 0},
    {"the user's own scaling stands", {.XDisplayNamed = true, .UserSetQtScaling = true, .ScaleFactor = 2}, {X11},
     -1, {}, -1, {Tried::X11, Tried::NoDisplay}, false, 0},
    {"a factor on X: the display's resolution times it", {.XDisplayNamed = true, .ScaleFactor = 2}, {X11}, 144, {}, -1,
     {Tried::X11, Tried::NoDisplay}, true, 288},
    {"a factor on X, a resolution of Qt's given", {.XDisplayNamed = true, .ScaleFactor = 1.5, .FontDpi = 120},
     {X11}, -1, {}, -1, {Tried::X11, Tried::NoDisplay}, true, 180},
    {"a factor on X, no resolution named: Qt's 96", {.XDisplayNamed = true, .ScaleFactor = 1.25}, {X11}, 0, {}, -1,
     {Tried::X11, Tried::NoDisplay}, true, 120},
    {"a factor on the user's X platform", {.UserChosePlatform = true, .UsersPlatformIsX = true, .ScaleFactor = 2},
     {Wayland}, 96, {}, -1, {Tried::UsersChoice, Tried::NoDisplay}, true, 192},
    {"a factor on Wayland stays Qt's", {.XDisplayNamed = true, .WaylandDisplayNamed = true, .ScaleFactor = 2},
     {Wayland, X11}, -1, {}, -1, {Tried::Wayland, Tried::X11, Tried::NoDisplay}, false, 0},
    {"X's screen enlarged, Wayland's platform missing: X with Qt's scaling off, outputs not asked",
     {.XDisplayNamed = true, .WaylandDisplayNamed = true, .WaylandPlatformMissing = true}, {X11, Wayland}, -1, {}, -1,
     {Tried::X11, Tried::NoDisplay}, true, 0, {Wayland}},
    {"Wayland preferred, its platform missing: X with Qt's scaling off",
     {.XDisplayNamed = true, .WaylandDisplayNamed = true, .WaylandPlatformMissing = true}, {Wayland, X11}, -1, {}, -1,
     {Tried::X11, Tried::NoDisplay}, true, 0, {Wayland}},
    {"only Wayland named, its platform missing: none tried", {.WaylandDisplayNamed = true, .WaylandPlatformMissing = true},
     {X11, Wayland}, -1, {}, -1, {Tried::NoDisplay}, true, 0, {Wayland}},
    {"X's platform missing: Wayland alone", {.XDisplayNamed = true, .WaylandDisplayNamed = true, .XPlatformMissing = true},
     {X11, Wayland}, -1, {}, -1, {Tried::Wayland, Tried::NoDisplay}, false, 0, {X11}},
    {"a platform missing for a display not named counts for nothing",
     {.XDisplayNamed = true, .WaylandPlatformMissing = true}, {X11, Wayland}, -1, {}, -1, {Tried::X11, Tried::NoDisplay},
     true, 0},
};

TEST(Start, PlatformsAndScalingFollowTheEnvironment)
{
    for (const StartCase& start : kStartCases) {
        SCOPED_TRACE(start.what);
        int dpiAsked = 0, outputsAsked = 0, xAsked = 0;
        const vcl::TStartPlan plan = vcl::PlanStart(
            start.environment, start.preferred,
            [&] {
                ++dpiAsked;
                return start.displayDpi;
            },
            [&] {
                ++outputsAsked;
                return start.outputs.value_or(vcl::TWaylandOutputs{});
            },
            [&] {
                ++xAsked;
                return start.xWidth;
            });
        EXPECT_EQ(plan.Platforms, start.platforms);
        EXPECT_EQ(plan.QtScalingOff, start.qtScalingOff);
        EXPECT_EQ(plan.FontDpi, start.fontDpi);
        EXPECT_EQ(plan.PlatformsMissing, start.missing);
        EXPECT_EQ(dpiAsked, start.displayDpi < 0 ? 0 : 1) << "the display's resolution asked only where needed";
        EXPECT_EQ(outputsAsked, start.outputs ? 1 : 0) << "the session's outputs asked only where needed";
        EXPECT_EQ(xAsked, start.xWidth < 0 ? 0 : 1) << "X's screen asked only where needed";
    }
}

TEST(ScreenCursor, IsOneValueNotAStack)
{
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(ShownCursorShape(), Qt::WaitCursor);
    Screen->SetCursor(crArrow);
    Screen->SetCursor(crHourGlass);
    Screen->SetCursor(crArrow);
    EXPECT_EQ(Screen->Cursor(), crArrow);
    EXPECT_EQ(ShownCursorShape(), Qt::ArrowCursor);
    // One entry on Qt's stack: a single restore empties it.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);

    Screen->SetCursor(crDefault);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScreenCursor, ArrowWhileABoxWaitsThenTheProgramsCursorAgain)
{
    std::vector<Qt::CursorShape> during;
    const TMessageBoxSeam previous = Application->SetMessageBoxSeam([&](const TMessageBoxRequest&) {
        during.push_back(ShownCursorShape());
        return IDOK;
    });
    Screen->SetCursor(crHourGlass);
    Application->MessageBox(u"text", u"caption");
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    EXPECT_EQ(ShownCursorShape(), Qt::WaitCursor);
    Screen->SetCursor(crDefault);
    Application->MessageBox(u"text", u"caption");
    EXPECT_EQ(ShownCursorShape(), Qt::BitmapCursor) << "each control's own cursor again";
    Application->SetMessageBoxSeam(previous);
    EXPECT_EQ(during, (std::vector<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor}));
}

// A bare form with a control of each kind, made as the program makes its window.
class LibraryForm : public TForm {
public:
    LibraryForm()
        : Button(new TButton(this)), Box(new TCheckBox(this)), Memo(new TMemo(this)), Edit(new TEdit(this)),
          Other(new TButton(this)), Caption(new TLabel(this))
    {
        SetName(u"LibraryForm");
        SetColor(clBtnFace);
        SetClientSize(300, 200);
        Button->SetName(u"Button");
        Button->SetBounds(100, 10, 80, 25);
        Button->SetCaption(u"変換");
        Box->SetName(u"Box");
        Memo->SetName(u"Memo");
        Edit->SetName(u"Edit");
        Other->SetName(u"Other");
        Other->SetDefault(true);
        Caption->SetName(u"Caption");
        Caption->SetBounds(8, 10, 80, 20);
        Caption->SetCaption(u"IPアドレス");
        Caption->SetColor(clYellow);
    }
    TButton* Button;
    TCheckBox* Box;
    TMemo* Memo;
    TEdit* Edit;
    TButton* Other; // the default button
    TLabel* Caption; // on a fixed background
};

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->CreateForm(form_);
        form_->Show();
        window_ = TopLevelWidget("LibraryForm");
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { delete form_; }
    // A second form of the program's, shown beside the main form.
    static std::unique_ptr<TForm> ShowSecondForm()
    {
        TForm* second = nullptr;
        Application->CreateForm(second);
        second->SetName(u"Second");
        second->Show();
        return std::unique_ptr<TForm>(second);
    }
    // Gives the check box its caption and the edit and the log room, for tests of their pixels.
    void LayOutForPixels()
    {
        form_->Box->SetBounds(8, 150, 97, 17);
        form_->Box->SetCaption(u"ＨＯＳＴ");
        form_->Edit->SetBounds(100, 50, 120, 23);
        form_->Memo->SetBounds(8, 80, 200, 60);
    }

    LibraryForm* form_ = nullptr;
    QWidget* window_ = nullptr;
    BoxRecorder boxes_;
};

TEST_F(LibraryTest, ARealBoxStandsOverTheFormTheUserIsInAndTellsItsTextWhereScreenReadersLookNoFurther)
{
    const std::unique_ptr<TForm> second = ShowSecondForm();
    QWidget* secondWindow = TopLevelWidget("Second");
    ASSERT_NE(secondWindow, nullptr);
    const TMessageBoxSeam seam = Application->SetMessageBoxSeam({});
    QWidget* parent = nullptr;
    QString description = QStringLiteral("(not asked)");
    AnswerBoxes answer([&](QWidget* box) {
        parent = box->parentWidget();
        description = box->accessibleDescription();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });

    // The form the user is in, the main one or not; over the main form where the user is in none
    // of the program's (a box opened while the program is in the background).
    Activate(secondWindow);
    Application->MessageBox(u"解決できませんでした", u"警告", MB_OK);
    EXPECT_EQ(parent, secondWindow) << "the window manager keeps the box over the form the user is in";
    {
        QWidget other;
        other.show();
        Activate(&other);
        Application->MessageBox(u"解決できませんでした", u"警告", MB_OK);
    }
    EXPECT_EQ(parent, window_) << "over the main form, where the user is in another program's window";
    Application->SetMessageBoxSeam(seam);

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    EXPECT_EQ(description, QString::fromUtf8("解決できませんでした"));
#else
    EXPECT_EQ(description, QString()) << "the screen readers of Qt 6.4's time would speak the text twice";
#endif
}

TEST_F(LibraryTest, ExceptionFromAHandlerIsShownAndGoesNoFurther)
{
    Application->SetTitle(u"Library");
    form_->Button->OnClick = [](TObject*) { throw EConvertError(u"<b>bad</b> value"); };
    QTest::mouseClick(FindIn<QPushButton>(window_, "Button"), Qt::LeftButton);
    form_->Button->OnClick = [](TObject*) { throw std::runtime_error("out of range"); };
    QTest::mouseClick(FindIn<QPushButton>(window_, "Button"), Qt::LeftButton);

    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0].Text, u"<b>bad</b> value");
    EXPECT_EQ(boxes_.boxes[0].Caption, u"Library");
    EXPECT_EQ(boxes_.boxes[0].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(boxes_.boxes[1].Text, u"out of range");
}

TEST(Dispatch, AnExceptionFromAHandlerRunWithoutAnApplicationGoesToTheProgramsOutput)
{
    TApplication* const application = std::exchange(Application, nullptr);
    ::testing::internal::CaptureStderr();
    vcl::Dispatch([] { throw EConvertError(u"'abc' is not a valid integer value"); });
    const std::string written = ::testing::internal::GetCapturedStderr();
    Application = application;
    EXPECT_EQ(written, "'abc' is not a valid integer value\n");
}

TEST_F(LibraryTest, CheckBoxClickFollowsEveryChangeOfState)
{
    int clicks = 0;
    TObject* sender = nullptr;
    form_->Box->OnClick = [&](TObject* s) {
        ++clicks;
        sender = s;
    };
    QTest::mouseClick(FindIn<QCheckBox>(window_, "Box"), Qt::LeftButton);
    EXPECT_TRUE(form_->Box->Checked());
    form_->Box->SetChecked(false);
    form_->Box->SetChecked(false); // no change, no event
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sender, form_->Box);
}

// A key as the window system reports it: 'P' pressed, 'R' released; the time stamp in
// milliseconds; '*' where Qt flagged it as the keyboard's auto-repeat.
struct RawKey {
    char action;
    unsigned long time;
    bool flagged = false;
};

struct KeySequence {
    const char* what;
    std::vector<RawKey> keys;
    // The button's clicks after each key: Space acts when the user lets go, Enter when they press.
    const char* spaceClicks;
    const char* enterClicks;
};

const KeySequence kKeySequences[] = {
    {"a tap", {{'P', 100}, {'R', 180}}, "01", "11"},
    {"a double press", {{'P', 100}, {'R', 150}, {'P', 300}, {'R', 350}}, "0112", "1122"},
    // X repeats a held key as a release and a press with one time stamp.
    {"held, the repeats flagged by Qt",
     {{'P', 100}, {'R', 600, true}, {'P', 600, true}, {'R', 633, true}, {'P', 633, true}, {'R', 900}},
     "000001", "111111"},
    // Qt flags a repeat only where it has read the press by the time it hands on the release.
    {"held on a busy machine, no repeat flagged",
     {{'P', 100}, {'R', 600}, {'P', 600}, {'R', 633}, {'P', 633}, {'R', 666}, {'P', 666}, {'R', 900}},
     "01111111", "11111111"},
    {"held on a busy machine, some repeats flagged",
     {{'P', 100}, {'R', 600, true}, {'P', 600, true}, {'R', 633}, {'P', 633}, {'R', 666, true}, {'P', 666, true},
      {'R', 900}},
     "00011111", "11111111"},
    {"held, each repeat's press before its release",
     {{'P', 100}, {'P', 600}, {'R', 600}, {'P', 633}, {'R', 633}, {'R', 900}}, "000001", "111111"},
    // As the platform repeats a key, and X where asked to (the library asks).
    {"held, repeats as presses only", {{'P', 100}, {'P', 600}, {'P', 633}, {'R', 900}}, "0001", "1111"},
    {"held, repeats as presses only, let go in the millisecond of the last repeat",
     {{'P', 100}, {'P', 600}, {'P', 633}, {'P', 666}, {'R', 666}}, "00001", "11111"},
    {"held after a tap of one time stamp, no repeat flagged",
     {{'P', 100}, {'R', 100}, {'P', 200}, {'R', 700}, {'P', 700}, {'R', 900}}, "011222", "112222"},
    // Events made by a program carry no time stamp, nor do those a screen reader's bridge hands on.
    {"two taps without time stamps", {{'P', 0}, {'R', 0}, {'P', 0}, {'R', 0}}, "0112", "1122"},
    {"held, repeats as presses only, without time stamps", {{'P', 0}, {'P', 0}, {'P', 0}, {'R', 0}}, "0001", "1111"},
};

// Enter pressed in a box that closed on the press: its release went to the box's window, gone
// with it, and the window after the box takes the key for held. What comes next, as a key code
// (R Enter, 0 a key without a code, S Shift), pressed or released, with its time stamp; and how
// each is classified: P a press, r a repeat, R a release, u unpaired.
struct HeldFromABoxCase {
    const char* what;
    std::vector<std::tuple<char, char, unsigned long>> keys;
    const char* strokes;
};

const HeldFromABoxCase kHeldFromABoxCases[] = {
    {"still held, then let go: nothing", {{'R', 'P', 700}, {'R', 'P', 733}, {'R', 'R', 800}}, "rru"},
    {"taps of one time stamp each: the first lets the key go",
     {{'R', 'P', 5000}, {'R', 'R', 5000}, {'R', 'P', 6000}, {'R', 'R', 6000}}, "ruPR"},
    {"typing first: a key pressed after it no longer repeats",
     {{'0', 'P', 4000}, {'0', 'R', 4000}, {'R', 'P', 5000}, {'R', 'R', 5000}}, "PuPR"},
    {"a modifier does not stop the repeat", {{'S', 'P', 650}, {'R', 'P', 700}, {'R', 'R', 900}}, "Pru"},
};

// Keys as Qt names them, and the library's codes for them: the platform's virtual-key codes.
TEST(KeyCodes, EveryKeyOfTheKeyboardHasThePlatformsCode)
{
    struct KeyCase {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        TKey code;
    };
    const KeyCase cases[] = {
        {Qt::Key_A, {}, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_0, {}, '0'},
        {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
        {Qt::Key_F1, {}, VK_F1},
        {Qt::Key_F12, {}, VK_F1 + 11},
        {Qt::Key_Return, {}, VK_RETURN},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Tab, {}, VK_TAB},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_Backspace, {}, VK_BACK},
        {Qt::Key_Delete, {}, VK_DELETE},
        {Qt::Key_Home, {}, VK_HOME},
        {Qt::Key_End, Qt::KeypadModifier, VK_END}, // the keypad's, Num Lock off
        {Qt::Key_Left, {}, VK_LEFT},
        {Qt::Key_PageDown, {}, VK_NEXT},
        {Qt::Key_Escape, {}, VK_ESCAPE},
        {Qt::Key_Space, {}, VK_SPACE},
        {Qt::Key_Menu, {}, VK_APPS},
        {Qt::Key_Period, {}, VK_OEM_PERIOD},
        {Qt::Key_Period, Qt::KeypadModifier, VK_DECIMAL},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_Question, Qt::ShiftModifier, VK_OEM_2},
        {Qt::Key_yen, {}, VK_OEM_5},
        {Qt::Key_Henkan, {}, VK_CONVERT},
        {Qt::Key_Muhenkan, {}, VK_NONCONVERT},
        {Qt::Key_Zenkaku_Hankaku, {}, VK_KANJI},
        {Qt::Key_Hiragana_Katakana, {}, VK_KANA},
        {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
        {Qt::Key_AltGr, {}, VK_MENU},
        {Qt::Key_Super_L, {}, VK_LWIN},
        {Qt::Key_unknown, {}, 0},
        {Qt::Key_MediaPlay, {}, 0},
    };
    for (const KeyCase& key : cases) {
        const QKeyEvent event(QEvent::KeyPress, key.qtKey, key.modifiers);
        EXPECT_EQ(vcl::KeyMessageOf(&event).Key, key.code) << QKeySequence(key.qtKey).toString().toStdString();
    }
}

TEST(KeyStrokes, AKeyHeldFromABoxIsLetGoByATapOrAnotherKey)
{
    using vcl::TStroke;
    const auto code = [](char key) -> TKey { return key == 'R' ? VK_RETURN : key == 'S' ? VK_SHIFT : 0; };
    for (const HeldFromABoxCase& sequence : kHeldFromABoxCases) {
        SCOPED_TRACE(sequence.what);
        vcl::TKeyStrokes box;
        ASSERT_EQ(box.Classify({.Key = VK_RETURN, .Pressed = true, .Time = 100}), TStroke::Press);
        vcl::TKeyStrokes form = box.HandedOn();
        std::string strokes;
        for (const auto& [key, action, time] : sequence.keys) {
            const TStroke stroke = form.Classify({.Key = code(key), .Pressed = action == 'P', .Time = time});
            strokes += stroke == TStroke::Press ? 'P' : stroke == TStroke::Repeat ? 'r' : stroke == TStroke::Release ? 'R' : 'u';
        }
        EXPECT_EQ(strokes, sequence.strokes);
    }
}

TEST(KeyStrokes, WhereRepeatsComeAsPressesAloneAPressOfAKeyThatIsUpIsTheUsers)
{
    // As on X once it has agreed to repeat as the platform does. The user's own taps may follow a
    // release in its millisecond (remote desktops and test tools send them so), and Qt flags a
    // release and a press of one time stamp as a repeat.
    const KeySequence sequences[] = {
        {"held, then tapped in the millisecond it was let go",
         {{'P', 100}, {'P', 600}, {'P', 633}, {'R', 900}, {'P', 900}, {'R', 900}}, "000112", "111122"},
        {"two taps of one time stamp, flagged by Qt", {{'P', 100}, {'R', 100, true}, {'P', 100, true}, {'R', 100}},
         "0112", "1122"},
        {"held, let go in the millisecond of its first repeat", {{'P', 100}, {'P', 600}, {'R', 600}}, "001", "111"},
    };
    using vcl::TStroke;
    for (const KeySequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        vcl::TKeyStrokes keys;
        keys.SetRepeatsAsPressesAlone(true);
        std::string spaceClicks, enterClicks;
        int pushes = 0, presses = 0;
        for (const RawKey& raw : sequence.keys) {
            const TStroke stroke = keys.Classify(
                {.Key = VK_SPACE, .Pressed = raw.action == 'P', .Time = raw.time, .RepeatFlag = raw.flagged});
            pushes += stroke == TStroke::Release;
            presses += stroke == TStroke::Press;
            spaceClicks += static_cast<char>('0' + pushes);
            enterClicks += static_cast<char>('0' + presses);
        }
        EXPECT_EQ(spaceClicks, sequence.spaceClicks) << "Space acts when let go";
        EXPECT_EQ(enterClicks, sequence.enterClicks) << "Enter acts when pressed";
    }
}

TEST(KeyStrokes, AKeyWhosePressWentToAnInputMethodRepeatsThereAndNowhereElse)
{
    // What the window system reports ('P', 'R', with the key's code and time stamp), the input
    // method composing or committing ('i'), and what reaches a control after the input method ('p',
    // 'r', with the window system's code where it has one), classified: p a press, r a repeat, R a
    // release that ends a press, u unpaired.
    const struct {
        const char* what;
        std::vector<std::tuple<char, unsigned, unsigned long>> keys;
        const char* strokes;
    } cases[] = {
        {"Enter held to commit a composition, its repeats handed on",
         {{'P', 36, 100}, {'P', 36, 600}, {'p', 36, 600}, {'P', 36, 633}, {'p', 36, 633}, {'R', 36, 900}, {'r', 36, 900},
          {'P', 36, 1000}, {'p', 36, 1000}},
         "rrup"},
        {"a tap, the input method slower than the keyboard's repeat",
         {{'P', 36, 100}, {'P', 36, 140}, {'p', 36, 100}, {'p', 36, 140}, {'R', 36, 150}, {'r', 36, 150}}, "prR"},
        {"a press that comes only through a screen reader's bridge, without a time stamp",
         {{'P', 36, 100}, {'P', 36, 600}, {'p', 36, 0}, {'r', 36, 0}}, "pR"},
        {"Enter held to commit a composition, its repeats handed on without time stamps (fcitx5)",
         {{'P', 36, 100}, {'i', 36, 0}, {'P', 36, 600}, {'p', 36, 0}, {'P', 36, 633}, {'p', 36, 0}, {'R', 36, 900},
          {'r', 36, 0}, {'P', 36, 1000}, {'p', 36, 0}},
         "rrup"},
        {"Enter held with nothing composed, handed on without time stamps, the input method acting",
         {{'P', 36, 100}, {'p', 36, 0}, {'i', 36, 0}, {'P', 36, 600}, {'p', 36, 0}, {'R', 36, 900}, {'r', 36, 0}},
         "prR"},
        {"a press without a time stamp or a code, though a key the input method may have had repeats",
         {{'P', 36, 100}, {'i', 36, 0}, {'P', 36, 600}, {'p', 0, 0}}, "p"},
        {"typed while Enter is held for the input method", {{'P', 36, 100}, {'P', 38, 200}, {'p', 38, 200}}, "p"},
        {"Enter held to commit, its repeats handed on once it is let go (ibus, slower than the keyboard)",
         {{'P', 36, 100}, {'P', 36, 600}, {'P', 36, 633}, {'R', 36, 900}, {'p', 36, 600}, {'p', 36, 633}, {'r', 36, 900},
          {'P', 36, 1000}, {'p', 36, 1000}},
         "rrup"},
        {"Enter held to commit, its repeats handed on once it is let go (fcitx5, slower than the keyboard)",
         {{'P', 36, 100}, {'i', 36, 0}, {'P', 36, 600}, {'P', 36, 633}, {'R', 36, 900}, {'p', 36, 0}, {'p', 36, 0},
          {'r', 36, 0}, {'P', 36, 1000}, {'p', 36, 0}},
         "rrup"},
        {"Enter held to commit, pressed again before its repeats are handed on (fcitx5)",
         {{'P', 36, 100}, {'i', 36, 0}, {'P', 36, 600}, {'R', 36, 900}, {'P', 36, 1000}, {'R', 36, 1050}, {'p', 36, 0},
          {'r', 36, 0}, {'p', 36, 0}, {'r', 36, 0}},
         "rupR"},
        {"Enter held to commit, then held again with nothing composed (fcitx5)",
         {{'P', 36, 100}, {'i', 36, 0}, {'P', 36, 600}, {'p', 36, 0}, {'R', 36, 900}, {'r', 36, 0}, {'P', 36, 1000},
          {'p', 36, 0}, {'P', 36, 1600}, {'p', 36, 0}, {'R', 36, 1700}, {'r', 36, 0}},
         "ruprR"},
    };
    using vcl::TStroke;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vcl::TKeysDown down;
        vcl::TKeyStrokes keys;
        keys.SetRepeatsAsPressesAlone(true);
        keys.FollowKeysDown(&down);
        std::string strokes;
        for (const auto& [action, code, time] : c.keys) {
            if (action == 'P' || action == 'R') {
                down.Report(code, action == 'P', time);
                continue;
            }
            if (action == 'i') {
                keys.InputMethodActed();
                continue;
            }
            const TStroke stroke = keys.Classify(
                {.Key = code == 0 || code == 36 ? VK_RETURN : TKey('A'), .Pressed = action == 'p', .Time = time, .Code = code});
            strokes += stroke == TStroke::Press ? 'p' : stroke == TStroke::Repeat ? 'r' : stroke == TStroke::Release ? 'R' : 'u';
        }
        EXPECT_EQ(strokes, c.strokes);
    }
}

class KeyTest : public LibraryTest {
protected:
    static void Send(QWidget* widget, Qt::Key key, const RawKey& raw, Qt::KeyboardModifiers modifiers = {})
    {
        SendKey(widget, key, raw.action == 'P' ? QEvent::KeyPress : QEvent::KeyRelease, raw.time, modifiers, raw.flagged);
    }
    // Sends the keys and returns the clicks counted after each.
    static std::string Clicks(QWidget* widget, Qt::Key key, const std::vector<RawKey>& keys, const int& clicks)
    {
        std::string seen;
        for (const RawKey& raw : keys) {
            Send(widget, key, raw);
            seen += static_cast<char>('0' + clicks);
        }
        return seen;
    }
    void Count(TButton* button, int& clicks) { button->OnClick = [&clicks](TObject*) { ++clicks; }; }
    template <class Widget = QWidget>
    Widget* Find(const char* name) { return FindIn<Widget>(window_, name); }
};

TEST_F(KeyTest, OneActionPerPressHoweverTheKeyboardRepeats)
{
    for (const KeySequence& sequence : kKeySequences) {
        SCOPED_TRACE(sequence.what);
        int clicks = 0, toggles = 0, defaults = 0;
        Count(form_->Button, clicks);
        Count(form_->Other, defaults);
        form_->Box->OnClick = [&toggles](TObject*) { ++toggles; };
        // Each sequence on a window that has just come to the front, as after a switch of windows.
        vcl::Fronts::Deactivated(*form_);

        EXPECT_EQ(Clicks(Find("Button"), Qt::Key_Space, sequence.keys, clicks), sequence.spaceClicks) << "Space on a button";
        EXPECT_EQ(Clicks(Find("Box"), Qt::Key_Space, sequence.keys, toggles), sequence.spaceClicks) << "Space on a check box";
        clicks = 0;
        EXPECT_EQ(Clicks(Find("Button"), Qt::Key_Return, sequence.keys, clicks), sequence.enterClicks) << "Enter on a button";
        EXPECT_EQ(Clicks(Find("Edit"), Qt::Key_Return, sequence.keys, defaults), sequence.enterClicks) << "Enter in an edit";
        EXPECT_EQ(Find<QAbstractButton>("Button")->isDown(), false);
    }
}

TEST_F(KeyTest, ModifiersAsOnThePlatform)
{
    int clicks = 0, defaults = 0;
    Count(form_->Button, clicks);
    Count(form_->Other, defaults);
    unsigned long time = 1000;
    const auto tap = [&](const char* name, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        Send(Find(name), key, {'P', time += 100}, modifiers);
        Send(Find(name), key, {'R', time += 50}, modifiers);
    };
    tap("Button", Qt::Key_Space, Qt::ShiftModifier);
    tap("Button", Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2) << "Shift or Ctrl with Space still push a button";
    tap("Button", Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(clicks, 2) << "Alt+Space is the window's menu";
    tap("Edit", Qt::Key_Return, Qt::ControlModifier);
    tap("Edit", Qt::Key_Return, Qt::ShiftModifier);
    tap("Button", Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(clicks + defaults, 2) << "Enter with a modifier is no dialog key";
    tap("Edit", Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(defaults, 1) << "Enter on the keypad is Enter";
}

TEST_F(KeyTest, TheFormKeepsOneDefaultButton)
{
    int clicks = 0, defaults = 0;
    Count(form_->Button, clicks);
    Count(form_->Other, defaults);
    unsigned long time = 1000;
    const auto enterInTheEdit = [&] {
        Send(Find("Edit"), Qt::Key_Return, {'P', time += 100});
        Send(Find("Edit"), Qt::Key_Return, {'R', time += 50});
    };
    EXPECT_EQ(form_->DefaultControl(), form_->Other);
    enterInTheEdit();
    EXPECT_EQ(defaults, 1);

    form_->Button->SetDefault(true);
    EXPECT_TRUE(form_->Button->Default());
    EXPECT_FALSE(form_->Other->Default()) << "one default button on a form";
    EXPECT_TRUE(Find<QPushButton>("Button")->isDefault());
    EXPECT_FALSE(Find<QPushButton>("Other")->isDefault());
    enterInTheEdit();
    EXPECT_EQ(clicks, 1);

    form_->Other->SetDefault(false); // not the default: changes nothing
    EXPECT_EQ(form_->DefaultControl(), form_->Button);
    delete form_->Button;
    form_->Button = nullptr;
    EXPECT_EQ(form_->DefaultControl(), nullptr) << "a default button destroyed is no longer the form's";
    enterInTheEdit();
    EXPECT_EQ(defaults, 1);
}

TEST_F(KeyTest, KeysTheControlDoesNotTakeAreTheWidgets)
{
    Activate(window_);
    auto* edit = Find<QLineEdit>("Edit");
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "a1.");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
}

TEST_F(KeyTest, SpaceHeldWhileTheFocusMovesActsNowhere)
{
    int clicks = 0;
    Count(form_->Button, clicks);
    Activate(window_);
    auto* button = Find<QAbstractButton>("Button");
    button->setFocus();
    Send(button, Qt::Key_Space, {'P', 100});
    EXPECT_TRUE(button->isDown()) << "pushed while the key is down";
    Find("Edit")->setFocus();
    EXPECT_FALSE(button->isDown());
    Send(Find("Edit"), Qt::Key_Space, {'R', 200});
    Send(button, Qt::Key_Space, {'R', 210});
    EXPECT_EQ(clicks, 0);

    // A key let go while another window had the keyboard: its release never came here. The next
    // press is a new one.
    button->setFocus();
    Send(button, Qt::Key_Space, {'P', 300});
    {
        QWidget other;
        other.show();
        Activate(&other);
    }
    Activate(window_);
    ASSERT_TRUE(button->hasFocus());
    Send(button, Qt::Key_Space, {'P', 500});
    Send(button, Qt::Key_Space, {'R', 550});
    EXPECT_EQ(clicks, 1);
}

// A desktop colour scheme as Qt's palette has it: the window's and buttons' faces and their texts.
struct Scheme {
    const char* name;
    QRgb face, text;
    // The caption's text on yellow: the scheme's own where it reads, else black.
    QRgb caption;
};

const Scheme kSchemes[] = {
    {"light", 0xefefef, 0x000000, 0x000000},
    {"light, blue text", 0xf0f0f0, 0x1a237e, 0x1a237e},
    {"Breeze Dark", 0x292c30, 0xfcfcfc, 0x000000},
    {"Adwaita-dark", 0x353535, 0xeeeeec, 0x000000},
    {"high contrast, white on black", 0x000000, 0xffffff, 0x000000},
    {"high contrast, yellow on black", 0x000000, 0xffff00, 0x000000},
    {"high contrast, black on white", 0xffffff, 0x000000, 0x000000},
    {"light again", 0xefefef, 0x202020, 0x202020},
};

// The colours of an image, with how many pixels show each.
std::map<QRgb, int> Colours(const QImage& image)
{
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++colours[image.pixel(x, y) & 0xffffff];
    return colours;
}

// A pixel's colour as the library writes colours.
TColor ColourOf(QRgb pixel)
{
    return static_cast<TColor>(qBlue(pixel) << 16 | qGreen(pixel) << 8 | qRed(pixel));
}

// Makes `scheme` the desktop's, as Qt's palette has it, and lets every window follow it.
void ApplyScheme(const Scheme& scheme)
{
    QPalette palette(QColor::fromRgb(scheme.face), QColor::fromRgb(scheme.face));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, QColor::fromRgb(scheme.text));
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents(); // Qt posts the change to each window
}

TEST_F(LibraryTest, TextOnAFixedBackgroundReadsInEveryColourScheme)
{
    const QPalette desktop = QApplication::palette();
    auto* caption = FindIn<QWidget>(window_, "Caption");
    auto* button = FindIn<QWidget>(window_, "Button");
    ASSERT_NE(caption, nullptr);
    // Text drawn without antialiasing, so that its pixels show its colour unmixed.
    for (QWidget* widget : {caption, button}) {
        QFont font = widget->font();
        font.setStyleStrategy(QFont::NoAntialias);
        widget->setFont(font);
    }
    for (const Scheme& scheme : kSchemes) {
        SCOPED_TRACE(scheme.name);
        ApplyScheme(scheme);

        const auto colours = Colours(caption->grab().toImage());
        ASSERT_FALSE(colours.empty());
        const QRgb background = std::max_element(colours.begin(), colours.end(),
                                                 [](auto& a, auto& b) { return a.second < b.second; })->first;
        EXPECT_EQ(background, 0xffff00u) << "the caption's background stays yellow";
        EXPECT_TRUE(colours.contains(scheme.caption)) << "text drawn in " << std::hex << scheme.caption;
        double best = 1;
        for (const auto& [colour, count] : colours)
            best = std::max(best, ContrastRatio(ColourOf(colour), clYellow));
        EXPECT_GE(best, kReadableContrast) << "the text's contrast with the yellow";

        // Everything else follows the scheme: the form's face, a button's text.
        const QImage form = window_->grab().toImage();
        EXPECT_EQ(form.pixel(form.width() - 2, form.height() - 2) & 0xffffff, scheme.face) << "the form's face";
        EXPECT_TRUE(Colours(button->grab().toImage()).contains(scheme.text)) << "the button's text";
    }
    QApplication::setPalette(desktop);
}

TEST_F(LibraryTest, SelectedTextReadsInEveryColourScheme)
{
    const QPalette desktop = QApplication::palette();
    struct Selection {
        const char* scheme;
        QRgb highlight, text;
        bool kept; // the scheme's own highlight reads already
    };
    const Selection selections[] = {
        {"Qt's light", 0x308cc6, 0xffffff, false},
        {"Adwaita-dark", 0x15539e, 0xffffff, true},
        {"a light highlight under dark text", 0x9fc6ff, 0x000000, true},
        {"a dim highlight under dark text", 0x3b5b8f, 0x000000, false},
        {"high contrast, black on yellow", 0xffff00, 0x000000, true},
        {"Qt's light, high contrast asked for", 0x308cc6, 0xffffff, false},
        {"a highlight that reads at 4.5:1 only, high contrast asked for", 0x2a7ab0, 0xffffff, false},
    };
    for (const Selection& selection : selections) {
        SCOPED_TRACE(selection.scheme);
        const bool high = std::string_view(selection.scheme).ends_with("high contrast asked for");
        if (high)
            qputenv("GTK_THEME", "HighContrast");
        QPalette palette = desktop;
        palette.setColor(QPalette::Highlight, QColor::fromRgb(selection.highlight));
        palette.setColor(QPalette::HighlightedText, QColor::fromRgb(selection.text));
        QApplication::setPalette(palette);
        QCoreApplication::sendPostedEvents();
        for (const char* name : {"Edit", "Memo"}) {
            const QPalette shown = FindIn<QWidget>(window_, name)->palette();
            EXPECT_GE(ContrastRatio(ColourOf(shown.color(QPalette::Highlight).rgb()), ColourOf(shown.color(QPalette::HighlightedText).rgb())),
                      high ? kHighContrast : kReadableContrast) << name;
            EXPECT_EQ(shown.color(QPalette::Highlight) == QColor::fromRgb(selection.highlight), selection.kept) << name;
        }
        qunsetenv("GTK_THEME");
    }
    QApplication::setPalette(desktop);
}

TEST_F(LibraryTest, SelectedTextReadsWhereASchemeGivesEditsColoursOfTheirOwn)
{
    // As Qt's GTK theme does from Qt 6.8: edits get GTK's entry colours, apart from the window's
    // (GTK's HighContrast: white on #1B6ACB for an entry, 5.4:1). Asked for high contrast, the
    // edit's own selection reads at 7:1, whatever the window's reads at.
    qputenv("GTK_THEME", "HighContrast");
    const QPalette desktop = QApplication::palette();
    QPalette window = desktop;
    window.setColor(QPalette::Highlight, QColor::fromRgb(0x0b3a75));
    window.setColor(QPalette::HighlightedText, Qt::white);
    QPalette edits = desktop;
    edits.setColor(QPalette::Highlight, QColor::fromRgb(0x1b6acb));
    edits.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(window);
    QApplication::setPalette(edits, "QLineEdit");
    QCoreApplication::sendPostedEvents();
    const QPalette shown = FindIn<QWidget>(window_, "Edit")->palette();
    EXPECT_GE(ContrastRatio(ColourOf(shown.color(QPalette::Highlight).rgb()),
                            ColourOf(shown.color(QPalette::HighlightedText).rgb())),
              kHighContrast);
    qunsetenv("GTK_THEME");
    QApplication::setPalette(desktop, "QLineEdit");
    QApplication::setPalette(desktop);
}

TEST_F(LibraryTest, TheFocusShowsOnEveryControlInEveryColourScheme)
{
    const QPalette desktop = QApplication::palette();
    LayOutForPixels();
    Activate(window_);
    auto* edit = FindIn<QWidget>(window_, "Edit");
    for (const Scheme& scheme : kSchemes) {
        SCOPED_TRACE(scheme.name);
        ApplyScheme(scheme);
        // The default button ("Other") among them: its frame alone must not be all the focus shows.
        for (const char* name : {"Button", "Other", "Box", "Edit", "Memo"}) {
            SCOPED_TRACE(name);
            auto* control = FindIn<QWidget>(window_, name);
            (control == edit ? FindIn<QWidget>(window_, "Memo") : edit)->setFocus(Qt::TabFocusReason);
            const QImage before = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            const QImage after = control->grab().toImage();
            int changed = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    changed += ContrastRatio(ColourOf(before.pixel(x, y)), ColourOf(after.pixel(x, y))) >= kBoundaryContrast;
            EXPECT_GE(changed, control->width() + control->height()) << "half the perimeter's worth of pixels, at 3:1";
        }
    }
    QApplication::setPalette(desktop);
}

// How many pixels of the ring `rect` draws in `image` (its outermost pixels) stand out from
// `around` at 3:1, out of how many it has.
std::pair<int, int> RingAgainst(const QImage& image, const QRect& rect, QRgb around)
{
    int standing = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (x == rect.left() || x == rect.right() || y == rect.top() || y == rect.bottom()) {
                ++all;
                standing += ContrastRatio(ColourOf(image.pixel(x, y)), ColourOf(around)) >= kBoundaryContrast;
            }
    return {standing, all};
}

// Nine in ten of the pixels of the edge of each of a window's button, edit, log and check box's
// square stand out from `face` at 3:1.
void ExpectBoundariesStandOut(QWidget* window, QRgb face)
{
    for (const char* name : {"Button", "Edit", "Memo", "Box"}) {
        SCOPED_TRACE(name);
        auto* control = FindIn<QWidget>(window, name);
        QRect ring = control->rect();
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            QStyleOptionButton option;
            option.initFrom(box);
            ring = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        }
        const auto [standing, all] = RingAgainst(control->grab().toImage(), ring, face);
        EXPECT_GT(all, 0) << "an edge to measure";
        EXPECT_GE(standing * 10, all * 9) << standing << " of " << all << " pixels of its edge at 3:1";
    }
}

TEST_F(LibraryTest, BoundariesReadInEveryColourScheme)
{
    const QPalette desktop = QApplication::palette();
    LayOutForPixels();
    for (const Scheme& scheme : kSchemes) {
        SCOPED_TRACE(scheme.name);
        ApplyScheme(scheme);
        ExpectBoundariesStandOut(window_, scheme.face);
    }
    QApplication::setPalette(desktop);
}

TEST_F(LibraryTest, BoundariesReadOnTheFormsFaceWhereTheSchemesWindowIsAnother)
{
    // KDE's Breeze Dark: buttons' face #31363B, windows' #2A2E32. The form's face is the buttons'
    // (the platform's dialog face), and that is what the controls' boundaries stand on.
    const QPalette desktop = QApplication::palette();
    LayOutForPixels();
    QPalette palette(QColor::fromRgb(0x31363b), QColor::fromRgb(0x2a2e32));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, QColor::fromRgb(0xfcfcfc));
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents();
    const QImage form = window_->grab().toImage();
    const QRgb face = form.pixel(form.width() - 2, form.height() - 2) & 0xffffff;
    ASSERT_EQ(face, 0x31363bu) << "the form's face is the buttons'";
    ExpectBoundariesStandOut(window_, face);
    QApplication::setPalette(desktop);
}

TEST_F(LibraryTest, ADrawnTitleBarFollowsTheFrameAndKeepsTheClientArea)
{
    // Where the window system draws no frames (Wayland without the compositor's), the library's
    // bar takes the window's top, inside an edge of its own; the client area, and the controls in
    // it, keep their places.
    form_->Button->SetBounds(100, 10, 80, 25);
    const TRect client = vcl::PeerOf<vcl::FormPeer>(*form_).Bounds();
    const auto closeBoxes = [this] { return window_->findChildren<QWidget*>(QStringLiteral("CloseBox")).size(); };
    for (const bool closeBox : {true, false, true}) {
        SCOPED_TRACE(closeBox ? "with its close box" : "without");
        vcl::PeerOf<vcl::FormPeer>(*form_).SetFrame({.CloseBox = closeBox,
                                .MinimizeBox = false,
                                .MaximizeBox = false,
                                .DrawnBar = vcl::DrawnTitleBar(closeBox)});
        EXPECT_EQ(window_->findChildren<QWidget*>(QStringLiteral("TitleBar")).size(), 1);
        EXPECT_EQ(closeBoxes(), closeBox ? 1 : 0) << "a window framed anew keeps its bar, its close box as asked";
        const TRect now = vcl::PeerOf<vcl::FormPeer>(*form_).Bounds();
        EXPECT_EQ(std::pair(now.Width, now.Height), std::pair(client.Width, client.Height));
        const TRect button = vcl::Fronts::Peer(*form_->Button).Bounds();
        EXPECT_EQ(std::pair(button.Left, button.Top), std::pair(100, 10)) << "in client coordinates, below the bar";
        EXPECT_GT(vcl::Fronts::Peer(*form_->Button).Widget()->y(), 10) << "in the window, below the bar";
        EXPECT_GT(vcl::Fronts::Peer(*form_->Button).Widget()->x(), 100) << "in the window, inside its edge";
        // The window's edge stands out at 3:1 from its face all round, as the desktop's frames do.
        const QImage image = window_->grab().toImage();
        const TColor face = vcl::FromQColor(image.pixelColor(image.width() / 2, image.height() - 4));
        int plain = 0;
        for (int x = 0; x < image.width(); ++x)
            for (const int y : {0, image.height() - 1})
                plain += ContrastRatio(vcl::FromQColor(image.pixelColor(x, y)), face) < kBoundaryContrast;
        for (int y = 0; y < image.height(); ++y)
            for (const int x : {0, image.width() - 1})
                plain += ContrastRatio(vcl::FromQColor(image.pixelColor(x, y)), face) < kBoundaryContrast;
        EXPECT_EQ(plain, 0) << "pixels of the window's edge that do not stand out from its face";
    }
    // The close box's cross in the title's colour, as the design has it, active or not.
    Activate(window_);
    for (const TColor title : {TColor(0x0000FF), TColor(0x00AA00)}) {
        vcl::TTitleBar design = vcl::DrawnTitleBar(true);
        design.Title = title;
        vcl::PeerOf<vcl::FormPeer>(*form_).SetFrame({.CloseBox = true, .MinimizeBox = false, .MaximizeBox = false, .DrawnBar = design});
        auto* closeBox = FindIn(window_, "CloseBox");
        const QImage cross = closeBox->grab().toImage();
        // Where its strokes cross, nearly whole (its edges are smoothed).
        EXPECT_LT(ContrastRatio(vcl::FromQColor(cross.pixelColor(cross.width() / 2, cross.height() / 2)), title), 1.1);
    }
}

TEST_F(LibraryTest, AFormOpensWhereAskedWhereItFitsElseMovedTheLeastIntoTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(300, 200);
    const int right = area.right() + 1 - size.width(), bottom = area.bottom() + 1 - size.height();
    const struct {
        const char* what;
        QPoint asked, opened;
    } cases[] = {
        {"inside", {228, 159}, {228, 159}},
        {"past the right edge", {right + 50, 159}, {right, 159}},
        {"past the bottom edge", {228, bottom + 1}, {228, bottom}},
        {"past both", {area.right(), area.bottom()}, {right, bottom}},
        {"above and left of the area", {area.left() - 40, area.top() - 1}, {area.left(), area.top()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm* form = nullptr;
        Application->CreateForm(form);
        const std::unique_ptr<TForm> owned(form);
        form->SetName(u"Placed");
        form->SetClientSize(size.width(), size.height());
        form->SetPosition(c.asked.x(), c.asked.y());
        form->Show();
        // Qt's offscreen platform has no frames, and a device pixel ratio of 1 here.
        EXPECT_EQ(TopLevelWidget("Placed")->pos(), c.opened);
    }
}

TEST_F(LibraryTest, AFormClosesWhenAsked)
{
    const std::unique_ptr<TForm> second = ShowSecondForm();
    QWidget* window = TopLevelWidget("Second");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->close()) << "the close request accepted";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Application->MainForm(), form_) << "a form that is not the main form closes alone";
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(LibraryTest, ABlockingCallLeavesTheWindowAnsweringAndACloseRequestWaitsForTheCommand)
{
    const std::unique_ptr<TForm> second = ShowSecondForm();
    QWidget* secondWindow = TopLevelWidget("Second");
    ASSERT_NE(secondWindow, nullptr);
    Activate(window_);
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    edit->setFocus();
    edit->clear();

    // A command that blocks, while the user types and closes the other window; a timer, as the
    // window system's own events, must be handled meanwhile, or the call never returns.
    std::atomic<bool> answered = false;
    bool answeredDuringTheCall = false, withBox = false, openAfterTheBox = false;
    QString typedWhileBlocked = QStringLiteral("?");
    form_->Other->OnClick = [&](TObject*) {
        answered = false;
        QueueTyping(edit, QStringLiteral("ab"));
        if (withBox)
            QueueCloseRequest(secondWindow);
        QTimer::singleShot(0, [&] { answered = true; });
        Application->RunBlocking([&] {
            for (int i = 0; i < 500 && !answered; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        answeredDuringTheCall = answered;
        typedWhileBlocked = edit->text();
        if (!withBox)
            return;
        // A real box: what waited comes to the windows it blocks, the close request among it.
        const TMessageBoxSeam seam = Application->SetMessageBoxSeam({});
        AnswerBoxes answer([](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); });
        Application->MessageBox(u"after the call", u"box");
        Application->SetMessageBoxSeam(seam);
        openAfterTheBox = secondWindow->isVisible();
    };
    // Enter in the edit: the default button's command, the focus left in the edit.
    auto enter = [&, time = 1000ul]() mutable {
        SendKey(edit, Qt::Key_Return, QEvent::KeyPress, time += 100);
        SendKey(edit, Qt::Key_Return, QEvent::KeyRelease, time += 50);
        QCoreApplication::processEvents();
    };
    enter();
    EXPECT_TRUE(answeredDuringTheCall) << "the loop went on while the call blocked";
    EXPECT_EQ(typedWhileBlocked, QString()) << "the user's keys wait for the call";
    EXPECT_EQ(edit->text(), QStringLiteral("ab")) << "and are handled after it, in order";

    withBox = true;
    enter();
    EXPECT_TRUE(openAfterTheBox) << "a close request waits for the command's end, its box closed";
    EXPECT_FALSE(secondWindow->isVisible()) << "and is carried out then";

    form_->Button->OnClick = [](TObject*) { Application->RunBlocking([] { throw EConvertError(u"raised"); }); };
    boxes_.boxes.clear();
    QTest::mouseClick(FindIn<QPushButton>(window_, "Button"), Qt::LeftButton);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].Text, u"raised") << "what the call raised, raised where it was made";
}

TEST_F(LibraryTest, ABlockingCallNeverFreezesTheWindow)
{
    // A timer stands for the window system's events; a call waits until it has ticked (five
    // seconds at most) and says whether it did.
    std::atomic<int> ticks = 0;
    QTimer timer;
    timer.callOnTimeout([&] { ++ticks; });
    timer.start(1);
    const auto waitForTicks = [&](std::function<bool()> done) {
        const int from = ticks;
        for (int i = 0; i < 500 && ticks < from + 3 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ticks >= from + 3;
    };

    // A call made while another waits, from a timer handled meanwhile.
    std::atomic<bool> nestedReturned = false;
    bool nestedAnswered = false;
    QTimer::singleShot(0, [&] {
        Application->RunBlocking([&] { nestedAnswered = waitForTicks([] { return false; }); });
        nestedReturned = true;
    });
    Application->RunBlocking([&] { waitForTicks([&] { return nestedReturned.load(); }); });
    EXPECT_TRUE(nestedReturned);
    EXPECT_TRUE(nestedAnswered) << "the window answered through a call made while another waited";

    std::future<void> raised = vcl::Fronts::Peer(*Application)->RunOnWorker([] { throw 42; });
    EXPECT_THROW(raised.get(), int) << "what the library's thread raised comes back to the caller";

    EXPECT_EXIT(
        {
            Application->Terminate();
            bool answered = false;
            Application->RunBlocking([&] { answered = waitForTicks([] { return false; }); });
            ExitTestProgram(answered ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << "the window answers through a call made once the application has been told to end";
}

TEST_F(LibraryTest, KeysTypedWhileACallBlockedGoToTheBoxItOpens)
{
    Activate(window_);
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    edit->setFocus();
    form_->Edit->SetText(u"10.1.2.3");
    edit->end(false);
    int commands = 0;
    bool closedByTheKeys = false;
    form_->Other->OnClick = [&](TObject*) {
        ++commands;
        // Typed while the call blocks, in the form's window: a letter, BackSpace, then Enter.
        QueueTyping(edit, QStringLiteral("x"));
        QueueKey(edit, Qt::Key_Backspace);
        QueueKey(edit, Qt::Key_Return, QStringLiteral("\r"));
        Application->RunBlocking([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
        // A real box, which only those keys close; should they be lost, a timer closes it.
        const TMessageBoxSeam seam = Application->SetMessageBoxSeam({});
        closedByTheKeys = true;
        QTimer::singleShot(3000, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                closedByTheKeys = false;
                box->close();
            }
        });
        Application->MessageBox(u"after the call", u"box");
        Application->SetMessageBoxSeam(seam);
    };
    SendKey(edit, Qt::Key_Return, QEvent::KeyPress, 1000);
    SendKey(edit, Qt::Key_Return, QEvent::KeyRelease, 1050);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closedByTheKeys) << "the Enter typed during the call closed its box";
    EXPECT_EQ(commands, 1) << "and is the box's: no command again";
    EXPECT_EQ(edit->text(), QStringLiteral("10.1.2.3")) << "the box's keys never reach the edit";
}

// A paste or a drop into an edit that holds "abc", with part of it selected.
struct PasteCase {
    const char* what;
    int selectionStart, selectionLength; // the caret at the selection's end
    char way; // 'C' the clipboard, 'S' X's selection, 'D' a drop at 1 from elsewhere, 'M' moved within
    const char16_t* text;
    bool readOnly;
    bool library;         // whether the library pasted it (else the widget pastes as its own)
    const char* result;   // the edit's text; "abc" again after one undo
    const char* selected; // what is selected after it
};

const PasteCase kPasteCases[] = {
    {"one line, at the caret", 1, 0, 'C', u"xy", false, true, "axybc", ""},
    {"lines: the first, at the caret", 1, 0, 'C', u"12\r\n34", false, true, "a12bc", ""},
    {"lines over a selection", 0, 2, 'C', u"12\n3", false, true, "12c", ""},
    {"X's selection: the edit's own selection goes, at the caret", 1, 2, 'S', u"9\n", false, true, "abc9", ""},
    {"read-only: nothing", 1, 0, 'C', u"12\n34", true, false, "abc", ""},
    {"a drop: its first line where dropped, selected", 0, 3, 'D', u"xy\nz", false, true, "axybc", "xy"},
    {"a drop of one line", 2, 0, 'D', u"xy", false, true, "axybc", "xy"},
    {"a drop on a read-only edit: the widget's", 1, 0, 'D', u"xy", true, false, "abc", ""},
    {"text moved within the edit: the widget's", 1, 0, 'M', u"xy", false, false, "abc", ""},
};

TEST_F(LibraryTest, AnEditTakesTheFirstLineOfAPasteOrADropAsOneUndoStep)
{
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    for (const PasteCase& paste : kPasteCases) {
        SCOPED_TRACE(paste.what);
        form_->Edit->SetReadOnly(paste.readOnly);
        form_->Edit->SetText(u"abc");
        edit->setSelection(paste.selectionStart, paste.selectionLength);
        const bool library = paste.way == 'D' || paste.way == 'M'
                                 ? vcl::Fronts::TextDropped(*form_->Edit, paste.text, 1, paste.way == 'M')
                                 : vcl::Fronts::PasteRequested(*form_->Edit, paste.text, paste.way == 'S');
        EXPECT_EQ(library, paste.library);
        EXPECT_EQ(edit->text(), QString::fromUtf8(paste.result));
        EXPECT_EQ(edit->selectedText(), QString::fromUtf8(paste.selected));
        edit->undo();
        EXPECT_EQ(edit->text(), QStringLiteral("abc")) << "one undo step";
    }
    form_->Edit->SetReadOnly(false);
}

TEST_F(LibraryTest, APasteKeepsWhatFitsTheEdit)
{
    Activate(window_);
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    // Pasted by Ctrl+V at the end of an address, or over three of its characters.
    const std::pair<int, bool> pastes[] = {{5, false}, {32767, false}, {32768, false}, {40000, false}, {100001, true}};
    for (const auto& [length, overSelection] : pastes) {
        SCOPED_TRACE(length);
        form_->Edit->SetText(u"192.168.1.104");
        edit->setFocus();
        if (overSelection)
            edit->setSelection(4, 3);
        else
            edit->end(false);
        QGuiApplication::clipboard()->setText(QString(length, QLatin1Char('7')));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        const int kept = overSelection ? 10 : 13;
        EXPECT_EQ(edit->text().size(), std::min(edit->maxLength(), kept + length)) << "what fits, never nothing";
        EXPECT_TRUE(edit->text().startsWith(QStringLiteral("192."))) << "the address kept before it";
    }
    // The platform's other key that pastes.
    form_->Edit->SetText(u"192.168.1.104");
    edit->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("\n5"));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("192.168.1.104")) << "the first line of the paste, empty";
    QGuiApplication::clipboard()->setText(QStringLiteral("5\n6"));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("192.168.1.1045"));
}

TEST_F(LibraryTest, AFaceNotInstalledIsShownInOneThatIs)
{
    const String installed = W(QFontDatabase::families().value(0));
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(Application->InstalledFace(installed), installed);
    EXPECT_EQ(Application->InstalledFace(u"No Such Face"), u"No Such Face") << "no stand-in: Qt's own choice";
    // The platform's Japanese faces stand for an installed Japanese face (the build installs one).
    const String gothic = Application->InstalledFace(u"ＭＳ Ｐゴシック");
    EXPECT_NE(gothic, u"ＭＳ Ｐゴシック");
    EXPECT_TRUE(QFontDatabase::hasFamily(Q(gothic)));
    EXPECT_TRUE(QFontDatabase::writingSystems(Q(gothic)).contains(QFontDatabase::Japanese));
    form_->Font()->SetName(u"ＭＳ Ｐゴシック");
    EXPECT_EQ(window_->font().family(), Q(gothic)) << "the form's font";
    // A program's own stand-ins, tried in its order; for a face the library names, in place of its.
    Application->SetStandInFaces(u"No Such Face", {u"Nor This One", installed});
    EXPECT_EQ(Application->InstalledFace(u"No Such Face"), installed);
    Application->SetStandInFaces(u"ＭＳ Ｐゴシック", {u"Nor This One", installed});
    EXPECT_EQ(Application->InstalledFace(u"ＭＳ Ｐゴシック"), installed);
    Application->SetStandInFaces(u"No Such Face", {});
    Application->SetStandInFaces(u"ＭＳ Ｐゴシック", {gothic});
}

TEST_F(LibraryTest, TaskBarNamesTheWindowByTheApplicationsTitle)
{
    const String title = Application->Title();
    Application->SetTitle(u"Library");
    EXPECT_EQ(window_->windowIconText(), QStringLiteral("Library"));
    Application->SetTitle(title);
}

TEST_F(LibraryTest, MemoLinesCountEvenEmptyOnes)
{
    TStrings* lines = form_->Memo->Lines();
    EXPECT_EQ(lines->Count(), 0);
    lines->Add(u"");
    lines->Add(u"second");
    lines->Add(u"<i>third</i>");
    ASSERT_EQ(lines->Count(), 3);
    EXPECT_EQ(lines->Strings(0), u"");
    EXPECT_EQ(lines->Strings(1), u"second");
    EXPECT_EQ(lines->Strings(2), u"<i>third</i>");
    EXPECT_THROW(lines->Strings(3), Exception);
    lines->Clear();
    EXPECT_EQ(lines->Count(), 0);
}

TEST_F(LibraryTest, MemoShowsTheNewestLine)
{
    form_->Memo->SetBounds(0, 0, 200, 60);
    for (int i = 0; i < 50; ++i)
        form_->Memo->Lines()->Add(u"line " + IntToStr(i));
    auto* memo = FindIn<QPlainTextEdit>(window_, "Memo");
    EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
}

// Words as the platform's edits have them: runs between blanks and line ends. The text, with '|'
// where the caret is (or the pointer, for a double click), and what each gives, with '[' and ']'
// around what a double click selects and '|' where Ctrl+Right and Ctrl+Left go.
struct WordCase {
    const char* text;
    const char* word;
    const char* next;
    const char* previous;
};

const WordCase kWordCases[] = {
    {"10.1.2.3  alpha.li|brary.local", "10.1.2.3  [alpha.library.local]", "10.1.2.3  alpha.library.local|",
     "10.1.2.3  |alpha.library.local"},
    {"|192.168.1.104", "[192.168.1.104]", "192.168.1.104|", "|192.168.1.104"},
    {"192.168.1.104|", "[192.168.1.104]", "192.168.1.104|", "|192.168.1.104"},
    {"10.1.2.3| alpha", "[10.1.2.3] alpha", "10.1.2.3 |alpha", "|10.1.2.3 alpha"},
    {"10.1.2.3 | alpha", "10.1.2.3[  ]alpha", "10.1.2.3  |alpha", "|10.1.2.3  alpha"},
    {"ip address : |10.1.2.3", "ip address : [10.1.2.3]", "ip address : 10.1.2.3|", "ip address |: 10.1.2.3"},
    {"one|\ntwo three", "[one]\ntwo three", "one\n|two three", "|one\ntwo three"},
    {"one\n|two three", "one\n[two] three", "one\ntwo |three", "one|\ntwo three"},
    {"one  |\ntwo", "one[  ]\ntwo", "one  \n|two", "|one  \ntwo"},
    {"|", "", "|", "|"},
    {"ＨＯＳＴ名 www.e|xample.com", "ＨＯＳＴ名 [www.example.com]", "ＨＯＳＴ名 www.example.com|", "ＨＯＳＴ名 |www.example.com"},
};

// The edge round a window the library frames, with the window's face inside it, against whatever
// lies behind: every grey and the primaries, as a box's window shows them (its text's shades, its
// fields, all of them dimmed by GNOME while the box is open) or a desktop does (0x00BBGGRR).
TEST(FrameEdge, TheEdgeOrTheFaceStandsOutFromEveryColourBehind)
{
    struct Case {
        const char* scheme;
        TColor face;
        bool possible;
    };
    std::vector<TColor> behind = {0x0000FF, 0x00FF00, 0xFF0000, 0x7F3F1F};
    for (TColor grey = 0; grey <= 0xFF; ++grey)
        behind.push_back(grey * 0x010101);
    for (const Case& c : {Case{"GNOME's light", 0xF4F5F6, true}, Case{"Fusion's light", 0xEFEFEF, true},
                          Case{"dark", 0x353535, true}, Case{"a grey face: the edge as far from it as there is", 0x808080, false}}) {
        SCOPED_TRACE(c.scheme);
        const TColor edge = vcl::FrameEdge(c.face);
        EXPECT_GE(ContrastRatio(edge, c.face), kBoundaryContrast);
        for (const TColor shown : behind) {
            if (c.possible) {
                EXPECT_GE(std::max(ContrastRatio(edge, shown), ContrastRatio(c.face, shown)), kBoundaryContrast)
                    << std::hex << shown;
            }
        }
        if (!c.possible) {
            EXPECT_TRUE(edge == clBlack || edge == clWhite) << std::hex << edge;
        }
    }
}

TEST(Words, RunsBetweenBlanksAndLineEnds)
{
    for (const WordCase& c : kWordCases) {
        SCOPED_TRACE(c.text);
        String text = W(c.text);
        const auto bar = text.find(u'|');
        text.erase(bar, 1);
        const int at = static_cast<int>(bar);
        const auto marked = [&](std::vector<std::pair<int, char16_t>> marks) {
            String shown = text;
            std::sort(marks.begin(), marks.end(), [](auto a, auto b) { return a.first > b.first; });
            for (const auto& [position, mark] : marks)
                shown.insert(static_cast<std::size_t>(position), 1, mark);
            return Q(shown).toStdString();
        };
        const auto [start, end] = TCustomEdit::WordAt(text, at);
        EXPECT_EQ(start == end ? Q(text).toStdString() : marked({{start, u'['}, {end, u']'}}),
                  Q(W(c.word).empty() ? text : W(c.word)).toStdString()) << "double click";
        EXPECT_EQ(marked({{TCustomEdit::NextWordStart(text, at), u'|'}}), c.next) << "Ctrl+Right";
        EXPECT_EQ(marked({{TCustomEdit::PreviousWordStart(text, at), u'|'}}), c.previous) << "Ctrl+Left";
    }
}

// A double click as a widget receives it from the window system: a press and its release, the second
// press as a double click, and its release.
void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

TEST_F(LibraryTest, ADoubleClickSelectsTheWordAndADragExtendsByWords)
{
    LayOutForPixels();
    form_->Edit->SetBounds(10, 50, 280, 23);
    form_->Memo->SetBounds(8, 80, 280, 60);
    const String line = u"10.1.2.3  alpha.library.local";
    form_->Edit->SetText(line);
    form_->Memo->Lines()->Add(line);
    form_->Memo->Lines()->Add(u"192.168.1.104  sample.library.local");
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    auto* memo = FindIn<QPlainTextEdit>(window_, "Memo");
    // Where the character at `offset` is drawn, in the widget that takes its mouse.
    const auto editPoint = [&](int offset) {
        const QRect at = QAccessible::queryAccessibleInterface(edit)->textInterface()->characterRect(offset);
        return edit->mapFromGlobal(at.center());
    };
    const auto memoPoint = [&](int offset) {
        QTextCursor cursor(memo->document());
        cursor.setPosition(offset);
        const QRect caret = memo->cursorRect(cursor);
        return QPoint(caret.x() + 3, caret.center().y());
    };
    const auto selected = [](const QString& text) { return text.toStdString(); };
    struct Field {
        const char* what;
        QWidget* mouse;
        std::function<QPoint(int)> point;
        std::function<QString()> selection;
    };
    const Field fields[] = {
        {"the edit", edit, editPoint, [&] { return edit->selectedText(); }},
        {"the memo", memo->viewport(), memoPoint, [&] { return memo->textCursor().selectedText(); }},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.what);
        Activate(window_);
        QTest::mouseDClick(field.mouse, Qt::LeftButton, {}, field.point(12));
        EXPECT_EQ(selected(field.selection()), "alpha.library.local");
        QTest::mouseDClick(field.mouse, Qt::LeftButton, {}, field.point(3));
        EXPECT_EQ(selected(field.selection()), "10.1.2.3");
        QTest::mouseClick(field.mouse, Qt::LeftButton, {}, field.point(3));
        EXPECT_EQ(selected(field.selection()), "10.1.2.3  alpha.library.local") << "a third click: the line";
        // Again on what is selected, and within a selection: the word, each time.
        for (int i = 0; i < 2; ++i) {
            DoubleClick(field.mouse, field.point(12));
            EXPECT_EQ(selected(field.selection()), "alpha.library.local") << "a double click on the selected word";
        }
        QTest::mouseClick(field.mouse, Qt::LeftButton, {}, field.point(0));
        QTest::mouseClick(field.mouse, Qt::LeftButton, Qt::ShiftModifier, field.point(20));
        DoubleClick(field.mouse, field.point(3));
        EXPECT_EQ(selected(field.selection()), "10.1.2.3") << "a double click inside the selection";
        // Held after the double click and dragged: word by word, either way.
        QTest::mousePress(field.mouse, Qt::LeftButton, {}, field.point(12));
        QTest::mouseDClick(field.mouse, Qt::LeftButton, {}, field.point(12));
        QMouseEvent drag(QEvent::MouseMove, field.point(2), field.mouse->mapToGlobal(field.point(2)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(field.mouse, &drag);
        EXPECT_EQ(selected(field.selection()), "10.1.2.3  alpha.library.local") << "dragged back a word";
        QTest::mouseRelease(field.mouse, Qt::LeftButton, {}, field.point(2));
    }
    // Held after a third click and dragged: line by line, either way.
    const QPoint second = memoPoint(40);
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, second);
    QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, second);
    QMouseEvent up(QEvent::MouseMove, memoPoint(3), memo->viewport()->mapToGlobal(memoPoint(3)), Qt::NoButton,
                   Qt::LeftButton, {});
    QApplication::sendEvent(memo->viewport(), &up);
    EXPECT_EQ(selected(memo->textCursor().selectedText()),
              "10.1.2.3  alpha.library.local\u2029192.168.1.104  sample.library.local")
        << "dragged up a line from the line triple clicked";
    QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, memoPoint(3));
    if (QGuiApplication::clipboard()->supportsSelection()) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection).toStdString(), "10.1.2.3  alpha.library.local");
    }
}

TEST_F(LibraryTest, CtrlArrowsMoveByTheWordsOfTheEditAndTheMemo)
{
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    auto* memo = FindIn<QPlainTextEdit>(window_, "Memo");
    form_->Edit->SetText(u"ip address : 10.1.2.3");
    form_->Memo->Lines()->Add(u"10.1.2.3  alpha.library.local");
    form_->Memo->Lines()->Add(u"ip address : 10.1.2.3");
    Activate(window_);
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(edit->cursorPosition(), 3);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText().toStdString(), "address : ");
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText().toStdString(), "address : 10.1.2.3");
    QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(edit->cursorPosition(), 13);
    EXPECT_FALSE(edit->hasSelectedText());

    memo->setFocus();
    memo->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(memo->textCursor().position(), 29) << "at the end of the first line";
    QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(memo->textCursor().position(), 30) << "at the start of the next";
    QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo->textCursor().selectedText().toStdString(), "ip ");
}

TEST_F(LibraryTest, CtrlBackSpaceAndCtrlDeleteDeleteTheWordsCtrlArrowsPassOver)
{
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    struct Deletion {
        const char* what;
        int caret, anchor; // the selection before (anchor == caret: none)
        Qt::Key key;
        const char* left;
        int caretAfter;
    };
    const Deletion deletions[] = {
        {"back from a name's end: the whole name", 29, 29, Qt::Key_Backspace, "10.1.2.3  ", 10},
        {"back from an address's end: the whole address, not its last piece", 8, 8, Qt::Key_Backspace,
         "  alpha.library.local", 0},
        {"back from inside the blanks: the word before them and them", 9, 9, Qt::Key_Backspace, " alpha.library.local", 0},
        {"forward from the start: the address and the blanks after it", 0, 0, Qt::Key_Delete, "alpha.library.local", 0},
        {"forward from inside a name: the rest of it", 16, 16, Qt::Key_Delete, "10.1.2.3  alpha.", 16},
        {"a selection: it alone", 10, 16, Qt::Key_Backspace, "10.1.2.3  library.local", 10},
        {"at the start, back: nothing", 0, 0, Qt::Key_Backspace, "10.1.2.3  alpha.library.local", 0},
    };
    Activate(window_);
    edit->setFocus();
    for (const Deletion& deletion : deletions) {
        SCOPED_TRACE(deletion.what);
        form_->Edit->SetText(u"10.1.2.3  alpha.library.local");
        edit->setSelection(deletion.anchor, deletion.caret - deletion.anchor);
        ASSERT_EQ(edit->cursorPosition(), deletion.caret);
        QTest::keyClick(edit, deletion.key, Qt::ControlModifier);
        EXPECT_EQ(edit->text().toStdString(), deletion.left);
        EXPECT_EQ(edit->cursorPosition(), deletion.caretAfter);
    }
    form_->Edit->SetText(u"10.1.2.3  alpha.library.local");
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    edit->undo();
    EXPECT_EQ(edit->text().toStdString(), "10.1.2.3  alpha.library.local") << "one step of the undo";
    form_->Edit->SetText(u"10.1.2.3");
    form_->Edit->SetReadOnly(true);
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(edit->text().toStdString(), "10.1.2.3") << "read-only: nothing deleted";
    form_->Edit->SetReadOnly(false);
}

TEST_F(LibraryTest, AScreenReaderIsToldWhereEachCharacterIsDrawnOnceTheTextHasScrolled)
{
    LayOutForPixels();
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    auto* memo = FindIn<QPlainTextEdit>(window_, "Memo");
    const QString longest = QStringLiteral("W.library.local ").repeated(4) + QStringLiteral("WWW");
    form_->Edit->SetText(W(longest.toUtf8().constData()));
    edit->end(false); // scrolled sideways to the end
    for (int i = 0; i < 40; ++i)
        form_->Memo->Lines()->Add(u"10.1.2.3  W.library.local " + IntToStr(i));
    ASSERT_GT(memo->verticalScrollBar()->value(), 0) << "the memo has scrolled";
    // Whether the glyph of the character at `offset` is drawn inside the rectangle assistive
    // technology is told for it: dark pixels there, on the field's light face.
    const auto inked = [](QWidget* widget, QWidget* shown, int offset) {
        // Asked once the text is drawn, as a screen reader asks.
        const QImage image = shown->grab().toImage();
        const QRect told = QAccessible::queryAccessibleInterface(widget)->textInterface()->characterRect(offset);
        const QRect local(shown->mapFromGlobal(told.topLeft()), told.size());
        if (!shown->rect().contains(local))
            return ::testing::AssertionFailure() << "told at " << local.x() << "," << local.y() << " " << local.width()
                                                 << "x" << local.height() << ", outside the text shown";
        int dark = 0;
        for (int y = local.top(); y <= local.bottom(); ++y)
            for (int x = local.left(); x <= local.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 96;
        return dark > 4 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no glyph drawn there";
    };
    const int last = static_cast<int>(longest.size()) - 1;
    EXPECT_TRUE(inked(edit, edit, last)) << "the edit's last W, its text scrolled sideways";
    const int lineStart = static_cast<int>(memo->toPlainText().lastIndexOf(QStringLiteral("10.1.2.3")));
    EXPECT_TRUE(inked(memo, memo->viewport(), lineStart + 10)) << "the W of the memo's last line";
}

TEST_F(LibraryTest, ALineAddedToTheMemoLeavesTheCaretAfterItAndNoSelectionToGrow)
{
    auto* memo = FindIn<QPlainTextEdit>(window_, "Memo");
    form_->Memo->Lines()->Add(u"10.1.2.3  alpha.library.local");
    const auto selectThen = [&](const char* what, const std::function<void()>& select) {
        SCOPED_TRACE(what);
        select();
        ASSERT_TRUE(memo->textCursor().hasSelection());
        form_->Memo->Lines()->Add(u"192.168.1.104  sample.library.local");
        EXPECT_FALSE(memo->textCursor().hasSelection()) << memo->textCursor().selectedText().toStdString();
        EXPECT_EQ(memo->textCursor().position(), static_cast<int>(memo->toPlainText().size()));
    };
    selectThen("all of it, as Ctrl+A", [&] { memo->selectAll(); });
    selectThen("its first line", [&] {
        QTextCursor line(memo->document());
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        memo->setTextCursor(line);
    });
}

TEST_F(LibraryTest, AnEditsTextIsOneRunToAScreenReader)
{
    // Qt's own edit tells a run of no characters at each offset: a screen reader that reads the
    // text by runs, as Orca does, leaves its last character out.
    auto* edit = FindIn<QLineEdit>(window_, "Edit");
    for (const QString& text : {QStringLiteral("192.168.1.104"), QStringLiteral("x"), QString::fromUtf8("ＨＯＳＴ名")}) {
        edit->setText(text);
        QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(edit)->textInterface();
        ASSERT_NE(accessible, nullptr);
        for (int offset = 0; offset < text.size(); ++offset) {
            int start = -1, end = -1;
            accessible->attributes(offset, &start, &end);
            EXPECT_EQ(std::pair(start, end), std::pair(0, static_cast<int>(text.size()))) << text.toStdString() << " at " << offset;
        }
        EXPECT_EQ(accessible->text(0, accessible->characterCount()), text);
    }
}

TEST(StripHotkey, LeavesTheCaptionAlone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&OK", "OK"},          {"OK(&O)", "OK"},         {"キャンセル (&C)", "キャンセル"}, {"Save &As", "Save As"},
        {"Fish && Chips", "Fish & Chips"}, {"OK", "OK"}, {"A&", "A&"},           {"", ""},
    };
    for (const auto& [caption, stripped] : cases)
        EXPECT_EQ(StripHotkey(W(caption)), W(stripped)) << caption;
}

// The one test of a real box, answered as the user answers it.
// The application's style, with icons on dialog buttons (as Qt's own theme on X has them).
class IconsOnDialogButtons : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        return hint == SH_DialogButtonBox_ButtonsHaveIcons ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The platform's words for OK with an accelerator, as GNOME's are ("&OK"), in Japanese.
class AcceleratedOk : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return std::string_view(source) == "OK" && std::string_view(context).ends_with("Theme") ? QStringLiteral("OK(&O)")
                                                                                               : QString();
    }
    bool isEmpty() const override { return false; }
};

TEST(MessageBox, RealBoxIsModalPlainAndReturnsWhenClosed)
{
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new IconsOnDialogButtons(QStyleFactory::create(style)));
    AcceleratedOk accelerated;
    QCoreApplication::installTranslator(&accelerated);
    const TMessageBoxSeam seam = Application->SetMessageBoxSeam({});
    QString text, caption, labelText;
    QMessageBox::Icon icon = QMessageBox::Warning;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
    bool okHasIcon = true;
    QString okCaption;
    AnswerBoxes answer([&](QWidget* opened) {
        auto* box = qobject_cast<QMessageBox*>(opened);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        modality = box->windowModality();
        buttons = static_cast<int>(box->buttons().size());
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        format = label->textFormat();
        labelText = label->text();
        okHasIcon = !box->button(QMessageBox::Ok)->icon().isNull();
        okCaption = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    const int result = Application->MessageBox(u"<b>解決できませんでした</b>", u"警告", MB_OK);
    Application->SetMessageBoxSeam(seam);
    QCoreApplication::removeTranslator(&accelerated);
    QApplication::setStyle(style);

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(text, QString::fromUtf8("<b>解決できませんでした</b>"));
    EXPECT_EQ(labelText, text);
    EXPECT_EQ(caption, QString::fromUtf8("警告"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttons, 1);
    EXPECT_FALSE(okHasIcon) << "the OK button is its caption alone, in a style that gives dialog buttons icons";
    EXPECT_EQ(okCaption, QStringLiteral("OK")) << "no accelerator, where the desktop's words for it have one";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
