#pragma once

#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/store/row_filter.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class AppData;

// Loose matching of people's words against an app's records: the search of a record list, which bookable
// resource a caller names, whether a new record repeats a recent one, and the small record tests that go
// with them. Works on texts and record views in memory; reads only through the AppData it is given.
class RecordSearch {
public:
    // A record view with the time of its last change (local time).
    struct Change {
        Json record{};
        QDateTime updatedAt{};
    };

    explicit RecordSearch(AppData& data)
        : _data(data) {}

    // The folded words of a text without stop words, with number words as digits and a plural "s" dropped.
    static QSet<QString> searchWords(const QString& text);
    // The search words of every value of a record view, the id and system values included.
    static QSet<QString> recordWords(const Json& record);
    // The records that a search text finds, in their order; all of them when the text is blank.
    static std::vector<Json> searchRecords(std::vector<Json> records, const QString& search);

    // The label of the one-at-a-time resource that the caller's words name last, skipping names that are
    // negated ("not Jones") and the speaker's own ("I'm Ann"); none for resources with seats.
    QCoro::Task<std::optional<QString>> matchRecord(BookingShape shape, QString words);
    // An earlier open record of the last 30 minutes that these checked values repeat, or none.
    QCoro::Task<std::optional<qint64>> findDuplicate(QString table, Json values);
    // Whether stored record data still counts as a repeat candidate: not cancelled, decided on or paid.
    static bool stillOpen(const TableSpec& table, const Json& data);
    // Whether a record is a booking that still lies ahead of today ("YYYY-MM-DD"); true without a shape.
    static bool currentBooking(const std::optional<BookingShape>& shape, const QString& today,
                               const Json& record);
    // The live records matching the filter that changed after `since` (ms), newest change first, at most
    // 500, as manager views.
    QCoro::Task<std::vector<Change>> changedSince(QString table, RowFilter filter, qint64 since);

private:
    AppData& _data;
};

} // namespace harlune
