#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace harlune {

// A dish taken off the menu for a while, as stored under its row's "_hold": sold out for the rest of
// today, unavailable until a time, or off until someone puts it back. Holds of the first two kinds end
// by time alone, so readers ask whether one is active rather than expecting it to be cleared.
class MenuHold {
public:
    enum class Kind { today, until, off };

    MenuHold(Kind kind, std::optional<QDateTime> until, std::optional<QString> by,
             std::optional<QDateTime> at, bool category);

    // A hold from any value: an object whose "kind" is "today", "until" or "off" and, unless the kind is
    // "off", whose "until" reads as an ISO 8601 date-time; none for anything else. Never fails.
    static std::optional<MenuHold> fromJson(const Json& value);
    // The hold stored in a record's "_hold" when it is active at `now`; none when there is none, it does
    // not read or it is over.
    static std::optional<MenuHold> activeFor(const Json& data, const QDateTime& now);
    // The end as the guest reads it on the UK wall clock: "14:30" today, "tomorrow 09:00", else
    // "Fri 13 Jun, 14:30".
    static QString untilText(const QDateTime& end, const QDateTime& now);

    // The stored form: {"kind", "until" (ISO 8601 in UTC, or null), "by" (only when set), "at" (ISO 8601 in
    // UTC, or null), "category": true (only for a category hold)}.
    Json toJson() const;

    // An "off" hold always applies; the others until their end.
    bool isActive(const QDateTime& now) const;
    // "Sold out today", "Unavailable", or "Unavailable until " and the end's text.
    QString describe(const QDateTime& now) const;

    Kind kind() const { return _kind; }
    // In UTC; none for kind "off".
    const std::optional<QDateTime>& until() const { return _until; }
    const std::optional<QString>& by() const { return _by; }
    const std::optional<QDateTime>& at() const { return _at; }
    bool category() const { return _category; }

    bool operator==(const MenuHold&) const = default;

private:
    Kind _kind = Kind::off;
    std::optional<QDateTime> _until;
    std::optional<QString> _by;
    std::optional<QDateTime> _at;
    bool _category = false;
};

} // namespace harlune
