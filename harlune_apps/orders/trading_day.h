#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <set>

namespace harlune {

// The opening facts of one day of a site, for turning a moment into the trading day its orders count for:
// the UK calendar day, except that the hours before the day's first opening still belong to the day before,
// so a late-night service keeps one run of order numbers. Made per question, never stored.
class TradingDay {
public:
    // Opening rows as MarketCatalog::openingHours gives them: {"days": [1..7], "opens": "HH:MM", ...}.
    Json hours = Json::array();
    // Day keys on which the site is closed.
    std::set<QString> closed;

    // The trading day of a moment: the site's opening rows read from rowsByTable (table id to an array of
    // rows, as for MarketCatalog::openingHours), closed on the moment's UK date when closedReason is given.
    static TradingDay of(const AppSpec& spec, const Json& rowsByTable, const QDateTime& moment,
                         const std::optional<QString>& closedReason);

    // The minute of the day (0 to 1439) at which trading opens on the date: the earliest opening of the
    // rows for its weekday; 0 when it is closed or has no usable row.
    int opensAt(QDate date) const;
    // The key of the trading day of a moment, read on the UK wall clock whatever the computer's zone.
    QString dayKey(const QDateTime& moment) const;
};

// A date as YYYY-MM-DD, the year zero-padded to four digits.
QString dateKey(QDate date);

} // namespace harlune
