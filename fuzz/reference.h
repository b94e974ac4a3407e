// Test oracles for the fuzz targets, written apart from the program: the integer rules on top of
// std::from_chars, and a way to turn fuzz bytes into the UTF-16 text an input field can hold.
#pragma once

#include "vcl/sysutils.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value the text-to-integer conversion must give, or nullopt where it must fail.
inline std::optional<int> ReferenceInteger(const String& text)
{
    std::string ascii;
    for (const char16_t c : text) {
        if (c > 0x7F)
            return std::nullopt; // only ASCII can be part of an integer
        ascii += static_cast<char>(c);
    }
    const std::size_t first = ascii.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    std::string_view rest(ascii);
    rest.remove_prefix(first);
    const bool negative = rest.front() == '-';
    if (rest.front() == '-' || rest.front() == '+')
        rest.remove_prefix(1);
    int base = 10;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        rest.remove_prefix(2);
    } else if (!rest.empty() && (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X')) {
        base = 16;
        rest.remove_prefix(1);
    }
    // from_chars on an unsigned type takes digits only: no sign, no blank, no prefix.
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, base);
    if (rest.empty() || error != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    if (base == 10) {
        if (value > (negative ? 2147483648ull : 2147483647ull))
            return std::nullopt;
        return static_cast<int>(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    }
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

// Bytes below 0xF0 stand for themselves (ASCII and Latin-1); the rest pick code units that an input
// field may hold and that matter here.
inline String FuzzText(const std::uint8_t* data, std::size_t size)
{
    static constexpr char16_t kSpecial[16] = {
        0xFF10, 0xFF11, 0xFF0E, 0x00A0, 0x3000, 0xD800, 0xDC00, 0xFEFF,
        0x200F, 0x202E, 0xFF0B, 0x2212, 0x0660, 0x3002, 0xD83D, 0xDE00,
    };
    String text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        text += data[i] < 0xF0 ? static_cast<char16_t>(data[i]) : kSpecial[data[i] - 0xF0];
    return text;
}
