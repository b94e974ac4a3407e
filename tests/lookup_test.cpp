// The lookup module: the address parse, and both lookups against the test resolver.
#include "lookup/lookup.h"
#include "tests/support/window.h"

#include <QTimer>

#include <array>
#include <optional>
#include <tuple>

namespace {

using Octets = std::array<int, 5>; // positions 0 to 4 after a parse

struct ParseCase {
    const char* text; // UTF-8
    std::optional<Octets> octets; // nullopt: EConvertError
};

const ParseCase kParseCases[] = {
    {"192.168.1.104", Octets{0xC0, 0xA8, 0x01, 0x68, 0}},
    {" 10.0.0.1", Octets{10, 0, 0, 1, 0}},
    {"10. 0. 0. 1", Octets{10, 0, 0, 1, 0}},
    {"0x7f.0.0.1", Octets{127, 0, 0, 1, 0}},
    {"$7F.0.0.1", Octets{127, 0, 0, 1, 0}},
    {"010.0.0.1", Octets{10, 0, 0, 1, 0}},
    {"300.1.2.3", Octets{44, 1, 2, 3, 0}},
    {"256.-1.-256.2147483647", Octets{0, 255, 0, 255, 0}},
    {"-1.0.0.1", Octets{255, 0, 0, 1, 0}},
    {"1.2.3.4.5", Octets{1, 2, 3, 4, 0}},
    {"1", Octets{1, 0, 0, 0, 0}},
    {"2147483648.0.0.1", std::nullopt},
    {"1.2.3.4.x", std::nullopt},
    {"10.0.0.1 ", std::nullopt},
    {"10.0.0\t.1", std::nullopt},
    {"", std::nullopt},
    {"1..2.3", std::nullopt},
    {"1.2.3.", std::nullopt},
    {".1.2.3", std::nullopt},
    {"abc", std::nullopt},
    {"\xEF\xBC\x91.2.3.4", std::nullopt},                                   // full-width digit
    {"1\xEF\xBC\x8E" "2\xEF\xBC\x8E" "3\xEF\xBC\x8E" "4", std::nullopt},      // full-width stops
    {"1.2.3.4.5.6.7.8.9.10", Octets{1, 2, 3, 4, 0}},                          // ten pieces
    {"1.2.3.4.5.6.7.8.9.10.11", std::nullopt},                                // eleven pieces
    {"1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18.19.20", std::nullopt},
};

class ParseTest : public MainWindowTest {};

TEST_F(ParseTest, SplitsAtDotsAndConvertsEachPiece)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        AddressOctets.fill(0xEE); // whatever an earlier parse left
        Form1->Edit1->SetText(W(c.text));
        if (!c.octets) {
            EXPECT_THROW(ParseAddressText(), EConvertError);
            continue;
        }
        ParseAddressText();
        const Octets got{AddressOctets[0], AddressOctets[1], AddressOctets[2], AddressOctets[3], AddressOctets[4]};
        EXPECT_EQ(got, *c.octets);
        EXPECT_EQ(WorkText, std::string(c.text));
    }
}

TEST_F(ParseTest, KeepsFifthAndLaterValuesAfterTheAddress)
{
    Form1->Edit1->SetText(u"1.2.3.4.5.6.7.8.9.266");
    ParseAddressText();
    EXPECT_EQ(AddressOctets[4], 0);
    EXPECT_EQ(AddressOctets[5], 6);
    EXPECT_EQ(AddressOctets[9], 10);
    EXPECT_EQ(PieceText, "266");
}

TEST_F(ParseTest, FailureLeavesThePieceAndTheByteThatEndedIt)
{
    const std::tuple<const char16_t*, const char*, const char*> cases[] = {
        {u"1.2.x.4", "x", "."},  // ended by a dot
        {u"1.2.3.4 ", "4 ", " "}, // ended by the end of the text
        {u"1.1.1.1.1.1.1.1.1.1.1", "1", "1"},
    };
    for (const auto& [text, piece, last] : cases) {
        Form1->Edit1->SetText(text);
        EXPECT_THROW(ParseAddressText(), EConvertError);
        EXPECT_EQ(PieceText, piece) << Q(text).toStdString();
        EXPECT_EQ(CurrentChar, last) << Q(text).toStdString();
    }
    CurrentChar = "#";
    Form1->Edit1->SetText(u"");
    EXPECT_THROW(ParseAddressText(), EConvertError);
    EXPECT_EQ(PieceText, "");
    EXPECT_EQ(CurrentChar, "#") << "no byte was examined";
}

TEST_F(ParseTest, ShortTextNeverBorrowsOctetsFromTheTextBefore)
{
    Form1->Edit1->SetText(u"1.2.3.4");
    ParseAddressText();
    Form1->Edit1->SetText(u"10.1.2");
    ParseAddressText();
    EXPECT_EQ(AddressOctets[3], 0);
    EXPECT_EQ(AddressOctets[2], 2);
}

class LookupTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Form1->Edit3->SetText(u"before");
    }
};

