#pragma once

#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>

#include <optional>

namespace brenvik {

// Where a section home gets its data: the section description once, then each app's orders answer on
// every refresh.
class SectionApi {
public:
    virtual ~SectionApi() = default;
    // {"section", "label", "apps": [{"id", "name", "orders"?, "bookings"?}]}.
    virtual QCoro::Task<Json> load() = 0;
    // {"orders": [...], "bookings": [...]} of one app.
    virtual QCoro::Task<Json> appOrders(qint64 appId) = 0;
};

// The section home of the business's manager over the engine's "business.orders": one app (id 0) whose
// shape the answer gives. The answer of the description call serves the next orders call, so the first
// load asks the engine once.
class ManagerOrdersApi : public SectionApi {
public:
    ManagerOrdersApi(RpcBusinessApi business, bool bookingsOnly)
        : _business(business)
        , _bookingsOnly(bookingsOnly) {}

    QCoro::Task<Json> load() override;
    QCoro::Task<Json> appOrders(qint64 appId) override;

    bool bookingsOnly() const { return _bookingsOnly; }
    const std::optional<Json>& cached() const { return _cached; }

private:
    RpcBusinessApi _business;
    bool _bookingsOnly = false;
    std::optional<Json> _cached{};
};

// An answer of the data source that cannot be read: an entry of the wrong type.
class SectionAnswerError : public platform::UserError {
public:
    SectionAnswerError();
};

// The description checked entry by entry ("apps" a list of maps, each "id" a number or numeric text, the
// shapes maps with a list of texts as "statuses"); a missing "section" reads "manager". Throws
// SectionAnswerError.
Json readSectionDescription(const Json& answer);
// The orders answer with "orders" and "bookings" lists of maps (missing = empty). Throws
// SectionAnswerError.
Json readOrdersAnswer(const Json& answer);
// The whole number of an app entry's "id".
qint64 appIdOf(const Json& app);

} // namespace brenvik
