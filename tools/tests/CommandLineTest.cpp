/*
 * Table-driven tests of parseCommandLine, helpText and commandName. Each good row gives arguments
 * and every Invocation field it expects, and each bad row gives the exact one-line error. The
 * third test checks that each listed command's help starts with the shared usage prefix and that
 * the tool's help names the command.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected parse. The trailing fields have defaults so most rows omit them, but a row that
// sets device must also spell out layer and noBackup.
struct GoodLine
{
    std::vector<std::string> arguments;
    Command command;
    std::string file;
    std::string output;
    bool verify;
    bool simulate;
    std::string trace;
    bool help;
    // -1 is what the parser leaves when no --layer is given, which render takes as both layers.
    int layer = -1;
    bool noBackup = false;
    std::string device = {};
};

TEST(CommandLine, SoundLinesAreUnderstood)
{
    // The rows cover where options may stand: global options before the command, and command
    // options before or after FILE. They also cover joined and separate values (-oa.prf,
    // --output=a.prf), and "--" ending options so that "-odd.prf" is read as a FILE.
    const std::vector<GoodLine> table = {
        {{"detect"}, Command::Detect, "", "", false, false, "", false},
        {{"--simulate", "version"}, Command::Version, "", "", false, true, "", false},
        {{"read"}, Command::Read, "", "", false, false, "", false},
        {{"read", "-o", "a.prf"}, Command::Read, "", "a.prf", false, false, "", false},
        {{"read", "-oa.prf"}, Command::Read, "", "a.prf", false, false, "", false},
        {{"read", "--output=a.prf", "--simulate"}, Command::Read, "", "a.prf", false, true, "", false},
        {{"--trace", "t.log", "write", "p.prf", "--verify"}, Command::Write, "p.prf", "", true, false, "t.log", false},
        {{"--trace=t.log", "write", "--verify", "p.prf"}, Command::Write, "p.prf", "", true, false, "t.log", false},
        {{"write", "--", "-odd.prf"}, Command::Write, "-odd.prf", "", false, false, "", false},
        {{"default", "-o", "d.prf"}, Command::Default, "", "d.prf", false, false, "", false},
        // "-" is standard output, as no -o at all; "./-" is a file.
        {{"read", "-o", "-"}, Command::Read, "", "", false, false, "", false},
        {{"default", "--output=-"}, Command::Default, "", "", false, false, "", false},
        {{"default", "-o-"}, Command::Default, "", "", false, false, "", false},
        {{"default", "-o", "./-"}, Command::Default, "", "./-", false, false, "", false},
        {{"show", "p.prf"}, Command::Show, "p.prf", "", false, false, "", false},
        {{"flash", "fw.hex"}, Command::Flash, "fw.hex", "", false, false, "", false},
        {{"render", "p.prf", "-o", "p.png"}, Command::Render, "p.prf", "p.png", false, false, "", false},
        {{"render", "--layer", "1", "p.prf", "-op.svg"}, Command::Render, "p.prf", "p.svg", false, false, "", false, 1},
        {{"render", "p.prf", "--layer=0", "-o", "p.pdf"},
         Command::Render,
         "p.prf",
         "p.pdf",
         false,
         false,
         "",
         false,
         0},
        {{"backups"}, Command::Backups, "", "", false, false, "", false},
        {{"write", "--no-backup", "p.prf"}, Command::Write, "p.prf", "", false, false, "", false, -1, true},
        {{"--device", "/dev/hidraw3", "version"}, Command::Version, "", "", false, false, "", false, -1, false,
         "/dev/hidraw3"},
        {{"read", "--device=hidraw5"}, Command::Read, "", "", false, false, "", false, -1, false, "hidraw5"},
        // Help needs nothing else, not even the command's arguments.
        {{"--help"}, Command::None, "", "", false, false, "", true},
        {{"write", "-h"}, Command::Write, "", "", false, false, "", true},
        {{"flash", "--help"}, Command::Flash, "", "", false, false, "", true},
    };
    // ASSERT ends the whole test at the first row with an error, so no field is compared from a
    // failed parse. PrintToString tags every failure with the row's arguments.
    for (const GoodLine& row : table) {
        ParseResult result = parseCommandLine(row.arguments);
        std::string line = testing::PrintToString(row.arguments);
        ASSERT_EQ(result.error, "") << line;
        const Invocation& inv = result.invocation;
        EXPECT_EQ(inv.command, row.command) << line;
        EXPECT_EQ(inv.file, row.file) << line;
        EXPECT_EQ(inv.output, row.output) << line;
        EXPECT_EQ(inv.verify, row.verify) << line;
        EXPECT_EQ(inv.simulate, row.simulate) << line;
        EXPECT_EQ(inv.traceFile, row.trace) << line;
        EXPECT_EQ(inv.help, row.help) << line;
        // layer is compared on every row, so commands other than render must also leave it at -1.
        EXPECT_EQ(inv.layer, row.layer) << line;
        EXPECT_EQ(inv.noBackup, row.noBackup) << line;
        EXPECT_EQ(inv.device, row.device) << line;
    }
}

TEST(CommandLine, BadLinesGiveOneClearLine)
{
    // Each error is led by the command it came from, except problems found before the command
    // (global options, or no command), which have no prefix. "-o -" still counts as given, so a
    // later --output is a repeat.
    const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
        {{}, "no command given"},
        {{"--simulate"}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"read", "--no-backup"}, "read: unknown option '--no-backup'"},
        {{"backups", "x"}, "backups: unexpected argument 'x'"},
        {{"write"}, "write: missing FILE"},
        {{"show"}, "show: missing FILE"},
        {{"flash", "a.hex", "b.hex"}, "flash: unexpected argument 'b.hex'"},
        {{"detect", "now"}, "detect: unexpected argument 'now'"},
        {{"read", "-o"}, "read: option -o needs a FILE"},
        {{"read", "--output="}, "read: option --output needs a FILE"},
        {{"read", "-o", "a", "-o", "b"}, "read: option -o given twice"},
        {{"read", "-o", "-", "--output", "b"}, "read: option -o given twice"},
        {{"write", "p.prf", "-o", "x"}, "write: unknown option '-o'"},
        {{"read", "--verify"}, "read: unknown option '--verify'"},
        {{"-o", "x", "read"}, "unknown option '-o'"},
        {{"--trace"}, "option --trace needs a FILE"},
        {{"version", "--device"}, "version: option --device needs a NODE"},
        {{"--device", "a", "--device", "b", "version"}, "option --device given twice"},
        {{"--simulate=yes", "detect"}, "unknown option '--simulate=yes'"},
        {{"detect", "--bogus"}, "detect: unknown option '--bogus'"},
        // A picture's format is its file's extension: standard output has none.
        {{"render", "p.prf"}, "render: missing -o PICTURE (.png, .svg or .pdf)"},
        {{"render", "p.prf", "-o", "-"}, "render: missing -o PICTURE (.png, .svg or .pdf)"},
        {{"render", "p.prf", "-o", "x.png", "--layer", "2"},
         "render: option --layer takes 0 (first layer) or 1 (Fn layer), not '2'"},
        {{"render", "p.prf", "-o", "x.png", "--layer"},
         "render: option --layer takes 0 (first layer) or 1 (Fn layer), not ''"},
        {{"render", "p.prf", "-o", "x.png", "--layer", "0", "--layer=1"}, "render: option --layer given twice"},
        {{"show", "p.prf", "--layer", "0"}, "show: unknown option '--layer'"},
    };
    // The whole error text is compared, so any rewording of a message fails here.
    for (const auto& [arguments, error] : table)
        EXPECT_EQ(parseCommandLine(arguments).error, error) << testing::PrintToString(arguments);
}

TEST(CommandLine, EveryCommandHasItsHelp)
{
    // Command::None gives the tool's general help, which must list each command indented by two
    // spaces and mention the exit status.
    std::string tool = helpText(Command::None);
    // Render and Backups are not in this list, so their help is not checked here.
    for (Command command : {Command::Detect, Command::Version, Command::Read, Command::Write, Command::Default,
                            Command::Show, Command::Flash}) {
        std::string name = commandName(command);
        std::string text = helpText(command);
        // rfind(prefix, 0) == 0 holds only when the text starts with the prefix: the global
        // options first, then the command's name.
        EXPECT_EQ(text.rfind("Usage: orvoctl [--simulate] [--trace FILE] [--device NODE] " + name, 0), 0u) << text;
        EXPECT_NE(tool.find("  " + name), std::string::npos) << name;
    }
    // Only write's help must mention --verify, in line with the parser accepting --verify for
    // write and rejecting it for read.
    EXPECT_NE(helpText(Command::Write).find("--verify"), std::string::npos);
    EXPECT_NE(tool.find("Exit status"), std::string::npos);
}

} // namespace
