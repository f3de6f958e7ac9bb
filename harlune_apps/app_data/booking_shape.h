#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QList>

#include <optional>

namespace harlune {

// How one table works as bookings: each record books one resource (a table, a room, a stylist...) on a
// day at a time. Nothing in an app's layout says so; it is recognised from the types and ids of its fields.
struct BookingShape {
    TableSpec table;                      // the bookings
    FieldSpec resourceLink;               // the link field naming the booked resource
    TableSpec resourceTable;              // the table that link points to
    FieldSpec dayField;                   // the first "date" field
    FieldSpec timeField;                  // the first "time" field
    std::optional<FieldSpec> partyField;  // the first "number" field counting guests, if any
    std::optional<FieldSpec> seatsField;  // the first "number" field of the resources counting seats, if any
    std::optional<FieldSpec> statusField; // the bookings' status field, if any

    // The shape of the table, or none when it has no link to a list table, no date field or no time field.
    static std::optional<BookingShape> of(const AppSpec& spec, const TableSpec& table);
    // Whether the booking no longer holds its resource: its status says cancelled, no-show, declined or
    // rejected. Always false for bookings without a status field.
    static bool cancelled(const BookingShape& shape, const Json& record);

    // The resource's seats, 0 when its value is missing or not a number (or there is no seats field).
    qint64 seatsOf(const Json& resource) const;
    // The resources of one area (zone, section, room, floor) that together seat the party with the fewest
    // seats to spare, then the fewest tables: pairs and triples, at most 12 per area, never across areas.
    // The largest table comes first. None without a seats field, for a party below 1, or when nothing fits.
    std::optional<QList<Json>> combine(const QList<Json>& candidates, qint64 party) const;
};

} // namespace harlune
