#pragma once

// Running orvoctl as a user runs it, for the end-to-end tests: a process of its own, standard input from /dev/null,
// standard output and error caught in files.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// This process's environment without the ORVO_ variables: only what a test sets reaches orvoctl.
inline std::vector<std::string> environmentWithoutOrvo()
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("ORVO_", 0) != 0)
            entries.push_back(entry);
    }
    return entries;
}

// Runs argv (argv[0] a path) with env, standard output into outPath (opened with outFlags), standard error into
// errPath, and waits for it; reads standard output back when readOut.
inline Outcome spawnAndWait(std::vector<std::string> argv, std::vector<std::string> env,
                            const std::filesystem::path& outPath, int outFlags, const std::filesystem::path& errPath,
                            bool readOut = true)
{
    std::vector<char*> args, envp;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), outFlags, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome run;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (readOut)
        run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}
