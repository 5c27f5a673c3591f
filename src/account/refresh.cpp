/*
 * Brings one connection's order and position rows up to date from two fetches that run together.
 * Each outcome is logged if it failed or was cut short, and a usable one replaces the old rows
 * under that list's lock. The job's generation number, taken from start() before the fetches,
 * decides through claim() whether the answer is still new enough to be applied.
 */
#include "account/refresh.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <tuple>
#include <vector>

#include "account/placeholder_orders.hpp"

namespace dudovevo {

std::uint64_t RefreshGenerations::start(std::uint32_t connection_id) {
    std::lock_guard lock(mutex_);
    return ++started_[connection_id];
}

bool RefreshGenerations::claim(RefreshedList list, std::uint32_t connection_id, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    // A pair not seen before starts at 0, below any number start() gives, so its first claim
    // passes.
    std::uint64_t& applied = applied_[{list, connection_id}];
    // If refresh 2 was applied first, a late refresh 1 is refused; an equal number passes.
    if (generation < applied) return false;
    applied = generation;
    return true;
}

namespace {

const char* list_word(RefreshedList list) {
    switch (list) {
        case RefreshedList::Orders: return "orders";
        case RefreshedList::Positions: return "positions";
    }
    return "orders";
}

// Replaces the connection's rows of one list under one hold, unless a later refresh got there first.
template <class Row, class Drop>
void apply_rows(SharedRows<Row>& list, const RefreshJob& job, RefreshedList which, std::vector<Row> fresh,
                Drop drop) {
    list.with_rows([&](std::vector<Row>& rows) {
        // Claimed while the list is locked, so a newer refresh cannot write its rows between this
        // check and the replacement and then be overwritten.
        if (!job.lists.generations->claim(which, job.connection_id, job.generation)) return;
        std::erase_if(rows, drop);
        rows.insert(rows.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    });
}

template <class Fetched>
bool report_failure(const RefreshJob& job, RefreshedList which, const Result<Fetched>& fetched) {
    const std::string head = job.label + " " + list_word(which);
    if (!fetched) {
        append_log_line(job.lists.log, head + " ERROR: " + fetched.error().text);
        return true;
    }
    // A cut list is only noted: returning false lets the caller apply its rows.
    if (fetched->cut) {
        append_log_line(job.lists.log,
                        head + ": список неполный (" + std::to_string(fetched->rows.size()) + " строк)");
    }
    return false;
}

}  // namespace

boost::asio::awaitable<void> refresh_orders_and_positions(
    RefreshJob job, boost::asio::awaitable<Result<OpenOrderList>> orders,
    boost::asio::awaitable<Result<OpenPositionList>> positions) {
    using namespace boost::asio::experimental::awaitable_operators;
    // A failed fetch arrives as a Result value, so it does not cancel the other one as an
    // exception would.
    auto both = co_await (std::move(orders) && std::move(positions));
    Result<OpenOrderList> fetched_orders = std::move(std::get<0>(both));
    Result<OpenPositionList> fetched_positions = std::move(std::get<1>(both));
    const std::uint32_t id = job.connection_id;

    if (!report_failure(job, RefreshedList::Orders, fetched_orders)) {
        // Placeholders stay because settle_placeholder still has to find them by id.
        apply_rows(*job.lists.orders, job, RefreshedList::Orders, std::move(fetched_orders->rows),
                   [id](const OrderRow& row) { return row.connection_id == id && !is_placeholder(row); });
    }
    if (!report_failure(job, RefreshedList::Positions, fetched_positions)) {
        apply_rows(*job.lists.positions, job, RefreshedList::Positions, std::move(fetched_positions->rows),
                   [id](const PositionRow& row) { return row.connection_id == id; });
    }
}

}  // namespace dudovevo
