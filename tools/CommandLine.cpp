/*
 * Parses orvoctl's arguments and builds its help from one table of nine commands, whose flags
 * decide which command-specific options and how many positional arguments each command accepts.
 * CCommandLineParser walks the arguments once, left to right. The global options (--help,
 * --simulate, --trace, --device) may appear anywhere, but -o, --verify, --no-backup and --layer
 * are looked up in the command's row and are therefore only known after the command. Positional
 * arguments are collected during the walk and checked in finish() once everything has been
 * accepted. helpText reads the same table, so a command's usage line appears identically in the
 * tool's list and in its own help.
 */
#include "CommandLine.h"

#include <KeyboardAccess.h>

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// One row per command. The bool flags are the only thing that makes an option or a FILE argument
// legal for a command.
struct CommandInfo
{
    Command command;
    const char* name;
    bool takesFile;   // a FILE argument is required
    bool takesOutput; // -o FILE is allowed
    bool takesVerify; // --verify and --no-backup are allowed
    bool takesLayer;  // --layer is allowed, and -o FILE required
    // usage is shown after "Usage: orvoctl …" and padded into the tool's command list; summary
    // follows it there; description is printed only in the command's own help.
    const char* usage;
    const char* summary;
    const char* description;
};

// The rows appear in the tool's help in this order. Command::None has no row, so both findCommand
// overloads return null for it.
constexpr std::array<CommandInfo, 9> commands{{
    {Command::Detect, "detect", false, false, false, false, "detect", "say whether the keyboard is attached",
     "Says whether the keyboard is attached, and its device type, then lists every keyboard attached, one a\n"
     "line: its device node (what --device takes), its USB port and its serial number if it has one.\n"
     "Exit status 0 when it is present, 1 when it is not.\n"},
    {Command::Version, "version", false, false, false, false, "version", "print the keyboard's version",
     "Prints the keyboard's firmware version text.\n"},
    {Command::Read, "read", false, true, false, false, "read [-o FILE]", "read keys and backlight into a profile",
     "Reads the key assignments of both layers and the backlight from the keyboard and writes them as a\n"
     "profile (.prf). Keys the keyboard does not report keep their factory assignment; the catalogues of\n"
     "named combinations, macros and emulations are empty, since the keyboard does not store them.\n"
     "\n"
     "  -o, --output FILE   write the profile to FILE; without it, or with '-', to standard output\n"},
    {Command::Write, "write", true, false, true, false, "write FILE [--verify]", "write a profile's keys and backlight",
     "Loads the profile FILE and writes its key assignments and backlight to the keyboard. First it backs up\n"
     "what the keyboard holds, as a profile in $XDG_STATE_HOME/orvo/backups (~/.local/state/orvo/backups),\n"
     "and says where; the newest 20 backups are kept. 'orvoctl backups' lists them, and writing one\n"
     "restores it. A backup that cannot be read or kept stops the write before anything is sent.\n"
     "\n"
     "  --verify      read both back afterwards and list every key and light value the keyboard holds\n"
     "                otherwise than the profile asks (a colour outside 0-255 arrives as its low byte);\n"
     "                exit status 1 when anything differs\n"
     "  --no-backup   write without backing up what the keyboard holds\n"},
    {Command::Default, "default", false, true, false, false, "default [-o FILE]", "write the factory default profile",
     "Writes the factory default profile. Nothing is sent to the keyboard; use 'write' for that.\n"
     "\n"
     "  -o, --output FILE   write the profile to FILE; without it, or with '-', to standard output\n"},
    {Command::Show, "show", true, false, false, false, "show FILE", "print a profile as a table",
     "Prints the profile FILE as a table: every key with its caption and, on the first layer and the Fn\n"
     "layer, its mode and what it does; then the catalogues and the backlight colours.\n"},
    {Command::Flash, "flash", true, false, false, false, "flash FILE", "download a firmware file",
     "Downloads the firmware FILE (Intel HEX) into the keyboard. Every line is checked first (record\n"
     "format, record type, checksum); a damaged file is refused before anything is sent. Leave the\n"
     "keyboard plugged in until its three indicator lights flash together, then plug it in again.\n"},
    {Command::Backups, "backups", false, false, false, false, "backups", "list the backups of the keyboard",
     "Lists the backups of what the keyboard held before a write from Orvo or orvoctl first changed it, newest\n"
     "first, one path a line. 'orvoctl write BACKUP' restores one.\n"},
    {Command::Render, "render", true, true, false, true, "render FILE -o PICTURE", "draw a profile's keymap picture",
     "Draws the keymap of the profile FILE: the keyboard with every key's meaning, the first layer above the\n"
     "Fn layer, each key framed in its backlight colour. Keys that keep their factory assignment show\n"
     "their printed legend. No display is needed.\n"
     "\n"
     "  -o, --output PICTURE   the picture to write; its extension chooses the format: .png, .svg\n"
     "                         (vector, text as text) or .pdf (one A4 landscape page)\n"
     "  --layer 0|1            draw only the first layer (0) or the Fn layer (1)\n"},
}};

