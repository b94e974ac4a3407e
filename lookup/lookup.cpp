// The lookup module: the address parse and the two lookups against the system resolver.
#include "lookup/lookup.h"

#include "ui/main_window.h"
#include "vcl/forms.h"

#include <arpa/inet.h>
#include <memory>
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

// Stores the value of the piece gathered so far at position `index`.
void StorePiece(std::size_t index)
{
    if (index == AddressOctets.size())
        throw EConvertError(u"'" + AnsiToWide(WorkText) + u"' has more than ten pieces");
    // The piece goes back to wide text for the library's conversion; the octet is the low eight bits
    // of the value, as two's complement gives them: -1 is 255, 300 is 44.
    AddressOctets[index] = static_cast<std::uint8_t>(StrToInt(AnsiToWide(PieceText)));
}

} // namespace

void ParseAddressText()
{
    WorkText = WideToAnsi(Form1->Edit1->Text());
    // Positions this parse does not reach read 0, so that "10.1.2" never borrows an octet from the
    // text parsed before it.
    AddressOctets.fill(0);
    PieceText.clear();
    std::size_t piece = 0;
    // Only the byte 0x2E separates pieces, and in UTF-8 it is never part of a multi-byte character,
    // so a full-width stop or digit stays inside its piece and fails there.
    for (const char byte : WorkText) {
        CurrentChar.assign(1, byte);
        if (CurrentChar == ".") {
            StorePiece(piece++);
            PieceText.clear();
        } else {
            PieceText += CurrentChar;
        }
    }
    StorePiece(piece);
    // A fifth piece is no part of the address: the octet after the four is always 0.
    AddressOctets[4] = 0;
}

void ReverseLookup()
{
    ParseAddressText();
    Form1->Edit3->SetText(u"ホスト検索中");
    // Paint the text before the resolver blocks the window.
    Application->ProcessMessages();
    // The resolver may take seconds; the window answers the desktop meanwhile.
    Application->RunBlocking([] { LastHostEntry = gethostbyaddr(AddressOctets.data(), 4, AF_INET); });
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
    int result = 0;
    Application->RunBlocking([&] { result = getaddrinfo(HostNameBuffer.c_str(), nullptr, &hints, &found); });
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
