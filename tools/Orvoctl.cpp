#include "Orvoctl.h"

#include "DeviceCommands.h"
#include "KeymapPictureFile.h"
#include "ProfileFiles.h"
#include "ProfileTable.h"
#include "ToolOutput.h"

#include <AppData.h>
#include <KeyboardBackup.h>
#include <KeyboardLayout.h>
#include <OrvoConfig.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int prepareLibrary(const Invocation& invocation, const ToolOutput& io)
{
    OrvoConfig config = orvoConfiguration();
    if (!invocation.traceFile.empty()) {
        // Every transport the library opens appends its reports here.
        config.traceFile = invocation.traceFile;
        std::string reason;
        std::FILE* probe = orvoOpenTrace(invocation.traceFile, &reason);
        if (!probe)
            return io.fail(EXIT_USAGE, "cannot write the trace file %s: %s", invocation.traceFile.c_str(),
                           reason.c_str());
        std::fclose(probe);
    }
    buildKeyCatalogue(theAppData);
    theAppData.language = LANGUAGE_ENGLISH;
    if (invocation.simulate)
        config = config.simulating();
    config.deviceNode = invocation.device;
    // Otherwise the library keeps what the environment asks for, and a simulated keyboard's unreadable state
    // only matters to the commands that open it.
    if (!invocation.simulate && invocation.traceFile.empty() && invocation.device.empty())
        return EXIT_OK;
    // The library names the state file and what is wrong with it.
    if (std::string problem; !orvoConfigure(config, &problem))
        return io.fail(EXIT_USAGE, "%s", problem.c_str());
    return EXIT_OK;
}

int show(const std::string& path, const ToolOutput& io)
{
    if (int status = loadModel(path, io); status != EXIT_OK)
        return status;
    CProfileTable(theAppData, io.out).print();
    return EXIT_OK;
}

int render(const Invocation& invocation, const ToolOutput& io)
{
    if (int status = loadModel(invocation.file, io); status != EXIT_OK)
        return status;
    if (const std::string problem = writeKeymapPicture(theAppData, invocation.output, invocation.layer);
        !problem.empty())
        return io.fail(EXIT_USAGE, "%s", problem.c_str());
    return EXIT_OK;
}

// The backups newest first, one path a line.
int listKeyboardBackups(const ToolOutput& io)
{
    const std::filesystem::path folder = backupFolder();
    if (folder.empty())
        return io.fail(EXIT_USAGE, "no folder for backups: neither XDG_STATE_HOME nor HOME is set");
    const std::vector<std::filesystem::path> backups = listBackups(folder);
    if (backups.empty())
        io.say("no backups in %s yet", folder.c_str());
    for (const std::filesystem::path& backup : backups)
        io.result("%s", backup.c_str());
    return EXIT_OK;
}

int runCommand(const Invocation& invocation, const ToolOutput& io)
{
    if (int status = prepareLibrary(invocation, io); status != EXIT_OK)
        return status;
    switch (invocation.command) {
    case Command::None:
        break;
    case Command::Default:
        resetToDefaults(theAppData);
        return saveModel(invocation.output, io);
    case Command::Show:
        return show(invocation.file, io);
    case Command::Detect:
        return CDeviceCommands(invocation, io).detect();
    case Command::Version:
        return CDeviceCommands(invocation, io).version();
    case Command::Flash:
        return CDeviceCommands(invocation, io).flash();
    case Command::Read:
        return CDeviceCommands(invocation, io).read();
    case Command::Write:
        return CDeviceCommands(invocation, io).write();
    case Command::Render:
        return render(invocation, io);
    case Command::Backups:
        return listKeyboardBackups(io);
    }
    return io.fail(EXIT_USAGE, "no command given");
}

} // namespace

int runOrvoctl(const Invocation& invocation, std::FILE* out, std::FILE* err)
{
    int status = EXIT_OK;
    if (invocation.help)
        std::fputs(helpText(invocation.command).c_str(), out);
    else
        status = runCommand(invocation, ToolOutput{out, err});
    // A command that failed keeps its status; output that was lost fails one that did not.
    const auto outputLost = [&status] {
        if (status == EXIT_OK)
            status = EXIT_USAGE;
    };
    // The trace asked for here or in the environment.
    if (const std::string trace = orvoConfiguration().traceFile; !trace.empty()) {
        if (const std::string problem = orvoTraceProblem(); !problem.empty()) {
            ToolOutput{out, err}.fail(EXIT_USAGE, "cannot write the trace file %s: %s", trace.c_str(), problem.c_str());
            outputLost();
        }
    }
    // Every command's results end here: a full disk or a closed pipe must not pass for success, and what the
    // command printed cannot be trusted to be whole.
    const int flushFailure = std::fflush(out) != 0 ? errno : 0;
    if (flushFailure == 0 && !std::ferror(out))
        return status;
    std::fputs("orvoctl: cannot write to standard output", err);
    if (flushFailure != 0)
        std::fprintf(err, ": %s", std::strerror(flushFailure));
    std::fputc('\n', err);
    outputLost();
    return status;
}
