#include "game_process.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>


pid_t startProgram(const ProgramStart& start)
{
    std::vector<std::string> env;
    const char* dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "XDG_RUNTIME_DIR=",
                             "TMPDIR="};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool keep = true;
        for (const char* prefix : dropped) keep = keep && std::strncmp(*entry, prefix, std::strlen(prefix)) != 0;
        if (keep) env.emplace_back(*entry);
    }
    env.insert(env.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    env.insert(env.end(), start.env.begin(), start.env.end());
    std::vector<char*> argv;
    for (const std::string& arg : start.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    int out = open(start.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || in < 0 || chdir(start.folder.c_str()) != 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (start.inputClosed) close(STDIN_FILENO);
    else dup2(in, STDIN_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

bool waitUntil(const std::function<bool()>& seen)
{
    for (int i = 0; i < 200; ++i) {
        if (seen()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}
