#include <cctype>
#include <utility>
#include <vector>

#include "core/platform/process.hpp"
#include "core/platform/secret_backend.hpp"
#include "core/text.hpp"

namespace dudovevo {
namespace {

// The tool's exit status for errSecItemNotFound.
constexpr int kItemNotFound = 44;
// `security -i` reads each command into a fixed line buffer of 4096 bytes; a longer line would be
// cut and its rest run as a command of its own.
constexpr std::size_t kMaxCommandLine = 4000;

std::string to_hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xf];
    }
    return out;
}

// The leading run of hex digit pairs of `text`.
std::string from_hex(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hex_value(text[i]), lo = hex_value(text[i + 1]);
        if (hi < 0 || lo < 0) break;
        out += static_cast<char>(hi << 4 | lo);
    }
    return out;
}

// A word of the tool's interactive command line: double quotes group, a backslash takes the next
// character as it is.
std::string quoted(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool has_control(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// `find-generic-password -g` writes the secret to standard error as `password: "text"` when every
// byte is printable and as `password: 0x<HEX>` (maybe followed by an escaped quoted form)
// otherwise. `-w` is not used: it prints such secrets as bare hex, which cannot be told apart from
// a secret that is itself hex text, as many API secrets are.
std::optional<std::string> parse_password_line(std::string_view err) {
    constexpr std::string_view kPrefix = "password: ";
    std::size_t at = 0;
    while (at < err.size()) {
        std::size_t end = err.find('\n', at);
        if (end == std::string_view::npos) end = err.size();
        std::string_view line = err.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, kPrefix.size()) != kPrefix) continue;
        line.remove_prefix(kPrefix.size());
        if (line.substr(0, 2) == "0x") return from_hex(line.substr(2));
        const std::size_t open = line.find('"'), close = line.rfind('"');
        if (open == std::string_view::npos || close == open) return std::string();
        return std::string(line.substr(open + 1, close - open - 1));
    }
    return std::nullopt;
}

void mask(std::string& text, std::string_view secret) {
    if (secret.empty()) return;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
        text.replace(at, secret.size(), "***");
    }
}

// The tool's first line of complaint, or its exit status. Whatever of the secret it might echo is
// masked.
Error tool_error(std::string_view command, const ProcessOutput& out, std::string_view secret = {}) {
    std::string text;
    for (std::size_t at = 0; at < out.err.size() && text.empty();) {
        std::size_t end = out.err.find('\n', at);
        if (end == std::string::npos) end = out.err.size();
        text = out.err.substr(at, end - at);
        at = end + 1;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    }
    if (text.empty()) {
        text = "security " + std::string(command) + " exited with status " + std::to_string(out.exit_code);
    }
    mask(text, secret);
    std::string hex = to_hex(secret);
    mask(text, hex);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    mask(text, hex);
    return Error{std::move(text)};
}

class SecurityToolBackend final : public SecretBackend {
  public:
    explicit SecurityToolBackend(std::string program) : program_(std::move(program)) {}

    Result<std::optional<std::string>> read(std::string_view service, std::string_view account) override {
        auto out = run_process({program_, "find-generic-password", "-s", std::string(service), "-a",
                                std::string(account), "-g"});
        if (!out) return out.error();
        if (out->exit_code == kItemNotFound) return std::optional<std::string>{};
        if (out->exit_code != 0) return tool_error("find-generic-password", *out);
        auto secret = parse_password_line(out->err);
        if (!secret) return Error{"security find-generic-password: no password in its reply"};
        return secret;
    }

    // The secret travels on the tool's standard input, hex-encoded, never on its command line,
    // where any local user could read it.
    Result<void> store(std::string_view service, std::string_view account, std::string_view secret) override {
        if (has_control(service) || has_control(account)) {
            return Error{"security add-generic-password: control characters in the service or account name"};
        }
        std::string command = "add-generic-password -U -s " + quoted(service) + " -a " + quoted(account);
        // The tool may not take empty hex; an empty -w shows nothing.
        command += secret.empty() ? " -w \"\"" : " -X " + to_hex(secret);
        command += '\n';
        if (command.size() > kMaxCommandLine) {
            return Error{"security add-generic-password: the secret is too long for the security tool"};
        }
        auto out = run_process({program_, "-i"}, command);
        if (!out) return out.error();
        if (out->exit_code != 0) return tool_error("add-generic-password", *out, secret);
        return {};
    }

    Result<void> remove(std::string_view service, std::string_view account) override {
        auto out = run_process(
            {program_, "delete-generic-password", "-s", std::string(service), "-a", std::string(account)});
        if (!out) return out.error();
        if (out->exit_code != 0 && out->exit_code != kItemNotFound) {
            return tool_error("delete-generic-password", *out);
        }
        return {};
    }

  private:
    std::string program_;
};

}  // namespace

std::shared_ptr<SecretBackend> make_security_tool_backend(std::string program) {
    return std::make_shared<SecurityToolBackend>(std::move(program));
}

}  // namespace dudovevo
