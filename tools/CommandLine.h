#pragma once

// Parsing orvoctl's command line: orvoctl [--simulate] [--trace FILE] [--device NODE] COMMAND [ARGUMENTS]. The global options may
// also follow the command. Nothing here touches a device or a file.

#include <string>
#include <vector>

enum class Command
{
    None, // no command given: only --help makes sense then
    Detect,
    Version,
    Read,
    Write,
    Default,
    Show,
    Flash,
    Render,
    Backups,
};

// Exit status of orvoctl.
constexpr int EXIT_OK = 0;
constexpr int EXIT_DEVICE = 1; // the keyboard is absent, cannot be opened, or an exchange failed
constexpr int EXIT_USAGE = 2;  // bad command line, or a file that cannot be read, written or understood

struct Invocation
{
    Command command = Command::None;
    bool help = false;     // --help or -h: print the help of the command (or of the tool) and do nothing else
    bool simulate = false; // --simulate: talk to the simulated keyboard
    std::string traceFile; // --trace FILE: log every report exchanged
    std::string device;    // --device NODE: the keyboard to talk to when several are attached
    std::string file;      // the FILE argument of write, show, flash and render
    std::string output;    // -o FILE of read, default and render; empty: standard output (no -o, or -o -)
    bool verify = false;   // --verify of write
    bool noBackup = false; // --no-backup of write: what the keyboard holds is not backed up first
    int layer = -1;        // --layer of render: 0 the first layer, 1 the Fn layer; -1 both
};

struct ParseResult
{
    Invocation invocation;
    std::string error; // empty when the command line is sound; else one line without the program's name
};

// Parses the arguments after the program's name.
ParseResult parseCommandLine(const std::vector<std::string>& arguments);

// The name a command is typed as ("detect", ...); "" for Command::None.
const char* commandName(Command command);

// The help text of a command, or of the whole tool for Command::None; ends with a line end.
std::string helpText(Command command);
