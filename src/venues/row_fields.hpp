#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace dudovevo {

// The fields of one row object as the account arms read them; a row that is no object reads as empty.
class RowFields {
  public:
    explicit RowFields(const boost::json::value& row) : row_(row) {}
    double n(std::string_view key) const;
    std::string t(std::string_view key) const;
    // The member is a JSON string of exactly these bytes.
    bool is(std::string_view key, std::string_view text) const;
    std::int64_t time(std::string_view key) const;

  private:
    const boost::json::value& row_;
};

}  // namespace dudovevo
