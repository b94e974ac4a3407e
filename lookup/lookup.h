// The lookup module: turns the input field's text into an IPv4 address or asks the system resolver
// for names and addresses, and reports the answers into the main window.
#pragma once

#include "vcl/sysutils.h"

#include <array>
#include <cstdint>

struct hostent;

// The parse's working text: the input as narrow text; after a successful reverse lookup, the name found.
extern AnsiString WorkText;
// The byte under examination.
extern AnsiString CurrentChar;
// The bytes gathered since the last dot.
extern AnsiString PieceText;
// One octet per piece of the last parse; positions 0 to 3 are the address, first piece first.
extern std::array<std::uint8_t, 10> AddressOctets;
// The forward lookup's host name, then its dotted-decimal answer; zero-terminated, any length.
extern AnsiString HostNameBuffer;
// The resolver's record of the last reverse lookup (null when it failed); the resolver owns it.
extern hostent* LastHostEntry;

// Splits the input field's text at dots and stores each piece's integer value, modulo 256, in
// AddressOctets. Raises EConvertError for a piece that is not an integer and for more than ten pieces.
void ParseAddressText();

// Address to host name: the name goes to the result field and the log, or the failure is reported.
void ReverseLookup();

// The failure report of the reverse lookup: result field, log line and a warning box.
void ReportUnresolved();

// Host name to address: the first IPv4 address, or the resolver's error code, goes to the log.
void ForwardLookup();
