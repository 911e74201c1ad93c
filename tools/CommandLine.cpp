#include "CommandLine.h"

#include <array>
#include <string_view>

namespace {

struct CommandInfo
{
    Command command;
    const char* name;
    bool takesFile;   // a FILE argument is required
    bool takesOutput; // -o FILE is allowed
    bool takesVerify; // --verify is allowed
    const char* usage;
    const char* summary;
    const char* description;
};

constexpr std::array<CommandInfo, 7> commands{{
    {Command::Detect, "detect", false, false, false, "detect", "say whether the keyboard is attached",
     "Says whether the keyboard is attached, and its device type.\n"
     "Exit status 0 when it is present, 1 when it is not.\n"},
    {Command::Version, "version", false, false, false, "version", "print the keyboard's version",
     "Prints the keyboard's firmware version text.\n"},
    {Command::Read, "read", false, true, false, "read [-o FILE]", "read keys and backlight into a profile",
     "Reads the key assignments of both layers and the backlight from the keyboard and writes them as a\n"
     "profile (.prf). Keys the keyboard does not report keep their factory assignment; the catalogues of\n"
     "named combinations, macros and emulations are empty, since the keyboard does not store them.\n"
     "\n"
     "  -o, --output FILE   write the profile to FILE; without it, or with '-', to standard output\n"},
    {Command::Write, "write", true, false, true, "write FILE [--verify]", "write a profile's keys and backlight",
     "Loads the profile FILE and writes its key assignments and backlight to the keyboard.\n"
     "\n"
     "  --verify   read both back afterwards and list every key and light value the keyboard holds\n"
     "             otherwise than the profile asks (a colour outside 0-255 arrives as its low byte);\n"
     "             exit status 1 when anything differs\n"},
    {Command::Default, "default", false, true, false, "default [-o FILE]", "write the factory default profile",
     "Writes the factory default profile. Nothing is sent to the keyboard; use 'write' for that.\n"
     "\n"
     "  -o, --output FILE   write the profile to FILE; without it, or with '-', to standard output\n"},
    {Command::Show, "show", true, false, false, "show FILE", "print a profile as a table",
     "Prints the profile FILE as a table: every key with its caption and, on the first layer and the Fn\n"
     "layer, its mode and what it does; then the catalogues and the backlight colours.\n"},
    {Command::Flash, "flash", true, false, false, "flash FILE", "download a firmware file",
     "Downloads the firmware FILE (Intel HEX) into the keyboard. Every line is checked first (record\n"
     "format, record type, checksum); a damaged file is refused before anything is sent. Leave the\n"
     "keyboard plugged in until its three indicator lights flash together, then plug it in again.\n"},
}};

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
    if (argument.substr(0, 2) != "--")
        return false;
    std::size_t equals = argument.find('=');
    hasValue = equals != std::string_view::npos;
    name = argument.substr(0, equals);
    if (hasValue)
        value = argument.substr(equals + 1);
    return true;
}

} // namespace

const char* commandName(Command command)
{
    const CommandInfo* info = findCommand(command);
    return info ? info->name : "";
}

ParseResult parseCommandLine(const std::vector<std::string>& arguments)
{
    ParseResult result;
    Invocation& invocation = result.invocation;
    const CommandInfo* info = nullptr;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    bool outputGiven = false;
    bool traceGiven = false;

    auto fail = [&](std::string error) {
        if (info)
            error = std::string(info->name) + ": " + error;
        result.error = std::move(error);
        return result;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // The option's value: glued on with '=' or the next argument.
        auto takeValue = [&](std::string_view option, bool hasValue, std::string_view glued,
                             std::string& target) -> bool {
            if (hasValue) {
                target = std::string(glued);
            } else if (i + 1 < arguments.size()) {
                target = arguments[++i];
            } else {
                result.error = (info ? std::string(info->name) + ": " : std::string()) + "option " +
                               std::string(option) + " needs a FILE";
                return false;
            }
            if (target.empty()) {
                result.error = (info ? std::string(info->name) + ": " : std::string()) + "option " +
                               std::string(option) + " needs a FILE";
                return false;
            }
            return true;
        };
        // "-o -" names standard output, as with most tools; "./-" names a file called "-".
        auto takeOutput = [&](std::string_view option, bool hasValue, std::string_view glued) -> bool {
            if (outputGiven) {
                fail("option -o given twice");
                return false;
            }
            if (!takeValue(option, hasValue, glued, invocation.output))
                return false;
            outputGiven = true;
            if (invocation.output == "-")
                invocation.output.clear();
            return true;
        };

        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name, value;
        bool hasValue = false;
        if (!optionsEnded && splitLongOption(argument, name, value, hasValue)) {
            if (name == "--help" && !hasValue) {
                invocation.help = true;
            } else if (name == "--simulate" && !hasValue) {
                invocation.simulate = true;
            } else if (name == "--trace") {
                if (traceGiven)
                    return fail("option --trace given twice");
                if (!takeValue(name, hasValue, value, invocation.traceFile))
                    return result;
                traceGiven = true;
            } else if (name == "--output" && info && info->takesOutput) {
                if (!takeOutput(name, hasValue, value))
                    return result;
            } else if (name == "--verify" && !hasValue && info && info->takesVerify) {
                invocation.verify = true;
            } else {
                return fail("unknown option '" + std::string(argument) + "'");
            }
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "-h") {
                invocation.help = true;
            } else if (argument.substr(0, 2) == "-o" && info && info->takesOutput) {
                if (!takeOutput("-o", argument.size() > 2, argument.substr(2)))
                    return result;
            } else {
                return fail("unknown option '" + std::string(argument) + "'");
            }
            continue;
        }
        if (!info) {
            info = findCommand(argument);
            if (!info)
                return fail("unknown command '" + std::string(argument) + "'");
            invocation.command = info->command;
            continue;
        }
        positional.emplace_back(argument);
    }

    if (invocation.help)
        return result; // help wins over everything else that is still missing
    if (!info)
        return fail("no command given");
    if (info->takesFile) {
        if (positional.empty())
            return fail("missing FILE");
        invocation.file = positional.front();
        positional.erase(positional.begin());
    }
    if (!positional.empty())
        return fail("unexpected argument '" + positional.front() + "'");
    return result;
}

std::string helpText(Command command)
{
    const CommandInfo* info = findCommand(command);
    if (info) {
        return std::string("Usage: orvoctl [--simulate] [--trace FILE] ") + info->usage + "\n\n" + info->description;
    }
    std::string text = "Usage: orvoctl [--simulate] [--trace FILE] COMMAND [ARGUMENTS]\n"
                       "\n"
                       "Configures the Orvo keyboard (USB 0483:4060) from the command line.\n"
                       "\n"
                       "Commands:\n";
    for (const CommandInfo& c : commands) {
        std::string line = "  " + std::string(c.usage);
        line.resize(26, ' ');
        text += line + c.summary + "\n";
    }
    text += "\n"
            "Options:\n"
            "  --simulate                use the simulated keyboard (its memory lives in ORVO_SIM_STATE)\n"
            "  --trace FILE              append every report exchanged with the keyboard to FILE\n"
            "  -h, --help                show this help, or a command's help after the command\n"
            "\n"
            "Exit status: 0 success, 1 keyboard absent or a transfer failed, 2 bad usage or a bad file.\n";
    return text;
}
