#include "CommandLine.h"
#include "Orvoctl.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ParseResult parsed = parseCommandLine(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "orvoctl: %s\nTry 'orvoctl --help'.\n", parsed.error.c_str());
        return EXIT_USAGE;
    }
    return runOrvoctl(parsed.invocation, stdout, stderr);
}
