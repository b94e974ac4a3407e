// The test resolver (scripts/test-resolver) as tests and benchmarks see it: whether it is there, the
// queries it has logged, its names, and stopping its server for a while.
#pragma once

#include <string>
#include <vector>

// True inside scripts/test-resolver: the system resolver then asks only the fixture's server.
bool TestResolverPresent();
bool RunningUnderCi();

// A name that the test resolver serves, of the given length in bytes: labels of "a" under kelvarin.test.
std::u16string FixtureName(std::size_t length);

// The queries the test resolver has logged so far, as "query[TYPE] NAME" (empty without it).
std::vector<std::string> ResolverQueries();

// Stops the test resolver's server for as long as it lives, then starts it again.
class StoppedResolver {
public:
    StoppedResolver();
    ~StoppedResolver();
    StoppedResolver(const StoppedResolver&) = delete;
    StoppedResolver& operator=(const StoppedResolver&) = delete;
};