// Only an exact, case-sensitive match counts, so "det" or "Detect" is an unknown command.
const CommandInfo* findCommand(std::string_view name)
{
    for (const CommandInfo& info : commands) {
        if (name == info.name)
            return &info;
    }
    return nullptr;
}

const CommandInfo* findCommand(Command command)
{
    for (const CommandInfo& info : commands) {
        if (command == info.command)
            return &info;
    }
    return nullptr;
}

// Splits "--name=value" into its two halves; value stays untouched for "--name".
bool splitLongOption(std::string_view argument, std::string_view& name, std::string_view& value, bool& hasValue)
{
    // Anything not starting with "--" is handed back as a short option. name keeps the "--", which
    // is why callers compare against "--trace".
    if (argument.substr(0, 2) != "--")
        return false;
    std::size_t equals = argument.find('=');
    hasValue = equals != std::string_view::npos;
    // Example: "--layer=1" gives name "--layer", value "1", hasValue true. "--layer" gives the
    // whole argument as name (substr up to npos) and hasValue false.
    name = argument.substr(0, equals);
    if (hasValue)
        value = argument.substr(equals + 1);
    return true;
}

} // namespace

const char* commandName(Command command)
{
    const CommandInfo* info = findCommand(command);
    // Command::None has no row and so yields the empty string.
    return info ? info->name : "";
}

namespace {

// One pass over the arguments. The steps return false once the command line proved wrong; error then holds the
// reason, prefixed by the command's name when one was given.
class CCommandLineParser
{
public:
    // Only a reference to the arguments is kept; parseCommandLine keeps them alive for the whole
    // parse.
    explicit CCommandLineParser(const std::vector<std::string>& arguments) : arguments(arguments) {}

    // The loop stops at the first argument that fails, so finish() runs only when every argument
    // was accepted. On failure the invocation is returned filled as far as the parse got.
    ParseResult parse()
    {
        while (next < arguments.size()) {
            if (!takeArgument(arguments[next++]))
                return result;
        }
        finish();
        return result;
    }

private:
    bool fail(const std::string& error)
    {
        // info is set once the command has been read, so only errors after it carry the prefix.
        // Example: "write a.prf b" gives "write: unexpected argument 'b'".
        result.error = info ? std::string(info->name) + ": " + error : error;
        return false;
    }

