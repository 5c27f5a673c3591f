#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dudovevo {

// A program the test starts and keeps running beside it (Xvfb, the terminal itself). Destroying the
// object ends the program: SIGTERM, then SIGKILL if it does not go within a second.
class ChildProcess {
  public:
    struct Options {
        std::vector<std::string> argv;  // argv[0] looked up on PATH unless it holds a '/'
        std::vector<std::pair<std::string, std::string>> env;  // set on top of this process's environment
        std::optional<std::filesystem::path> output;  // standard output and error go here; else /dev/null
        int pass_fd = -1;  // one descriptor the child keeps open under the same number
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the program still runs; reaps it and keeps its status when it ended.
    bool running();
    // The status as a shell reports it (128 + signal when killed), once it ended.
    std::optional<int> exit_status() const { return status_; }
    void signal(int sig) const;
    // Sends SIGTERM and waits up to `patience` for the end (then SIGKILL).
    void stop(std::chrono::milliseconds patience = std::chrono::milliseconds(1000));

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace dudovevo
