#pragma once

#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace harlune::ui::testing {

// Objects compare by their members, whatever order they were written in.
inline ::testing::AssertionResult sameJson(const Json& a, const Json& b) {
    if (nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
}

} // namespace harlune::ui::testing
