#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class CustomerStore;
class PayRoutes;
class RecordSaver;
class RequestGuards;
struct Customer;

// The record paths "t/<table>" and "t/<table>/<id>": the manager lists, changes and deletes records of
// every table; visitors list the tables they may see and post to the tables they may add to (website
// orders and bookings, with table codes, ordering hours, offer codes, card or later payment); staff
// sections read, add and move the orders and bookings of their section.
class RecordRoutes {
public:
    using Customers = std::function<CustomerStore&()>;
    using Secret = std::function<QString()>;
    // Stores a signed-in customer's consent to offers given with an order, as the account routes do.
    using NoteConsent = std::function<QCoro::Task<void>(Customer customer, QString source)>;

    // `tableSecret` gives the table secret that keys the table codes (the one table entry checks them with).
    RecordRoutes(RecordSaver& saver, PayRoutes& pay, RequestGuards& guards, Customers customers,
                 Secret tableSecret, NoteConsent noteConsent);

    // Answers a path split at "/" into at least two parts whose first is "t"; false for any other.
    QCoro::Task<bool> routes(ApiRequest call);

private:
    QCoro::Task<void> withoutSection(ApiRequest call, TableSpec table, std::optional<qint64> id);
    QCoro::Task<void> withSection(ApiRequest call, TableSpec table, std::optional<qint64> id);
    QCoro::Task<void> addRecord(ApiRequest call, TableSpec table);
    QCoro::Task<void> deleteRecord(ApiRequest call, TableSpec table, qint64 id);
    QCoro::Task<void> staffAdd(ApiRequest call, TableSpec table);
    QCoro::Task<void> staffChange(ApiRequest call, TableSpec table, qint64 id);

    RecordSaver& _saver;
    PayRoutes& _pay;
    RequestGuards& _guards;
    Customers _customers;
    Secret _secret;
    NoteConsent _noteConsent;
};

} // namespace harlune
