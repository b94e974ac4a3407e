// Text types, the exception classes and the text/integer conversions of the class library.
#include "vcl/sysutils.h"

#include <cstdint>

Exception::Exception(String message) : message_(std::move(message)), narrow_(WideToAnsi(message_)) {}

namespace {

[[noreturn]] void NotAnInteger(std::u16string_view text)
{
    throw EConvertError(u"'" + String(text) + u"' is not a valid integer value");
}

int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

int StrToInt(std::u16string_view text)
{
    auto p = text.begin();
    const auto end = text.end();
    while (p != end && *p == u' ')
        ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }

    std::uint64_t value = 0;
    if (p != end && (*p == u'$' || *p == u'x' || *p == u'X' ||
                     (*p == u'0' && end - p > 1 && (p[1] == u'x' || p[1] == u'X')))) {
        p += *p == u'0' ? 2 : 1;
        if (p == end)
            NotAnInteger(text);
        // The digits' value must fit 32 bits.
        for (; p != end; ++p) {
            const int digit = HexDigitValue(*p);
            if (digit < 0)
                NotAnInteger(text);
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFFFFFFu)
                NotAnInteger(text);
        }
    } else {
        if (p == end)
            NotAnInteger(text);
        // Up to 2^31 - 1, or 2^31 with "-".
        const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
        for (; p != end; ++p) {
            if (*p < u'0' || *p > u'9')
                NotAnInteger(text);
            value = value * 10 + static_cast<std::uint64_t>(*p - u'0');
            if (value > limit)
                NotAnInteger(text);
        }
    }

    // Two's complement: hexadecimal 0x80000000 and up are negative; "-" negates modulo 2^32.
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

int ExitCode = 0;

String IntToStr(int value)
{
    const std::string digits = std::to_string(value);
    return String(digits.begin(), digits.end());
}

int MulDiv(int a, int b, int c)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(AnsiString& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(String& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

AnsiString WideToAnsi(std::u16string_view text)
{
    AnsiString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

String AnsiToWide(std::string_view text)
{
    String out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out += lead;
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte, which excludes
        // overlong forms, encoded surrogates and values past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        char32_t c = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        std::size_t k = 1;
        for (; length != 0 && k < length && i + k < text.size(); ++k) {
            const unsigned char next = byte(i + k);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                break;
            c = (c << 6) | (next & 0x3F);
        }
        if (length != 0 && k == length) {
            AppendUtf16(out, c);
            i += length;
        } else {
            // One replacement for the longest valid beginning of a sequence.
            out += static_cast<char16_t>(kReplacement);
            i += k;
        }
    }
    return out;
}
