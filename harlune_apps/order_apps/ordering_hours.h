#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace harlune {

class AppData;

// Whether the website may take a new order for the time it is for: the site's opening hours and closures
// are its own tables, found anew for each question. Made per order.
class OrderingHours {
public:
    explicit OrderingHours(AppData& data)
        : _data(data) {}

    // Why the order is refused ("closed now", "closed today", "closed today (Christmas)"), or none. The
    // moment judged is the order's wanted time when that is later today on the UK clock, else now.
    QCoro::Task<std::optional<QString>> closedFor(TableSpec orders, Json order);

    // The closure periods of the site's closures table: {"from", "until" (YYYY-MM-DD), "reason" (text or
    // null)}, without those over before today, in date order, at most 60. rowsByTable maps a table id to
    // an array of its rows.
    static Json closures(const AppSpec& spec, const Json& rowsByTable, const QString& todayKey);

    // The reason a moment is refused, on the UK wall clock, for opening rows as MarketCatalog reads them
    // and closure periods as above. No opening rows means open at any time.
    static std::optional<QString> judge(const Json& hours, const Json& closures, const QDateTime& moment);

    // The refusal the website answers with: "<site> is <reason>, so it isn’t taking orders for then. ..."
    static QString refusal(const QString& siteName, const QString& reason);

private:
    AppData& _data;
};

} // namespace harlune
