// Micro-benchmarks: the address parse and the integer conversion, and a conversion end to end
// (the convert command on the real window) beside a bare loop of the same resolver call. Conversions
// need the test resolver (scripts/bench runs this inside it).
#include "lookup/lookup.h"
#include "tests/support/resolver.h"
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdlib>

namespace {

void Parse(benchmark::State& state, const char16_t* text)
{
    Form1->Edit1->SetText(text);
    for (auto _ : state) {
        try {
            ParseAddressText();
        } catch (const EConvertError&) {
        }
        benchmark::DoNotOptimize(AddressOctets);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Parse, default_address, u"192.168.1.104");
BENCHMARK_CAPTURE(Parse, hex, u"0xC0.$A8.x01.0X68");
BENCHMARK_CAPTURE(Parse, five_pieces, u"192.168.1.104.5");
BENCHMARK_CAPTURE(Parse, failing, u"192.168.1.x");

void IntegerConversion(benchmark::State& state)
{
    const String piece = u"104";
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToInt(piece));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IntegerConversion);

// The convert command as the user runs it: on the shown window, in the given mode. The log is
// cleared now and then, as a user would, so that it does not grow without end.
void Convert(benchmark::State& state, bool hostMode, const char16_t* input)
{
    if (!TestResolverPresent()) {
        state.SkipWithError("needs the test resolver: run through scripts/bench");
        return;
    }
    Form1->CheckBox1->SetChecked(hostMode);
    Form1->Edit1->SetText(input);
    // The warning box is answered at once: what is measured is the program's path to it.
    const TMessageBoxSeam previous = Application->SetMessageBoxSeam([](const TMessageBoxRequest&) { return IDOK; });
    int done = 0;
    for (auto _ : state) {
        Form1->Button1Click(Form1);
        if (++done % 1000 == 0)
            Form1->Button4Click(Form1);
    }
    Application->SetMessageBoxSeam(previous);
    state.SetItemsProcessed(state.iterations());
}
// CPU time is the process's: the resolver is called on the library's thread.
BENCHMARK_CAPTURE(Convert, reverse, false, u"10.1.2.3")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Convert, reverse_nxdomain, false, u"10.1.2.4")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Convert, forward, true, u"alpha.kelvarin.test")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Convert, forward_nxdomain, true, u"nosuch.kelvarin.test")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Convert, no_data_warning, false, u"192.168.1.x")->MeasureProcessCPUTime();

// What a conversion costs besides the resolver, each alone: its log line; the library's hand-over
// of the call to its thread and back; and the repaint a reverse lookup makes before it asks (the
// design's "ホスト検索中"), which paints what is pending then: the result field, and the log line
// of the conversion before.
void LogLine(benchmark::State& state)
{
    int done = 0;
    for (auto _ : state) {
        Form1->Memo1->Lines()->Add(u"10.1.2.3  alpha.kelvarin.test");
        if (++done % 1000 == 0)
            Form1->Button4Click(Form1);
    }
    Form1->Button4Click(Form1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LogLine)->MeasureProcessCPUTime();

void BlockingCall(benchmark::State& state)
{
    for (auto _ : state)
        Application->RunBlocking([] {});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BlockingCall)->MeasureProcessCPUTime();

void DesignedRepaint(benchmark::State& state)
{
    int done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Form1->Edit3->SetText(u"alpha.kelvarin.test");
        Form1->Memo1->Lines()->Add(u"10.1.2.3  alpha.kelvarin.test");
        if (++done % 1000 == 0)
            Form1->Button4Click(Form1);
        Form1->Edit3->SetText(u"ホスト検索中");
        state.ResumeTiming();
        Application->ProcessMessages();
    }
    Form1->Button4Click(Form1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DesignedRepaint)->MeasureProcessCPUTime();

// The same resolver calls in a bare loop: the baselines of the conversions above.
void BareReverse(benchmark::State& state, const char* address)
{
    if (!TestResolverPresent()) {
        state.SkipWithError("needs the test resolver: run through scripts/bench");
        return;
    }
    in_addr octets{};
    inet_pton(AF_INET, address, &octets);
    for (auto _ : state)
        benchmark::DoNotOptimize(gethostbyaddr(&octets, 4, AF_INET));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BareReverse, reverse, "10.1.2.3")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BareReverse, reverse_nxdomain, "10.1.2.4")->MeasureProcessCPUTime();

void BareForward(benchmark::State& state, const char* name)
{
    if (!TestResolverPresent()) {
        state.SkipWithError("needs the test resolver: run through scripts/bench");
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    for (auto _ : state) {
        addrinfo* list = nullptr;
        if (getaddrinfo(name, nullptr, &hints, &list) == 0)
            freeaddrinfo(list);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BareForward, forward, "alpha.kelvarin.test")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BareForward, forward_nxdomain, "nosuch.kelvarin.test")->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication application;
    TScreen screen;
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
