#pragma once

#include "platform/json/json.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <utility>
#include <vector>

namespace brenvik {

// One line of the side-by-side hours comparison.
struct GoogleHoursRow {
    QString google{};
    QString label{};
    QString brenvik{};

    bool operator==(const GoogleHoursRow&) const = default;
};

// The texts of opening hours in the shapes Google's Business Profile uses (weekly hours, special hours,
// open info). Pure functions of their arguments and the wording ("en", "fa", or "faDigits": Persian with
// Persian digits). Times always keep Latin digits in 24-hour form, as Google's times are shown everywhere.
class GoogleHoursText {
public:
    // The comparison rows of one field ("regular_hours", "special_hours", "open_info").
    static std::vector<GoogleHoursRow> rows(const QString& field, const Json& brenvik, const Json& google,
                                            const QString& wording);
    // One day ("MONDAY" … "SUNDAY") of a weekly-hours side: its spans in opening order, "Closed", or
    // "Not set" when the side holds nothing.
    static QString day(const Json& side, const QString& dayName, const QString& wording);
    // Date key to text of a special-hours side; a later period of a date replaces the earlier text, the
    // key keeping its first place.
    static std::vector<std::pair<QString, QString>> byDate(const Json& side, const QString& wording);
    // Open time, an en dash, close time.
    static QString _span(const Json& period);
    // HH:MM; empty when the value is no object.
    static QString time(const Json& value);
    // YYYY-MM-DD.
    static QString dateKey(const Json& startDate);
    // "Fri 7 Mar", or the Solar Hijri date in Persian.
    static QString dateLabel(const QString& wording, const Json& startDate);
    // The short name of day 1 (Monday) … 7 (Sunday); empty outside that range.
    static QString weekdayName(const QString& wording, int day);
    static QString openStatus(const QString& wording, const Json& side);
    // The objects of the array under key; empty when the value is no object or the key is absent.
    static std::vector<Json> maps(const Json& value, const char* key);
};

// The side-by-side table of one field's rows, as the view lays it out: each row gains whether it is marked
// (highlight on and its sides differ) and which cells are laid out left to right whatever the direction.
class GoogleHoursCompare {
public:
    // [{label, brenvik, google, marked, labelLtr, brenvikLtr, googleLtr}] in row order.
    static QVariantList model(const std::vector<GoogleHoursRow>& rows, bool highlight);
    // A cell of only digits, colons, en dashes, commas and spaces (a time or a list of times).
    static bool leftToRight(const QString& text);
};

} // namespace brenvik
