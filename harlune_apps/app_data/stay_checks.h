#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// How a table lets rooms (cabins, pitches...) for a run of nights: a check-in and a check-out date and a
// link to the room. Recognised from the types and ids of the fields, as booking tables are.
struct StayShape {
    TableSpec table;                      // the stays
    FieldSpec checkIn;                    // the first "date" field
    FieldSpec checkOut;                   // the second "date" field
    FieldSpec roomLink;                   // the first link naming a bookable thing
    TableSpec roomTable;                  // the table that link points to
    std::optional<FieldSpec> guestsField; // the first "number" field counting guests, if any
};

// Reservations without a time of day: stays of whole nights in rooms, and places (tickets) in classes,
// shows and events with a limited number of them. The checks refuse what cannot be honoured with a sentence
// for the assistant and the website; the two views feed the manager page. Reads go through the app's data
// in the manager view, by filter and without a cap, so no stay or place is ever left uncounted.
class StayChecks {
public:
    struct FreeAndTaken {
        std::vector<Json> free;  // rooms no stay holds then (and large enough for the guests)
        std::vector<Json> taken; // rooms some stay holds then, whatever their size
    };
    struct Places {
        qint64 capacity = 0;
        qint64 taken = 0;
    };

    explicit StayChecks(AppData& data)
        : _data(data) {}

    // The stay shape, or none: it needs two date fields, a link to a bookable table and no time field.
    std::optional<StayShape> stayOf(const TableSpec& table) const;
    // The room table's minimum-nights field, or none.
    static std::optional<FieldSpec> minStayField(const TableSpec& rooms);
    // Whole days from one "YYYY-MM-DD" to another, read as midnight UTC so clock changes never cost a
    // night; 0 when either does not read.
    static qint64 daysBetween(const QString& from, const QString& to);

    // The rooms of a stay table free and taken from check-in to check-out; `ignore` is the stay being
    // changed. A stay ending on the day another begins does not overlap it.
    QCoro::Task<FreeAndTaken> freeAndTaken(QString table, QString checkIn, QString checkOut, qint64 guests,
                                           std::optional<qint64> ignore = std::nullopt);
    // Refuses a stay that cannot be honoured (AppDataError): dates the wrong way round, too few nights
    // (not for the manager), a room already let, or a room too small for the guests (not for the manager).
    QCoro::Task<void> checkStay(QString table, Json record, std::optional<qint64> ignore = std::nullopt,
                                bool manager = false);

    // The event's capacity and the places taken in it (on the day, when the places are per date); none
    // when the event's capacity is not a number.
    QCoro::Task<std::optional<Places>> placesOf(QString placesTable, FieldSpec eventLink, Json event,
                                                std::optional<QString> day,
                                                std::optional<qint64> ignore = std::nullopt);
    // Refuses places in a full or sold-out event, or more than are left (AppDataError).
    QCoro::Task<void> checkPlaces(QString table, Json record, std::optional<qint64> ignore = std::nullopt);

    // The manager's sheet of a run of nights: {"nights", "closed", "rooms", "stays"}.
    QCoro::Task<Json> stays(QString table, QString start, qint64 days);
    // The manager's places left per event: {"word", "items"}.
    QCoro::Task<Json> places(QString eventTable);

private:
    struct Occupancy {
        std::vector<Json> rooms;
        FreeAndTaken split;
    };
    QCoro::Task<Occupancy> occupancy(StayShape shape, QString checkIn, QString checkOut, qint64 guests,
                                     std::optional<qint64> ignore);
    QCoro::Task<Json> closedNights(std::vector<QString> nights);

    AppData& _data;
};

} // namespace harlune
