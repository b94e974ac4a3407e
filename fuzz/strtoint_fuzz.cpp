// Fuzz target: the text-to-integer conversion agrees with the reference rules, and accepted values
// survive formatting, a leading blank and a "+" sign.
#include "fuzz/reference.h"

#include <cstdlib>

namespace {

std::optional<int> Convert(const String& text)
{
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String text = FuzzText(data, size);
    const std::optional<int> value = Convert(text);
    Check(value == ReferenceInteger(text));

    // Blanks in front change nothing, nor does "+" before a number that has no sign.
    Check(Convert(u" " + text) == value);
    const std::size_t first = text.find_first_not_of(u' ');
    if (first != String::npos && text[first] != u'+' && text[first] != u'-')
        Check(Convert(text.substr(0, first) + u"+" + text.substr(first)) == value);

    if (value)
        Check(Convert(IntToStr(*value)) == value);
    return 0;
}
