#pragma once

// The program's command line, read before anything starts: its own options, and Qt's, which QApplication takes.

#include <string>
#include <vector>

struct StartOptions
{
    enum class Action
    {
        Run,     // start the program
        Help,    // print usage() to standard output and end with 0
        Version, // print versionText() to standard output and end with 0
        Refuse,  // print problem and the help hint to standard error and end with 2
    };
    Action action = Action::Run;
    bool simulate = false;
    std::string language; // --lang: "zh-CN" or "en-US" for this run; empty: the one last chosen
    std::string problem;  // Refuse: "unknown option '--frobnicate'"
};

// Reads the arguments after the program's name. Qt's own options (-platform xcb, -style=fusion, ...) pass.
StartOptions parseStartOptions(const std::vector<std::string>& arguments);

// The language a run starts in: the one given with --lang, else the one chosen last (remembered), else Chinese.
std::string startLanguage(const StartOptions& options, const std::string& remembered);

// What --help prints; several lines, ending with a line end.
const char* startUsage();
// What --version prints: "Orvo 0.1.0" and a line end.
std::string startVersionText();
