#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace dudovevo {

// A list of rows shared by the frame and the tasks, in the order the rows were appended. The mutex
// is held only to copy rows in or out or to apply one change; never across an await, and never
// while holding another list's mutex.
template <class Row>
class SharedRows {
  public:
    std::vector<Row> copy() const {
        std::lock_guard lock(mutex_);
        return rows_;
    }

    void append(Row row) {
        std::lock_guard lock(mutex_);
        rows_.push_back(std::move(row));
    }

    // Runs `change` on the rows under one hold of the mutex, for edits that must look atomic to
    // readers (replacing a connection's rows, reconciling a placeholder).
    template <class F>
    decltype(auto) with_rows(F&& change) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(change)(rows_);
    }

    template <class F>
    decltype(auto) with_rows(F&& read) const {
        std::lock_guard lock(mutex_);
        return std::forward<F>(read)(static_cast<const std::vector<Row>&>(rows_));
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Row> rows_;
};

}  // namespace dudovevo