    bool takeArgument(std::string_view argument)
    {
        // Only the first "--" ends the options; a later "--" is taken as a positional argument.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            return true;
        }
        // A lone "-" is not an option and becomes the command or a positional argument.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            std::string_view name, value;
            bool hasValue = false;
            // A known option whose value is wrong still counts as known but sets result.error,
            // which the next test turns into failure.
            bool known = splitLongOption(argument, name, value, hasValue) ? takeLongOption(name, hasValue, value)
                                                                          : takeShortOption(argument);
            // A command-specific option before the command, as in "-o x read", lands here, because
            // info is still null.
            if (!known)
                return fail("unknown option '" + std::string(argument) + "'");
            return result.error.empty();
        }
        // The first non-option is the command, even after "--". An unknown command fails at once,
        // even when --help came before it.
        if (!info) {
            info = findCommand(argument);
            if (!info)
                return fail("unknown command '" + std::string(argument) + "'");
            invocation().command = info->command;
            return true;
        }
        // These wait for finish(), which knows how many the command takes.
        positional.emplace_back(argument);
        return true;
    }

    // Whether the option is known here; a known option whose value is wrong sets the error.
    bool takeLongOption(std::string_view name, bool hasValue, std::string_view value)
    {
        // The plain flags accept no "=value": "--help=yes" falls through to unknown. --trace and
        // --device are accepted before or after the command.
        if (name == "--help" && !hasValue)
            invocation().help = true;
        else if (name == "--simulate" && !hasValue)
            invocation().simulate = true;
        else if (name == "--trace")
            once(traceGiven, name) && takeValue(name, hasValue, value, invocation().traceFile);
        else if (name == "--device")
            once(deviceGiven, name) && takeValue(name, hasValue, value, invocation().device, "NODE");
        else if (name == "--output" && info && info->takesOutput)
            takeOutput(name, hasValue, value);
        else if (name == "--verify" && !hasValue && info && info->takesVerify)
            invocation().verify = true;
        else if (name == "--no-backup" && !hasValue && info && info->takesVerify)
            invocation().noBackup = true;
        else if (name == "--layer" && info && info->takesLayer)
            takeLayer(name, hasValue, value);
        else
            return false;
        return true;
    }

    bool takeShortOption(std::string_view argument)
    {
        // Only exactly "-h" is help; bundles such as "-ho" are unknown. "-o" may carry its value
        // glued on: "-ofoo.prf" names foo.prf.
        if (argument == "-h")
            invocation().help = true;
        else if (argument.substr(0, 2) == "-o" && info && info->takesOutput)
            takeOutput("-o", argument.size() > 2, argument.substr(2));
        else
            return false;
        return true;
    }

    // An option that may appear once; name is how the error calls it.
    bool once(bool& given, std::string_view name)
    {
        // Example: "--device a --device b" fails on the second with "option --device given twice".
        if (given)
            return fail("option " + std::string(name) + " given twice");
        given = true;
        return true;
    }

    // The option's value: glued on ("--trace=FILE", "-oFILE") or the next argument; what names it in an error.
    bool takeValue(std::string_view option, bool hasValue, std::string_view glued, std::string& target,
                   const char* what = "FILE")
    {
        // The next argument is taken whatever it looks like: "--trace --simulate" traces to a file
        // named "--simulate". The value ends up empty for "--trace=", for an empty argument, or
        // when no argument is left.
        if (hasValue)
            target = std::string(glued);
        else if (next < arguments.size())
            target = arguments[next++];
        if (target.empty())
            return fail("option " + std::string(option) + " needs a " + what);
        return true;
    }

    // "-o -" names standard output, as with most tools; "./-" names a file called "-".
    bool takeOutput(std::string_view option, bool hasValue, std::string_view glued)
    {
        // The once-flag is named "-o" for both spellings, so "-o a --output b" reports "option -o
        // given twice".
        if (!once(outputGiven, "-o") || !takeValue(option, hasValue, glued, invocation().output))
            return false;
        // Turning "-" into the empty string is what Invocation reads as standard output.
        if (invocation().output == "-")
            invocation().output.clear();
        return true;
    }

    bool takeLayer(std::string_view option, bool hasValue, std::string_view glued)
    {
        // The value is read here and not through takeValue, so a missing value leaves layer empty
        // and fails as "not ''".
        if (!once(layerGiven, option))
            return false;
        std::string layer;
        if (hasValue)
            layer = std::string(glued);
        else if (next < arguments.size())
            layer = arguments[next++];
        if (layer != "0" && layer != "1")
            return fail("option --layer takes 0 (first layer) or 1 (Fn layer), not '" + layer + "'");
        // Only "0" or "1" reach this line.
        invocation().layer = layer == "0" ? 0 : 1;
        return true;
    }

    // Checks in order: help, then a command, then its FILE, then leftovers, then render's picture.
    // Only the first problem is reported.
    void finish()
    {
        if (invocation().help)
            return; // help wins over everything else that is still missing
        if (!info) {
            fail("no command given");
            return;
        }
        // FILE is the first positional argument wherever it stood among the options, as in "write
        // --verify x.prf".
        if (info->takesFile) {
            if (positional.empty()) {
                fail("missing FILE");
                return;
            }
            invocation().file = positional.front();
            positional.erase(positional.begin());
        }
        // At most one positional argument is accepted, and only by commands that take FILE.
        if (!positional.empty()) {
            fail("unexpected argument '" + positional.front() + "'");
            return;
        }
        // A picture has no place on standard output: its file's extension chooses the format.
        if (info->takesLayer && invocation().output.empty())
            fail("missing -o PICTURE (.png, .svg or .pdf)");
    }

    // Every step writes into the same result that parse() returns.
    Invocation& invocation() { return result.invocation; }

    const std::vector<std::string>& arguments;
    // takeValue and takeLayer advance next past a value they consume, so the loop in parse() does
    // not see that value again.
    std::size_t next = 0; // the argument to take next
    ParseResult result;
    const CommandInfo* info = nullptr;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    // These four back once(); each is set by the first occurrence of its option.
    bool outputGiven = false;
    bool traceGiven = false;
    bool deviceGiven = false;
    bool layerGiven = false;
};

} // namespace

