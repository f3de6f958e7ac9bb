#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace harlune {

// Bookings of one resource at a time of day: which resources are free or taken, nearby free times, tables
// that seat a party together, closed days and opening hours, and the check that runs before a booking is
// saved. The check picks (or moves to) a free resource and refuses what cannot be honoured with a sentence
// for the assistant and the website. Reads go through the app's data in the manager view; a day's bookings
// are read by filter and without a cap, so no booking is ever left uncounted.
//
// Nothing here locks: the caller that saves a booking holds the app's booking lock around the check and
// the write, so that two bookings cannot take the same free resource.
class BookingChecks {
public:
    // One booking's hold on one resource, in minutes after midnight (the end excluded).
    struct Interval {
        int from = 0;
        qint64 resource = 0;
        Json row = Json::object();
        int to = 0;
    };
    struct FreeAndTaken {
        QList<Json> free;  // resources that seat the party and nothing holds then, smallest first
        QList<Json> taken; // resources some booking holds then, whatever their size
    };
    // Opening and closing of the hours table, in minutes after midnight.
    struct Hours {
        int close = 0;
        int open = 0;
    };

    explicit BookingChecks(AppData& data)
        : _data(data) {}

    // Set by a website save that is not made by staff: a booking whose named resource is not free may then
    // move to a free one, and the note of the move is left in moveNote for the website.
    bool mayMove = false;
    std::optional<QString> moveNote{};

    // The length of every booking: the site's "booking_minutes", 120 when unset or not a whole number above
    // 0.
    int bookingMinutes() const;
    // Why the day (its first ten characters) is closed, or none when it is open.
    QCoro::Task<std::optional<QString>> closedOn(QString day);
    // The holds of the day's bookings that still stand; `ignore` is the booking being changed.
    QCoro::Task<std::vector<Interval>> bookingsOn(BookingShape shape, QString day,
                                                  std::optional<qint64> ignore = std::nullopt);
    // The resources free and taken for a booking at the time; AppDataError "Give the time as HH:MM." when
    // the time does not read. Both empty on a closed day.
    QCoro::Task<FreeAndTaken> freeAt(BookingShape shape, QString day, QString time, qint64 party,
                                     std::optional<qint64> ignore = std::nullopt);
    // Up to three "HH:MM" near the time, within the day's hours, at which something seats the party.
    QCoro::Task<QStringList> freeTimes(BookingShape shape, QString day, QString time, qint64 party);
    // Free resources of one area that together seat a party no free resource seats alone, the largest
    // first; none when one would do, combining is off ("combine_tables" is "no") or nothing fits.
    QCoro::Task<std::optional<QList<Json>>> combineTables(BookingShape shape, QString day, QString time,
                                                          qint64 party,
                                                          std::optional<qint64> ignore = std::nullopt);
    // The day's booking sheet: {"closed"?, "minutes", "open", "close", "resources", "busy"}; with `detailed`
    // each busy entry also says who booked it.
    QCoro::Task<Json> openingHours(BookingShape shape, QString day, bool detailed);

    // The hours of the first hours table that gives an opening before its closing, or none (hours that run
    // past midnight give no opening-time check).
    QCoro::Task<std::optional<Hours>> openClose();
    // The refusal of a time outside the opening hours, or none.
    QCoro::Task<std::optional<QString>> checkOpenTime(QString time);
    // The time moved on by twelve hours when only that lands within the opening hours ("7:30" -> "19:30").
    QCoro::Task<QString> timeInHours(QString time);
    // "Sorry, we are closed on Monday 2025-06-09 (staff training), so nothing can be booked that day. ..."
    static QString closedDayText(const QString& day, const QString& reason);
    // Refuses a record of a table the public adds to when it falls on a closed day (every night of a stay).
    QCoro::Task<void> checkClosedDays(QString table, Json record);
    // Readies a booking for saving or refuses it (AppDataError): the time moved into the opening hours, the
    // opening time checked, and a free resource (or tables combined) written into the record when none is
    // named. A named resource that is not free is refused, or moved when mayMove allows.
    QCoro::Task<void> checkBooking(BookingShape shape, Json& record,
                                   std::optional<qint64> ignore = std::nullopt);
    // The channel a record came through, from its "via": "Website", "Phone", "Brenvik", "Other" or none.
    static std::optional<QString> channelOf(const QString& via);

private:
    // Opening and closing for the booking sheet: the first hours table giving both, else what the last one
    // tried gave, else 12:00 and 22:00.
    QCoro::Task<std::pair<int, int>> sheetHours();
    QCoro::Task<std::vector<Json>> resourcesOf(BookingShape shape);
    bool takenAt(const std::vector<Interval>& intervals, qint64 resource, int start) const;

    AppData& _data;
};

} // namespace harlune
