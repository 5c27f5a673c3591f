/*
 * Runs an installed proxy program as a child process and ties its life to one object. Starting it
 * picks a port, writes any configuration, spawns the program and polls until the port accepts a
 * connection or the program exits. Programs that exit or stay silent are retried on another port.
 * The child's output and log live in a temporary folder, which serves both for error messages and
 * for tests that wait for a log entry.
 */
#include "support/real_proxy.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/loopback_proxy_record.hpp"

extern char** environ;

namespace dudovevo {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Applies to each attempt, so three silent attempts can take about 30 seconds plus the time to
// stop them.
constexpr auto kStartLimit = 10s;
constexpr auto kStopLimit = 3s;
constexpr int kStartAttempts = 3;

// A file that cannot be opened reads as an empty string, so a log can be polled before the program
// has created it.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is flushed before a
    // program is started on the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

Result<std::filesystem::path> make_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dudovevo-proxy-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the pattern is a mutable string
    // and is returned as the path.
    if (!mkdtemp(pattern.data())) return Error{std::string("mkdtemp: ") + std::strerror(errno)};
    return std::filesystem::path(pattern);
}

// Makes a real connection and drops it on return, so the proxy may see the probe as a client.
bool accepts_connections(unsigned short port) {
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), ec);
    return !ec;
}

// Standard output and error go to `output`; standard input is /dev/null.
Result<pid_t> spawn_program(const std::vector<std::string>& argv, const std::filesystem::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Appending keeps the output of earlier attempts, which share the same file.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must follow the line that opens descriptor 1, because it copies whatever descriptor 1 is at
    // that point.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    // The argument list has to end with a null pointer. The pointers borrow from argv, which
    // outlives the call.
    args.push_back(nullptr);
    pid_t pid = -1;
    // Looks the program up on the PATH and passes on our environment. The error number is the
    // return value, not errno.
    const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return Error{argv[0] + ": " + std::strerror(rc)};
    return pid;
}

// Also reaps the child once it has ended. After a true result the pid is no longer ours and must
// not be signalled or waited for again.
bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Asks politely first and polls for up to three seconds, so the program can finish its log. After
// that it is killed, and the blocking wait reaps it so that no zombie remains.
void stop_program(pid_t pid) {
    kill(pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + kStopLimit;
    while (std::chrono::steady_clock::now() < until) {
        if (exited(pid)) return;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::string tinyproxy_config(const std::filesystem::path& log, unsigned short port,
                             const RealProxyConfig& config) {
    std::string text = "Port " + std::to_string(port) + "\nListen 127.0.0.1\nTimeout 30\nLogFile \"" +
                       log.string() + "\"\nLogLevel Info\nMaxClients 20\nAllow 127.0.0.1\n";
    // A port of 0 leaves the directive out, and so does an empty user for the login below. With
    // port 443 the line reads "ConnectPort 443".
    if (config.connect_port != 0) text += "ConnectPort " + std::to_string(config.connect_port) + "\n";
    if (!config.user.empty()) text += "BasicAuth " + config.user + " " + config.password + "\n";
    return text;
}

}  // namespace

Result<std::unique_ptr<RealProxy>> RealProxy::start(RealProxyProgram program, const RealProxyConfig& config) {
    auto folder = make_folder();
    if (!folder) return folder.error();
    // The constructor is private, so make_unique cannot be used. From here on, any early return
    // lets the destructor stop the child and delete the folder.
    std::unique_ptr<RealProxy> proxy(new RealProxy());
    proxy->folder_ = *folder;

    std::string failure;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        // Nothing listens there right now; another process could take it before the proxy does,
        // so the start is retried on a new port when the program exits early.
        const unsigned short port = closed_port();
        std::vector<std::string> argv;
        std::filesystem::path output;
        switch (program) {
            case RealProxyProgram::Microsocks:
                // One file serves as both captured output and log.
                proxy->program_ = "microsocks";
                // microsocks has no log file: it reports each connection on standard error.
                output = proxy->log_file_ = proxy->folder_ / "microsocks.log";
                argv = {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
                if (!config.user.empty()) argv.insert(argv.end(), {"-u", config.user, "-P", config.password});
                break;
            case RealProxyProgram::Tinyproxy: {
                proxy->program_ = "tinyproxy";
                proxy->log_file_ = proxy->folder_ / "tinyproxy.log";
                // Kept apart from the log, which tinyproxy writes itself. This file catches what
                // it prints, such as complaints about its configuration.
                output = proxy->folder_ / "tinyproxy.out";
                const auto conf = proxy->folder_ / "tinyproxy.conf";
                write_file(conf, tinyproxy_config(proxy->log_file_, port, config));
                // The -d option keeps tinyproxy in the foreground, so the spawned pid stays that
                // of the proxy.
                argv = {"tinyproxy", "-d", "-c", conf.string()};
                break;
            }
        }
        auto pid = spawn_program(argv, output);
        // A program that cannot be spawned, for example because it is not installed, fails at
        // once, as another port would not help.
        if (!pid) return pid.error();
        proxy->pid_ = *pid;

        const auto until = std::chrono::steady_clock::now() + kStartLimit;
        bool gone = false;
        while (std::chrono::steady_clock::now() < until) {
            // Checked before the port, since a connection alone does not tell which process
            // answered.
            if (exited(proxy->pid_)) {
                gone = true;
                break;
            }
            if (accepts_connections(port)) {
                proxy->port_ = port;
                return proxy;
            }
            std::this_thread::sleep_for(20ms);
        }
        failure =
            proxy->program_ + (gone ? " exited early: " : " did not listen in time: ") + read_file(output);
        if (!gone) stop_program(proxy->pid_);
        // The child has been reaped on both paths, so the destructor must not signal this pid.
        proxy->pid_ = -1;
    }
    return Error{failure};
}

RealProxy::~RealProxy() {
    // The program is stopped before its folder goes, because it may still be writing there.
    if (pid_ > 0) stop_program(pid_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string RealProxy::log_text() const { return read_file(log_file_); }

bool RealProxy::wait_for_log(std::string_view needle, std::chrono::milliseconds timeout) const {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (log_text().find(needle) != std::string::npos) return true;
        // The log is searched before the deadline is checked, so even a zero timeout gets one
        // look.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace dudovevo
