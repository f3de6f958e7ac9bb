#pragma once

#include "harlune_apps/orders/menu_hold.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace platform {
class Clock;
}

namespace harlune {

class AppData;

// A refusal of a menu availability change, with the sentence for the person who asked.
class MenuAvailabilityError : public platform::UserError {
public:
    using UserError::UserError;
};

// Takes dishes of a site's menu off for a while and puts them back: sold out for the rest of today, off
// until a time, or off until someone turns them on again, one dish or a whole category at once. The hold
// lives on the dish's own row ("_hold"), so every reader of the menu sees it. Every time is judged on the
// UK wall clock, whatever the computer's zone.
class MenuAvailability {
public:
    // Times come from the app data's clock.
    explicit MenuAvailability(AppData& data);
    MenuAvailability(AppData& data, const platform::Clock& clock);

    // {"app", "name", "categories", "items", "hide_unavailable"}.
    QCoro::Task<Json> view();
    // Sets the dish's hold (kind "today", "until" with an end text, or "off"), or clears it without a
    // kind; gives the view.
    QCoro::Task<Json> dish(qint64 id, QString by, std::optional<QString> kind, QString until);
    // The same for every dish of a category, as one change: it is stored whole or not at all.
    QCoro::Task<Json> setCategory(QString name, QString by, std::optional<QString> kind, QString until);

    // A new hold set at `now` (UTC). `hours` are opening-hours entries. Refuses an unknown kind and an end
    // text that gives no time.
    static MenuHold makeHold(const QString& kind, const QString& by, const QString& until, const Json& hours,
                             const QDateTime& now, bool category);
    // When "sold out today" ends: the first opening on one of the 8 days after the trading day (a night
    // past midnight still belongs to the day before), else UK midnight after the trading day.
    static QDateTime endOfToday(const Json& hours, const QDateTime& now);
    // The end an end text gives ("H:MM", "YYYY-MM-DD", "YYYY-MM-DD HH:MM", or ISO 8601 with a zone): after
    // now and at most 90 days ahead, else none.
    static std::optional<QDateTime> endOf(const QString& text, const Json& hours, const QDateTime& now);
    // The instant (UTC) of a UK wall-clock time. The hour skipped in spring reads as winter time; the hour
    // that comes twice in autumn is its first, summer-time, occurrence.
    static QDateTime ukInstant(QDate date, QTime time);

private:
    QDateTime now() const;

    AppData& _data;
    const platform::Clock& _clock;
};

} // namespace harlune
