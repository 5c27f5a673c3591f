#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace dudovevo {

// Sets the debug-echo switch (nullptr: unset) for one scope and puts the old value back after.
class ScopedDebugEnv {
  public:
    explicit ScopedDebugEnv(const char* value) {
        if (const char* old = std::getenv("DEZODA_DEBUG")) old_ = old;
        if (value) {
            ::setenv("DEZODA_DEBUG", value, 1);
        } else {
            ::unsetenv("DEZODA_DEBUG");
        }
    }
    ~ScopedDebugEnv() {
        if (old_) {
            ::setenv("DEZODA_DEBUG", old_->c_str(), 1);
        } else {
            ::unsetenv("DEZODA_DEBUG");
        }
    }

  private:
    std::optional<std::string> old_;
};

}  // namespace dudovevo
