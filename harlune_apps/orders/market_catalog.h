#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QString>

#include <vector>

namespace harlune {

// Reads a site's own tables as the shop facts other parts of the apps rely on. Static and synchronous:
// callers fetch the rows, nothing here touches storage.
class MarketCatalog {
public:
    // Whether a table holds opening hours: at least two public time fields (opening, then closing) and
    // either one record, or a list with a weekday choice field and a name that speaks of hours, opening
    // or times.
    static bool isHours(const TableSpec& table);

    // The opening hours as a list of {"days": [1..7 ascending], "opens": "HH:MM", "closes": "HH:MM"},
    // possibly empty. rowsByTable maps a table id to an array of its rows; a missing table has none.
    // Only the first hours table, in layout order, that yields an entry counts; a list table is read up
    // to its first 50 rows, a single-record table only by its first. A closing time earlier than the
    // opening time is returned as read: what it means is the caller's choice.
    static Json openingHours(const AppSpec& spec, const Json& rowsByTable);

    // The weekdays (1 = Monday to 7 = Sunday, ascending) a text such as "Mon-Fri", "every day except
    // sunday" or "weekends" names. A text that names no open day means every day; a blank text means
    // every day only when blankIsEveryDay holds, else none.
    static std::vector<int> daysOf(const QString& text, bool blankIsEveryDay = true);
};

} // namespace harlune
