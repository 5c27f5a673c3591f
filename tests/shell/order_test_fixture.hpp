/*
 * Replaces the app's order starters with recorders, so tests can trigger order actions and read
 * back the jobs that would have been run. Helpers build connections, clients, columns and
 * instruments, which a test puts into app_ before it acts. Afterwards it compares the recorded
 * vectors and the log text with what it expects.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/app_fixture.hpp"
#include "trading/connection_client.hpp"
#include "trading/order_tasks.hpp"

namespace dudovevo {

// The window's order actions without a network: starters that only record the jobs, clients built
// from keys without a request, and the log read back without its time stamps.
class OrderActionTest : public AppTest {
  protected:
    // The starters capture this fixture, so they may be called only while it lives.
    OrderActionTest() {
        app_.utc_offset_hours = 0;
        OrderStarters& s = app_.trading.order_starters;
        s.place = [this](PlaceOrderJob job) {
            const std::string id = job.placeholder_id;
            // Notes whether the order's placeholder row was already in the list when the starter
            // was called. The entry has the same index as the job in placed_. The check comes
            // before the job is moved away.
            placeholder_at_start_.push_back(std::ranges::any_of(
                app_.orders->copy(), [&](const OrderRow& row) { return row.order_id == id; }));
            placed_.push_back(std::move(job));
        };
        s.close = [this](ClosePositionJob job) { closed_.push_back(std::move(job)); };
        s.cancel = [this](CancelOrderJob job) { cancelled_.push_back(std::move(job)); };
        s.leverage = [this](SetLeverageJob job) { leverage_.push_back(std::move(job)); };
    }
    // Columns are dropped here, while the rest of app_ still exists.
    ~OrderActionTest() override { app_.columns.clear(); }

    static ConnectionProfile connection(std::uint32_t id, std::string venue, std::string name,
                                        bool view_only = false) {
        ConnectionProfile c;
        c.id = id;
        c.exchange = std::move(venue);
        c.name = std::move(name);
        c.enabled = true;
        c.view_only = view_only;
        return c;
    }

    // A failed assertion leaves only this function, not the test that called it, which then goes
    // on without a client for the id. Connecting an id again replaces its client.
    void connect(std::uint32_t id, std::string_view venue) {
        auto client = new_connection_client(venue, Credentials{"key", "secret", ""});
        ASSERT_TRUE(client.has_value());
        app_.trading.connection_clients.insert_or_assign(id, *client);
    }

    // A column that never asks for its feed: the test does not run its feed request.
    LadderColumn& add_column(std::uint32_t connection_id, std::string venue, std::string symbol,
                             std::string step_text = "0.1") {
        app_.columns.push_back(
            open_column(connection_id, std::move(venue), std::move(symbol), std::move(step_text)));
        return app_.columns.back();
    }

    // The price step is fixed at 0.1, the same as the default step of add_column, so expected
    // prices in tests follow from it.
    static InstrumentInfo instrument(std::string venue, std::string symbol, std::string qty_step,
                                     double min_qty = 0.0) {
        InstrumentInfo i;
        i.venue_id = std::move(venue);
        i.symbol = std::move(symbol);
        i.price_steps = {"0.1"};
        i.qty_step = std::move(qty_step);
        i.min_qty = min_qty;
        i.max_leverage = 100;
        return i;
    }

    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        // Cuts each line after its first "] ", which has to be there as the end of the time stamp.
        // Later brackets in the message are kept.
        for (const std::string& line : app_.log->lines()) out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }

    std::vector<PlaceOrderJob> placed_;
    std::vector<bool> placeholder_at_start_;
    std::vector<ClosePositionJob> closed_;
    std::vector<CancelOrderJob> cancelled_;
    std::vector<SetLeverageJob> leverage_;
};

}  // namespace dudovevo
