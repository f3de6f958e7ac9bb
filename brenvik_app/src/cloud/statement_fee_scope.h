#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// Which fees a card-takings statement covers, as the statement's "fee_scope" describes them.
struct StatementFeeScope {
    struct Row {
        QString commission{};
        QString component{};
        QString paymentFee{};
    };

    // One per object of "rows"; other elements are skipped.
    std::vector<Row> rows{};
    QString payment{};
    QString staffNotice{};

    // None when the value is not an object. Absent or null texts are empty; a present text of another kind,
    // or "rows" that is not a list, throws SignedIn::invalidAnswer().
    static std::optional<StatementFeeScope> fromJson(const Json& value);
};

} // namespace brenvik
