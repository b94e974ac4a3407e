// Ten thousand conversions in one process, both modes, success and failure, with real warning boxes
// closed as they appear: memory stays flat after the first thousand. (The sanitizer build runs this
// under LeakSanitizer, which fails the program on memory that is lost.)
#include "tests/support/window.h"

#include <QApplication>
#include <QTimer>

#include <fstream>
#include <unistd.h>

namespace {

std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

using LongRunTest = MainWindowTest;

TEST_F(LongRunTest, TenThousandConversionsKeepMemoryFlat)
{
    REQUIRE_TEST_RESOLVER();
    // Real boxes, closed by the test as soon as each is up.
    const TMessageBoxSeam recorder = Application->SetMessageBoxSeam({});
    int boxesClosed = 0;
    QTimer closer;
    closer.callOnTimeout([&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
            ++boxesClosed;
        }
    });
    closer.start(0);

    struct Conversion {
        bool hostMode;
        const char16_t* input;
    };
    const Conversion conversions[] = {
        {false, u"10.1.2.3"},            // a name
        {false, u"10.1.2.4"},            // no name: warning box
        {false, u"10.1.2.x"},            // not an address: warning box
        {true, u"alpha.kelvarin.test"},  // an address
        {true, u"nosuch.kelvarin.test"}, // error code
    };
    constexpr int kTotal = 10000;
    constexpr int kWarmUp = 1000;
    std::size_t afterWarmUp = 0;
    for (int i = 0; i < kTotal; ++i) {
        const Conversion& conversion = conversions[i % std::size(conversions)];
        Form1->CheckBox1->SetChecked(conversion.hostMode);
        Form1->Edit1->SetText(conversion.input);
        Click("Button1");
        if (i % 100 == 99)
            Click("Button4"); // a user clears the log now and then; it would grow by design otherwise
        if (i + 1 == kWarmUp)
            afterWarmUp = ResidentBytes();
    }
    const std::size_t atEnd = ResidentBytes();
    Application->SetMessageBoxSeam(recorder);

    EXPECT_EQ(boxesClosed, kTotal / 5 * 2);
    const long long growth = static_cast<long long>(atEnd) - static_cast<long long>(afterWarmUp);
    RecordProperty("resident_after_warm_up_bytes", std::to_string(afterWarmUp));
    RecordProperty("resident_growth_bytes", std::to_string(growth));
    std::printf("resident memory: %zu KiB after %d conversions, %+lld KiB after %d\n", afterWarmUp / 1024, kWarmUp,
                growth / 1024, kTotal);
#ifndef __SANITIZE_ADDRESS__
    // A leak of even 100 bytes a conversion would pass 0.9 MB here. (AddressSanitizer holds freed
    // memory back on purpose, so its build checks for lost memory instead.)
    EXPECT_LT(growth, 512 * 1024);
#endif
}

} // namespace
