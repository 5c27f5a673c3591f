#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace dudovevo {

struct ProcessOutput {
    int exit_code = 0;  // a child killed by a signal gives 128 + the signal, as a shell reports it
    std::string out;
    std::string err;
};

// Runs argv[0], looked up on PATH, with exactly these arguments (no shell in between), feeds it
// `stdin_text`, collects both outputs and waits for it to end. Synchronous. Only argv[0] goes into
// an error text: what the child reads on its standard input may be a secret.
Result<ProcessOutput> run_process(const std::vector<std::string>& argv, std::string_view stdin_text = {});

// Starts argv[0] (looked up on PATH, no shell) with this process's standard streams and returns its
// process id at once, without waiting.
Result<int> start_process(const std::vector<std::string>& argv);

// Waits for a child started by start_process; its exit code as run_process reports it.
Result<int> wait_process(int pid);

}  // namespace dudovevo
