// The test resolver as tests and benchmarks see it.
#include "tests/support/resolver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

bool TestResolverPresent()
{
    // The fixture marks the resolver configuration it mounts with a first line of its own, and
    // tells its commands that line.
    const char* expected = std::getenv("KELVARIN_TEST_RESOLVER_MARKER");
    std::ifstream resolv("/etc/resolv.conf");
    std::string marker;
    std::getline(resolv, marker);
    if (!expected || marker != expected)
        return false;
    for (std::string line; std::getline(resolv, line);)
        if (line.starts_with("nameserver") && line != "nameserver 127.0.0.1")
            return false;
    std::ifstream nsswitch("/etc/nsswitch.conf");
    std::string hosts;
    std::getline(nsswitch, hosts);
    return hosts == "hosts: files dns";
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
    const char* path = std::getenv("KELVARIN_TEST_RESOLVER_LOG");
    if (!path)
        return queries;
    std::ifstream log(path);
    for (std::string line; std::getline(log, line);) {
        const auto at = line.find("query[");
        if (at != std::string::npos)
            queries.push_back(line.substr(at));
    }
    return queries;
}

namespace {

bool ControlResolver(const char* action)
{
    const std::string command = std::string(KELVARIN_SOURCE_DIR "/scripts/test-resolver --server ") + action;
    return std::system(command.c_str()) == 0;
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
