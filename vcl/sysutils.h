// Text types, the exception classes and the text/integer conversions of the class library.
#pragma once

#include <exception>
#include <string>
#include <string_view>

// Wide text as the controls hold it (UTF-16, lone surrogates included).
using String = std::u16string;
// Narrow text in the system encoding (UTF-8 here), as the resolver takes and returns it.
using AnsiString = std::string;

// Root of the library's exceptions: carries a message meant for the user.
class Exception : public std::exception {
public:
    explicit Exception(String message);
    const String& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return narrow_.c_str(); }

private:
    String message_;
    AnsiString narrow_;
};

// Raised by the text-to-integer conversion for text that is not an integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The text-to-integer conversion. Accepts, in this order: any number of blanks (U+0020 only), an
// optional "+" or "-", then decimal digits within the 32-bit signed range, or one of the prefixes
// "$", "x", "X", "0x", "0X" and hexadecimal digits whose value fits 32 bits (read as a signed
// 32-bit integer); nothing may follow the digits. Raises EConvertError for anything else.
int StrToInt(std::u16string_view text);

// Signed decimal formatting.
String IntToStr(int value);

// a * b / c rounded to the nearest integer, halves away from zero, as Windows' MulDiv.
int MulDiv(int a, int b, int c);

// Wide to narrow and back. A lone surrogate, or a byte that is not part of valid UTF-8, becomes
// U+FFFD, as the platform's code-page conversion substitutes the replacement character.
AnsiString WideToAnsi(std::u16string_view text);
String AnsiToWide(std::string_view text);

// The status the process ends with, as the program's entry returns it: 0 unless something in the
// run set another.
extern int ExitCode;
