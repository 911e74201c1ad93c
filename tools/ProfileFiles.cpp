#include "ProfileFiles.h"

#include "CommandLine.h"
#include "Utf8.h"

#include <AppData.h>
#include <KeyboardLayout.h>
#include <Profile.h>

#include <sys/stat.h>

namespace {

// The warnings of a load or a save, each led by the file.
void sayWarnings(const ProfileResult& result, const char* file, const ToolOutput& io)
{
    for (const std::u16string& warning : result.warnings)
        io.say("warning: %s: %s", file, toUtf8(warning).c_str());
    if (const std::size_t more = static_cast<std::size_t>(result.warningCount) - result.warnings.size(); more > 0)
        io.say("warning: %s: %zu more warning%s not shown", file, more, more == 1 ? "" : "s");
}

} // namespace

int loadModel(const std::string& path, const ToolOutput& io)
{
    resetToDefaults(theAppData);
    ProfileResult result = loadProfile(theAppData, path);
    switch (result.status) {
    case ProfileStatus::Ok:
        break;
    case ProfileStatus::CannotRead:
    case ProfileStatus::CannotWrite:
        return io.fail(EXIT_USAGE, "cannot read %s: %s", path.c_str(), toUtf8(result.reason).c_str());
    case ProfileStatus::NotAProfile:
        return io.fail(EXIT_USAGE, "%s is not an Orvo profile (no \"Orvo\" root element)", path.c_str());
    case ProfileStatus::Damaged:
        return io.fail(EXIT_USAGE, "%s is cut off (its \"Orvo\" element never ends); nothing was read", path.c_str());
    }
    if (result.repaired)
        io.say("warning: %s is damaged XML; it was read as far as it goes", path.c_str());
    sayWarnings(result, path.c_str(), io);
    if (result.ignoredEntries > 0)
        io.say("warning: %s: %d entr%s ignored in all", path.c_str(), result.ignoredEntries,
               result.ignoredEntries == 1 ? "y" : "ies");
    return EXIT_OK;
}

namespace {

// Whether path names what out writes to (/dev/stdout, /proc/self/fd/1, or the file the shell opened): a profile
// saved there by renaming a new file over it would replace a file opened to append to, and fail on a pipe.
bool isStandardOutput(const std::string& path, std::FILE* out)
{
    struct stat target, output;
    return ::stat(path.c_str(), &target) == 0 && ::fstat(::fileno(out), &output) == 0 &&
           target.st_dev == output.st_dev && target.st_ino == output.st_ino;
}

} // namespace

int saveModel(const std::string& path, const ToolOutput& io)
{
    ProfileResult result;
    if (path.empty() || isStandardOutput(path, io.out)) {
        CXmlDocument document;
        result = writeProfile(theAppData, document);
        std::string text = toUtf8(document.GetText());
        std::fwrite(text.data(), 1, text.size(), io.out);
    } else {
        result = saveProfile(theAppData, path);
        if (!result.ok())
            return io.fail(EXIT_USAGE, "cannot write %s: %s", path.c_str(), toUtf8(result.reason).c_str());
    }
    sayWarnings(result, path.empty() ? "standard output" : path.c_str(), io);
    return EXIT_OK;
}