TEST_F(LookupTest, ReverseSuccessShowsTheNameAndLogsTheTextAsTyped)
{
    REQUIRE_TEST_RESOLVER();
    Form1->Edit1->SetText(u" 10.1.2.3");
    ReverseLookup();
    EXPECT_EQ(Form1->Edit3->Text(), u"alpha.kelvarin.test");
    EXPECT_EQ(LogLines(), std::vector<String>{u" 10.1.2.3  alpha.kelvarin.test"});
    EXPECT_EQ(WorkText, "alpha.kelvarin.test");
    EXPECT_NE(LastHostEntry, nullptr);
    EXPECT_TRUE(boxes_->boxes.empty());
}

TEST_F(LookupTest, ReverseFromTheHostsFile)
{
    REQUIRE_TEST_RESOLVER();
    Form1->Edit1->SetText(u"127.0.0.1");
    ReverseLookup();
    EXPECT_EQ(Form1->Edit3->Text(), u"localhost");
}

TEST_F(LookupTest, ReverseFailureReportsInThreePlaces)
{
    REQUIRE_TEST_RESOLVER();
    Form1->Edit1->SetText(u"10.1.2.4");
    ReverseLookup();
    EXPECT_EQ(Form1->Edit3->Text(), W("解決できません"));
    EXPECT_EQ(LogLines(), std::vector<String>{W("10.1.2.4  解決できません")});
    EXPECT_EQ(LastHostEntry, nullptr);
    ASSERT_EQ(boxes_->boxes.size(), 1u);
    EXPECT_EQ(boxes_->boxes[0].Text, W("解決できませんでした"));
    EXPECT_EQ(boxes_->boxes[0].Caption, W("警告"));
    EXPECT_EQ(boxes_->boxes[0].Flags, MB_OK);
}

TEST_F(LookupTest, ReverseAsksForTheAddressTheTextNames)
{
    REQUIRE_TEST_RESOLVER();
    Form1->Edit1->SetText(u"1.2.3.4");
    ParseAddressText();
    Form1->Edit1->SetText(u"0x0A.1.2");
    ReverseLookup();
    const std::vector<std::string> queries = ResolverQueries();
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.back(), "query[PTR] 0.2.1.10.in-addr.arpa");
}

TEST_F(LookupTest, ReversePaintsTheSearchTextAndRunsPendingEventsFirst)
{
    REQUIRE_TEST_RESOLVER();
    String seen;
    QTimer::singleShot(0, [&] { seen = Form1->Edit3->Text(); });
    Form1->Edit1->SetText(u"10.1.2.3");
    ReverseLookup();
    EXPECT_EQ(seen, W("ホスト検索中"));
}

TEST_F(LookupTest, ForwardLogsTheAddressAndLeavesTheResultField)
{
    REQUIRE_TEST_RESOLVER();
    Form1->Edit1->SetText(u"alpha.kelvarin.test");
    ForwardLookup();
    EXPECT_EQ(LogLines(), std::vector<String>{u"ip address : 10.1.2.3"});
    EXPECT_EQ(HostNameBuffer, "10.1.2.3");
    EXPECT_EQ(Form1->Edit3->Text(), u"before");
    EXPECT_TRUE(boxes_->boxes.empty());
}

TEST_F(LookupTest, ForwardLogsOnlyTheFirstOfSeveralAddresses)
{
    REQUIRE_TEST_RESOLVER();
    // The fixture serves 10.9.0.1 to 10.9.0.3 and answers them last first (tests/resolver/records.conf);
    // the resolver keeps that order, having nothing to sort them by in the fixture's network.
    Form1->Edit1->SetText(u"multi.kelvarin.test");
    ForwardLookup();
    EXPECT_EQ(LogLines(), std::vector<String>{u"ip address : 10.9.0.3"});
}

TEST_F(LookupTest, ForwardFailureLogsTheResolverCode)
{
    REQUIRE_TEST_RESOLVER();
    const std::pair<String, String> cases[] = {
        {u"nosuch.kelvarin.test", u"error : -2"}, // NXDOMAIN: EAI_NONAME
        {u"nodata.kelvarin.test", u"error : -5"}, // the name has no address: EAI_NODATA
        {u"", u"error : -2"},                     // the empty name
    };
    std::vector<String> expected;
    for (const auto& [name, line] : cases) {
        Form1->Edit1->SetText(name);
        ForwardLookup();
        expected.push_back(line);
    }
    EXPECT_EQ(LogLines(), expected);
    EXPECT_EQ(Form1->Edit3->Text(), u"before");
    EXPECT_TRUE(boxes_->boxes.empty());
}

TEST_F(LookupTest, ForwardPassesLongNamesWhole)
{
    REQUIRE_TEST_RESOLVER();
    for (const std::size_t length : {99, 100, 250}) {
        const String name = FixtureName(length);
        ASSERT_EQ(name.size(), length);
        Form1->Edit1->SetText(name);
        ForwardLookup();
        EXPECT_EQ(HostNameBuffer, "10.0." + std::to_string(length) + ".1") << length;
    }
    EXPECT_EQ(LogLines(), (std::vector<String>{u"ip address : 10.0.99.1", u"ip address : 10.0.100.1",
                                               u"ip address : 10.0.250.1"}));
}

} // namespace
