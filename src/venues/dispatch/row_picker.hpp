#pragma once

#include <boost/json/value.hpp>
#include <string_view>

#include "core/json.hpp"

namespace dudovevo {

// Takes the rows out of a payload and notes when the payload is not of the arm's shape; a member that
// is present and null is an empty list, as some venues send null for none.
class RowPicker {
  public:
    const boost::json::array* list(const boost::json::value* v) {
        if (v == nullptr || !(v->is_array() || v->is_null())) unexpected_ = true;
        return v == nullptr ? nullptr : v->if_array();
    }
    const boost::json::object* object(const boost::json::value* v) {
        if (v == nullptr || !(v->is_object() || v->is_null())) unexpected_ = true;
        return v == nullptr ? nullptr : v->if_object();
    }
    // Null stays null, so a list that is empty or null gives no rows and no error.
    const boost::json::value* member(const boost::json::value* v, std::string_view key) {
        if (v != nullptr && v->is_null()) return v;
        return json_member(v, key);
    }
    const boost::json::value* first(const boost::json::value* v) {
        const auto* rows = list(v);
        return rows == nullptr || rows->empty() ? &kNull : &rows->front();
    }
    bool unexpected() const { return unexpected_; }

  private:
    static inline const boost::json::value kNull{};
    bool unexpected_ = false;
};

}  // namespace dudovevo
