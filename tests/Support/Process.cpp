/*
 * Runs a program to its end and returns its exit code with what it wrote. Input and output go
 * through temporary files, so the parent can simply wait while the child writes; with pipes the
 * child could block on a full one. The files are read and removed after the child has ended.
 */
#include "Support/Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pelto::test {

namespace {
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args) {
    return RunProcess(program, args, std::string());
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input) {
    std::filesystem::path inputFile;
    if (!input.empty()) {
        char inTemplate[] = "/tmp/pelto-in-XXXXXX";
        int inFd = mkstemp(inTemplate);
        if (inFd < 0) {
            throw std::runtime_error("cannot make a temporary file for a child process");
        }
        close(inFd);
        inputFile = inTemplate;
        // The unnamed stream is closed at the end of this statement, so the input is in the file
        // before the child opens it.
        std::ofstream(inputFile, std::ios::binary) << input;
    }
    char outTemplate[] = "/tmp/pelto-out-XXXXXX";
    char errTemplate[] = "/tmp/pelto-err-XXXXXX";
    int outFd = mkstemp(outTemplate);
    int errFd = mkstemp(errTemplate);
    if (outFd < 0 || errFd < 0) {
        throw std::runtime_error("cannot make temporary files for a child process");
    }
    pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // A window run would ask the build's public time servers: tests reach loopback only, so the
        // child asks none unless the test named some (the flag or its own setting wins).
        setenv("PELTO_TIME_SERVERS", "none", 0);
        // Empty input gives the child an immediate end of file instead of the tests' own standard
        // input.
        int devNull = open(inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and buffered output copied
        // from the parent, and the caller sees exit code 127.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(outFd);
    close(errFd);
    ProcessResult r;
    // A child ended by a signal has no exit code and is reported as -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(outTemplate);
    r.err = Slurp(errTemplate);
    std::filesystem::remove(outTemplate);
    std::filesystem::remove(errTemplate);
    if (!inputFile.empty()) {
        std::filesystem::remove(inputFile);
    }
    return r;
}

std::string LastLine(const std::string& text) {
    // Trailing newlines are skipped first: for "a\nb\n\n" end is 2 and start is 1, so the result
    // is "b". Without an earlier newline the line starts at 0.
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) {
        return "";
    }
    size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

} // namespace pelto::test
