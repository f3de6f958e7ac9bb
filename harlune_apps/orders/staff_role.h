#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace harlune {

// One section of a site's staff, as the manager picks it when setting up staff accounts.
struct StaffRole {
    std::string_view id;
    std::string_view label;
    std::string_view about;

    // manager, kitchen, counter, waiter and driver, in the order they are offered.
    static const std::vector<StaffRole>& values();
    // The section whose id is exactly the text.
    static std::optional<StaffRole> byId(std::string_view id);

    bool operator==(const StaffRole&) const = default;
};

} // namespace harlune
