#include "core/platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

extern char** environ;

namespace dudovevo {
namespace {

class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void take(int fd) {
        reset();
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

std::string errno_text(int err) { return std::strerror(err); }

// Both ends close on exec, so a child started by another thread meanwhile does not inherit them
// and keep our pipes open.
bool make_pipe(Fd& read_end, Fd& write_end) {
    int fds[2];
#ifdef __APPLE__
    if (::pipe(fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#else
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
#endif
    read_end.take(fds[0]);
    write_end.take(fds[1]);
    return true;
}

// A child that quits without reading all its input must make our write fail with EPIPE, not kill
// the whole program with SIGPIPE. The signal is blocked for this thread only and a SIGPIPE raised
// meanwhile is taken off before the old mask comes back.
class SigpipeBlock {
  public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;
    ~SigpipeBlock() {
        sigset_t pending;
        sigpending(&pending);
        if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
            int sig = 0;
            sigwait(&pipe_, &sig);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

  private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool was_pending_ = false;
};

// Negative descriptors: the child keeps this process's standard streams.
Result<pid_t> spawn(const std::vector<std::string>& argv, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);

    // An ignored SIGPIPE would be inherited through exec; the child gets the default.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;
#ifdef __APPLE__
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    posix_spawnattr_setflags(&attr, flags);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return Error{"cannot run " + argv[0] + ": " + errno_text(rc)};
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Appends what is there; closes the end at end of file or on an error.
void drain(Fd& fd, std::string& into) {
    char buf[65536];
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n > 0) {
        into.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        fd.reset();
    }
}

void feed(Fd& fd, std::string_view& rest) {
    const ssize_t n = ::write(fd.get(), rest.data(), std::min<std::size_t>(rest.size(), 65536));
    if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
    // EPIPE and the like: the child does not want the rest.
    if (rest.empty() || (n < 0 && errno != EINTR && errno != EAGAIN)) fd.reset();
}

}  // namespace

Result<int> start_process(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return Error{"no program to run"};
    auto pid = spawn(argv, -1, -1, -1);
    if (!pid) return pid.error();
    return static_cast<int>(*pid);
}

Result<int> wait_process(int pid) {
    const int code = wait_for(static_cast<pid_t>(pid));
    if (code < 0) return Error{"lost the child process"};
    return code;
}

Result<ProcessOutput> run_process(const std::vector<std::string>& argv, std::string_view stdin_text) {
    if (argv.empty() || argv[0].empty()) return Error{"no program to run"};

    Fd in_r, in_w, out_r, out_w, err_r, err_w;
    if (!make_pipe(in_r, in_w) || !make_pipe(out_r, out_w) || !make_pipe(err_r, err_w)) {
        return Error{"cannot run " + argv[0] + ": pipe: " + errno_text(errno)};
    }
    auto pid = spawn(argv, in_r.get(), out_w.get(), err_w.get());
    if (!pid) return pid.error();
    in_r.reset();
    out_w.reset();
    err_w.reset();

    std::string_view rest = stdin_text;
    if (rest.empty()) {
        in_w.reset();
    } else {
        // Never block on a full pipe while the child waits for us to read its output.
        ::fcntl(in_w.get(), F_SETFL, ::fcntl(in_w.get(), F_GETFL) | O_NONBLOCK);
    }
    SigpipeBlock no_sigpipe;

    ProcessOutput result;
    int poll_errno = 0;
    while (in_w.open() || out_r.open() || err_r.open()) {
        pollfd fds[3];
        Fd* owners[3];
        nfds_t n = 0;
        auto watch = [&](Fd& fd, short events) {
            if (!fd.open()) return;
            fds[n] = {fd.get(), events, 0};
            owners[n++] = &fd;
        };
        watch(in_w, POLLOUT);
        watch(out_r, POLLIN);
        watch(err_r, POLLIN);
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            poll_errno = errno;
            break;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (owners[i] == &in_w) {
                feed(in_w, rest);
            } else {
                drain(*owners[i], owners[i] == &out_r ? result.out : result.err);
            }
        }
    }
    in_w.reset();
    out_r.reset();
    err_r.reset();

    result.exit_code = wait_for(*pid);
    if (poll_errno != 0) return Error{"cannot run " + argv[0] + ": poll: " + errno_text(poll_errno)};
    if (result.exit_code < 0) return Error{"cannot run " + argv[0] + ": lost the child process"};
    return result;
}

}  // namespace dudovevo
