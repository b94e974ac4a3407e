// The lookup module: the address parse and the two lookups against the system resolver.
#include "lookup/lookup.h"

#include "ui/main_window.h"
#include "vcl/forms.h"

#include <arpa/inet.h>
#include <memory>
#include <string_view>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

AnsiString WorkText;
AnsiString CurrentChar;
AnsiString PieceText;
std::array<std::uint8_t, 10> AddressOctets{};
AnsiString HostNameBuffer;
hostent* LastHostEntry = nullptr;

namespace {

// The input field's wide text, kept between parses so that its storage is reused.
String InputText;

// Stores the value of a piece at position `index`.
void StorePiece(std::size_t index, std::string_view piece)
{
    if (index == AddressOctets.size())
        throw EConvertError(u"'" + AnsiToWide(WorkText) + u"' has more than ten pieces");
    // The low eight bits, as two's complement gives them: -1 is 255, 300 is 44.
    AddressOctets[index] = static_cast<std::uint8_t>(StrToInt(piece));
}

// Leaves the state a byte-by-byte walk leaves when it stops at `end`: the piece gathered since
// `start`, and the byte last examined (the dot at `end`, or the text's last byte).
void LeaveWalkState(std::string_view text, std::size_t start, std::size_t end)
{
    PieceText.assign(text.substr(start, end - start));
    if (end < text.size())
        CurrentChar.assign(1, text[end]);
    else if (!text.empty())
        CurrentChar.assign(1, text.back());
}

} // namespace

void ParseAddressText()
{
    InputText = Form1->Edit1->Text();
    WideToAnsi(InputText, WorkText);
    // Positions this parse does not reach read 0, so that "10.1.2" never borrows an octet from the
    // text parsed before it.
    AddressOctets.fill(0);
    // Only the byte 0x2E separates pieces, and in UTF-8 it is never part of a multi-byte character,
    // so a full-width stop or digit stays inside its piece and fails there.
    const std::string_view text = WorkText;
    std::size_t start = 0;
    std::size_t end = 0;
    try {
        for (std::size_t piece = 0;; ++piece) {
            end = start;
            while (end < text.size() && text[end] != '.')
                ++end;
            StorePiece(piece, text.substr(start, end - start));
            if (end == text.size())
                break;
            start = end + 1;
        }
    } catch (const EConvertError&) {
        LeaveWalkState(text, start, end);
        throw;
    }
    AddressOctets[4] = 0;
    LeaveWalkState(text, start, end);
}

void ReverseLookup()
{
    ParseAddressText();
    Form1->Edit3->SetText(u"ホスト検索中");
    // Paint the text before the resolver blocks the window.
    Application->ProcessMessages();
    LastHostEntry = gethostbyaddr(AddressOctets.data(), 4, AF_INET);
    if (!LastHostEntry) {
        ReportUnresolved();
        return;
    }
    WorkText = LastHostEntry->h_name;
    const String name = AnsiToWide(WorkText);
    Form1->Edit3->SetText(name);
    Form1->Memo1->Lines()->Add(Form1->Edit1->Text() + u"  " + name);
}

void ReportUnresolved()
{
    Form1->Edit3->SetText(u"解決できません");
    Form1->Memo1->Lines()->Add(Form1->Edit1->Text() + u"  解決できません");
    Application->MessageBox(u"解決できませんでした", u"警告", MB_OK);
}

void ForwardLookup()
{
    HostNameBuffer = WideToAnsi(Form1->Edit1->Text());
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = getaddrinfo(HostNameBuffer.c_str(), nullptr, &hints, &found);
    if (result != 0) {
        Form1->Memo1->Lines()->Add(u"error : " + IntToStr(result));
        return;
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, &freeaddrinfo);
    // Only the first entry counts; with AF_INET in the hints it carries an IPv4 socket address.
    const auto* address = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
    HostNameBuffer = inet_ntoa(address->sin_addr);
    Form1->Memo1->Lines()->Add(u"ip address : " + AnsiToWide(HostNameBuffer));
}
