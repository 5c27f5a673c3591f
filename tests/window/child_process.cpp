/*
 * Runs one program beside the test: the constructor forks and executes it, and its end is noticed
 * through waitpid. The stored status_ is the shared state: once it is set the child has been
 * reaped, and no method signals or waits for that pid again. stop() is built on running(), and the
 * destructor goes through stop().
 */
#include "window/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>
#include <thread>

namespace dudovevo {
namespace {

// A death by signal is moved above 128, so SIGKILL (9) reads as 137.
int shell_status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

}  // namespace

// A program that cannot be executed does not throw here: the child ends with 127, which shows up
// later as its exit status.
ChildProcess::ChildProcess(const Options& options) {
    if (options.argv.empty()) throw std::invalid_argument("ChildProcess: empty argv");
    std::vector<char*> argv;
    for (const std::string& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) {
        // In the child only async-signal-safe calls would be strictly right; the test process has no
        // other threads at this point that could hold a lock these calls need.
        for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
        const int out = options.output ? ::open(options.output->c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600)
                                       : ::open("/dev/null", O_WRONLY);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) ::dup2(in, STDIN_FILENO);
        // Clearing the descriptor flags drops close-on-exec, which would otherwise close it at
        // execvp.
        if (options.pass_fd >= 0) ::fcntl(options.pass_fd, F_SETFD, 0);
        // A test that dies must not leave an X server or a window behind.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::running() {
    if (status_) return false;
    int raw = 0;
    const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
        status_ = shell_status(raw);
        return false;
    }
    // Zero means no change of state yet. An error (-1) counts as not running and leaves status_
    // empty.
    return r == 0;
}

void ChildProcess::signal(int sig) const {
    // A reaped pid may be given to another process, so it must not be signalled.
    if (!status_) ::kill(pid_, sig);
}

void ChildProcess::stop(std::chrono::milliseconds patience) {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (running()) {
        ::kill(pid_, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this wait may block.
        int raw = 0;
        if (::waitpid(pid_, &raw, 0) == pid_) status_ = shell_status(raw);
    }
}

}  // namespace dudovevo
