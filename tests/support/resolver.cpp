// The test resolver as tests and benchmarks see it.
#include "tests/support/resolver.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// The fixture's command, quoted for the shell: the sources may lie in any folder.
std::string Fixture()
{
    std::string quoted = "'";
    for (const char c : std::string(KELVARIN_SOURCE_DIR "/scripts/test-resolver"))
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

bool TestResolverPresent()
{
    // The fixture's own check, which the end-to-end tests ask too.
    return std::system((Fixture() + " --check 2>/dev/null").c_str()) == 0;
}

bool RunningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::u16string FixtureName(std::size_t length)
{
    const std::u16string suffix = u".kelvarin.test";
    std::u16string body;
    for (std::size_t i = 0; i < length - suffix.size(); ++i)
        body += (i + 1) % 63 == 0 ? u'.' : u'a';
    return body + suffix;
}

std::vector<std::string> ResolverQueries()
{
    std::vector<std::string> queries;
    if (!std::getenv("KELVARIN_TEST_RESOLVER_LOG"))
        return queries;
    // The fixture's own reader of its query log, which the end-to-end tests use too. A deleter type
    // rather than decltype(&pclose): newer C libraries declare pclose with attributes that a template
    // argument drops, which GCC 14 warns about.
    struct ClosePipe {
        void operator()(FILE* pipe) const { pclose(pipe); }
    };
    const std::unique_ptr<FILE, ClosePipe> reader(popen((Fixture() + " --queries").c_str(), "r"));
    if (!reader)
        throw std::runtime_error("cannot read the test resolver's queries");
    std::string line;
    for (int c; (c = std::fgetc(reader.get())) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        queries.push_back(line);
        line.clear();
    }
    return queries;
}

namespace {

bool ControlResolver(const char* action)
{
    return std::system((Fixture() + " --server " + action).c_str()) == 0;
}

} // namespace

StoppedResolver::StoppedResolver()
{
    if (!ControlResolver("stop"))
        throw std::runtime_error("cannot stop the test resolver's server");
}

StoppedResolver::~StoppedResolver()
{
    // Every later lookup of the run fails if this does: they say why.
    if (!ControlResolver("start"))
        std::fputs("cannot start the test resolver's server again\n", stderr);
}