ParseResult parseCommandLine(const std::vector<std::string>& arguments)
{
    return CCommandLineParser(arguments).parse();
}

// A command's help repeats the global options before its own usage. Any Command without a row,
// meaning None, gets the tool's help instead.
std::string helpText(Command command)
{
    const CommandInfo* info = findCommand(command);
    if (info) {
        return std::string("Usage: orvoctl [--simulate] [--trace FILE] [--device NODE] ") + info->usage + "\n\n" +
               info->description;
    }
    char ids[16];
    // %04x pads each id to at least four lowercase hex digits; snprintf cuts the text to fit the
    // 16 bytes.
    std::snprintf(ids, sizeof ids, "%04x:%04x", kKeyboardVendorId, kKeyboardProductId);
    std::string text = "Usage: orvoctl [--simulate] [--trace FILE] [--device NODE] COMMAND [ARGUMENTS]\n"
                       "\n"
                       "Configures the Orvo keyboard (USB " +
                       std::string(ids) +
                       ") from the command line.\n"
                       "\n"
                       "Commands:\n";
    for (const CommandInfo& c : commands) {
        std::string line = "  " + std::string(c.usage);
        // Pads the indented usage to a 26-character column so the summaries line up. The longest
        // usage here, "render FILE -o PICTURE" at 24 characters with its indent, fits; a longer
        // one would be cut off.
        line.resize(26, ' ');
        text += line + c.summary + "\n";
    }
    // The fixed part restates the exit statuses defined as EXIT_OK, EXIT_DEVICE and EXIT_USAGE.
    text += "\n"
            "Options:\n"
            "  --simulate                use the simulated keyboard (its memory lives in ORVO_SIM_STATE)\n"
            "  --trace FILE              append every report exchanged with the keyboard to FILE\n"
            "  --device NODE             talk to the keyboard at NODE (as 'orvoctl detect' lists them);\n"
            "                            needed when several keyboards are attached\n"
            "  -h, --help                show this help, or a command's help after the command\n"
            "\n"
            "Exit status:\n"
            "  0                         success\n"
            "  1                         the keyboard is absent, cannot be opened, or a transfer failed\n"
            "                            (also: write --verify found differences)\n"
            "  2                         bad usage, or a file that cannot be read, written or understood\n"
            "\n"
            "Examples:\n"
            "  orvoctl read -o saved.prf                 back up the keyboard\n"
            "  orvoctl write gaming.prf --verify         apply a profile and check it\n"
            "  orvoctl write \"$(orvoctl backups | head -n 1)\"\n"
            "                                            restore the keyboard as the last write found it\n"
            "  orvoctl show gaming.prf | less            look at a profile\n"
            "  orvoctl default -o factory.prf            save the factory profile\n"
            "  orvoctl flash firmware-1.2.hex            update the firmware\n"
            "  orvoctl render gaming.prf -o gaming.pdf   print a profile's keymap\n";
    return text;
}
