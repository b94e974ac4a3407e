// Fuzz target: the address parse on any text the input field can hold either raises the conversion
// error or stores, for each piece between dots, the low eight bits of its value.
#include "fuzz/reference.h"
#include "lookup/lookup.h"
#include "ui/main_window.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new TApplication;
    new TScreen;
    Application->Initialize();
    Application->CreateForm(Form1);
    // The fuzzer ends the process with exit(): the application ends first, as the program's does,
    // and before Qt's own statics, so that LeakSanitizer finds Qt's memory released.
    std::atexit([] {
        delete Screen;
        delete Application;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Form1->Edit1->SetText(FuzzText(data, size));
    const AnsiString narrow = WideToAnsi(Form1->Edit1->Text());

    std::vector<std::optional<int>> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t dot = narrow.find('.', start);
        pieces.push_back(ReferenceInteger(AnsiToWide(narrow.substr(start, dot - start))));
        if (dot == AnsiString::npos)
            break;
        start = dot + 1;
    }
    bool valid = pieces.size() <= AddressOctets.size();
    for (const auto& piece : pieces)
        valid = valid && piece.has_value();

    bool raised = false;
    try {
        ParseAddressText();
    } catch (const EConvertError&) {
        raised = true;
    }
    Check(raised != valid);
    Check(WorkText == narrow);
    if (!valid)
        return 0;
    for (std::size_t k = 0; k < AddressOctets.size(); ++k) {
        const int expected = k == 4 || k >= pieces.size() ? 0 : static_cast<std::uint8_t>(*pieces[k]);
        Check(AddressOctets[k] == expected);
    }
    return 0;
}
