#include "LumoApp.h"

#include <csignal>

int main(int argc, char** argv)
{
    // Saves report a write beyond the file size limit themselves; the signal would kill the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    return CLumoApp::run(argc, argv);
}
