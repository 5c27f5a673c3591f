/*
 * Checks that shared_tls_context gives the same context for the same trusted roots and a different
 * one for other roots.
 */
#include "transport/connect.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ssl/context.hpp>

#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

TEST(SharedTlsContextTest, OneContextPerRootLocation) {
    const TestCa other = TestCa::make_untrusted();
    boost::system::error_code ec;
    // Held across all the scopes, so its address cannot be reused and the pointer comparisons stay
    // meaningful.
    std::shared_ptr<boost::asio::ssl::context> first;
    {
        const ScopedCaTrust trust;
        first = shared_tls_context(ec);
        ASSERT_FALSE(ec) << ec.message();
        EXPECT_EQ(shared_tls_context(ec), first);
    }
    {
        const ScopedCaTrust trust(other);
        const auto second = shared_tls_context(ec);
        ASSERT_FALSE(ec) << ec.message();
        EXPECT_NE(second, first);
        EXPECT_EQ(shared_tls_context(ec), second);
    }
    const ScopedCaTrust trust;
    // Going back to the first roots must find the first context again.
    EXPECT_EQ(shared_tls_context(ec), first);
}

}  // namespace
}  // namespace dudovevo
