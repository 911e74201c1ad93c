#include "CommandLine.h"
#include "Orvoctl.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // A save beyond the file size limit fails as a write and is reported as one, instead of killing the process
    // half-way with a temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ParseResult parsed = parseCommandLine(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "orvoctl: %s\nTry 'orvoctl --help'.\n", parsed.error.c_str());
        return EXIT_USAGE;
    }
    return runOrvoctl(parsed.invocation, stdout, stderr);
}
