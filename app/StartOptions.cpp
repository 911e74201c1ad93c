/*
 * Turns the argument list that follows the program's name into a StartOptions value in one
 * left-to-right pass, and supplies the texts that --help and --version print. The program's own
 * options (--simulate, --lang, --help, --version) are handled here, while Qt's options are
 * recognised only by name and left for QApplication. The pass stops at the first help, version or
 * problem, so later arguments are never checked. The language it gathers feeds startLanguage,
 * which falls back to the remembered choice.
 */
#include "StartOptions.h"

#include <BilingualText.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The options QGuiApplication and QApplication take, with one dash or two; those that take a value take the
// next argument or one after "=".
constexpr std::array<std::string_view, 15> kQtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "name",          "title",  "im"};
// Qt options that take no value: the next argument is never consumed, so "-reverse foo" refuses
// "foo" as unexpected; "-reverse=x" still passes because the part after "=" is cut before the
// lookup.
constexpr std::array<std::string_view, 8> kQtFlags = {"reverse", "widgetcount", "nograb",      "dograb",
                                                      "sync",    "visual",      "testability", "qmljsdebugger"};

// The language of one run: "--lang en-US" or "--lang=en-US".
constexpr std::string_view kLanguageOption = "--lang";
constexpr std::string_view kLanguageOptionWithValue = "--lang=";

// Linear, exact and case-sensitive search of a small fixed list; "-Style" is not found and is
// refused.
template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

StartOptions parseStartOptions(const std::vector<std::string>& arguments)
{
    StartOptions options;
    // i is also advanced inside the body when an option takes the following argument as its value.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--simulate") {
            options.simulate = true;
            continue;
        }
        // Only "--lang" itself or a "--lang=" prefix match; "--language" falls through to the Qt
        // lookup, is not found there, and is refused as an unknown option.
        if (argument == kLanguageOption || argument.starts_with(kLanguageOptionWithValue)) {
            const bool joined = argument != kLanguageOption;
            // A bare "--lang" as the last argument has nothing to take.
            if (!joined && i + 1 >= arguments.size()) {
                options.action = StartOptions::Action::Refuse;
                options.problem = "option '--lang' needs a value: zh-CN or en-US";
                return options;
            }
            // ++i consumes the value so the loop does not read it as an option; "--lang
            // --simulate" takes "--simulate" as the value and is refused as an unknown language.
            const std::string value =
                joined ? std::string(argument.substr(kLanguageOptionWithValue.size())) : arguments[++i];
            if (value != LANGUAGE_CHINESE && value != LANGUAGE_ENGLISH) {
                options.action = StartOptions::Action::Refuse;
                options.problem = "unknown language '" + value + "': use zh-CN or en-US";
                return options;
            }
            // A later --lang replaces an earlier one.
            options.language = value;
            continue;
        }
        // Help and version return at once: "--bogus --help" is still refused because "--bogus" was
        // checked first, but anything after "--help" goes unchecked.
        if (argument == "--help" || argument == "-h") {
            options.action = StartOptions::Action::Help;
            return options;
        }
        if (argument == "--version") {
            options.action = StartOptions::Action::Version;
            return options;
        }
        // "-platform" and "--platform" both reduce to "platform"; a lone "-" or a word without a
        // dash is an unexpected argument.
        std::string_view name = argument;
        if (name.starts_with("--"))
            name.remove_prefix(2);
        else if (name.starts_with("-") && name.size() > 1)
            name.remove_prefix(1);
        else {
            options.action = StartOptions::Action::Refuse;
            options.problem = "unexpected argument '" + arguments[i] + "'";
            return options;
        }
        // "-style=fusion" gives name "style" with its value joined, so nothing further is
        // consumed.
        const std::size_t equals = name.find('=');
        const bool hasValue = equals != std::string_view::npos;
        if (hasValue)
            name = name.substr(0, equals);
        if (among(kQtOptionsWithValue, name)) {
            // ++i runs only without "="; the next argument is taken unchecked, even "-reverse". On
            // failure i equals the argument count, so arguments[i - 1] is the option itself.
            if (!hasValue && ++i >= arguments.size()) {
                options.action = StartOptions::Action::Refuse;
                options.problem = "option '" + arguments[i - 1] + "' needs a value";
                return options;
            }
            continue;
        }
        if (among(kQtFlags, name))
            continue;
        // Reached by anything with a dash that is neither the program's option nor in either Qt
        // list.
        options.action = StartOptions::Action::Refuse;
        options.problem = "unknown option '" + arguments[i] + "'";
        return options;
    }
    return options;
}

std::string startLanguage(const StartOptions& options, const std::string& remembered)
{
    // An empty language means no --lang was given; an empty remembered value means no choice has
    // been saved.
    if (!options.language.empty())
        return options.language;
    return remembered.empty() ? LANGUAGE_CHINESE : remembered;
}

const char* startUsage()
{
    return "Usage: Orvo [--simulate] [--lang zh-CN|en-US] [Qt options]\n"
           "Configures the Orvo programmable keyboard (USB 0483:4060): key assignments, backlight, profiles and\n"
           "firmware.\n"
           "\n"
           "  --simulate        use the simulated keyboard instead of an attached one\n"
           "  --lang LANGUAGE   speak zh-CN (Chinese) or en-US (English) in this run; without it, the language\n"
           "                    last chosen with the window's language button, Chinese at first\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the program's version and exit\n"
           "\n"
           "Qt's own options (-platform, -style, -display, ...) are taken too. orvoctl --help describes the\n"
           "command-line tool.\n";
}

std::string startVersionText()
{
    // ORVO_VERSION is appended to a std::string, so it has to be a character string.
    return std::string("Orvo ") + ORVO_VERSION + "\n";
}
