#pragma once

#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <string>
#include <vector>

namespace harlune {

// One row of an app's record store as it was read.
struct StoredRecord {
    qint64 id = 0;
    // The record's JSON object as text.
    QString data;
    // Milliseconds since 1970 UTC.
    qint64 createdAt = 0;
};

// What a reader sees of a record: the fields it may see, read in their types, and the system keys under
// their view names. Records leave the data layer only this way, so this is where a customer is kept from
// manager-only fields and where a held dish shows as unavailable.
class RecordView {
public:
    // The view of a stored record for the manager (and staff working as the manager) or anybody else.
    // `now` judges the dish's hold and its zone is the reader's local zone, in which the manager reads
    // "created_at". Never fails: data that is not a JSON object reads as an empty record.
    static Json of(const TableSpec& table, const StoredRecord& record, bool manager, const QDateTime& now);
    // The same for a record whose data is already read: a JSON object (anything else reads as empty).
    // With `only`, just those fields of the layout are in the view (the system keys always are): for
    // readers that tally a few values over many records.
    static Json of(const TableSpec& table, qint64 id, const Json& data, qint64 createdAt, bool manager,
                   const QDateTime& now, const std::vector<std::string>* only = nullptr);

    // The views of many records of one table for one reader at one moment. What the layout and the reader
    // decide is worked out once, the reader's clock is asked once per stretch between two clock changes,
    // and a record handed over whole is moved into its view rather than copied. The table must outlive it.
    class Reader {
    public:
        Reader(const TableSpec& table, bool manager, const QDateTime& now,
               const std::vector<std::string>* only = nullptr);

        Json view(qint64 id, Json&& data, qint64 createdAt);
        Json view(qint64 id, const Json& data, qint64 createdAt);

    private:
        struct Shown {
            const FieldSpec* field = nullptr;
            // No other part of the view reads its stored key, so its value may be moved.
            bool movable = false;
            // Its id names no other key of the view, so it is appended without a search.
            bool appended = false;
        };

        template <typename Data>
        Json build(qint64 id, Data& data, qint64 createdAt);
        // "YYYY-MM-DD HH:MM" on the reader's wall clock.
        std::string localMinute(qint64 ms);

        std::vector<Shown> _shown;
        // Where each place that looks for a key last found it in a record.
        std::vector<std::size_t> _hints;
        bool _manager = false;
        // No shown field shares a name the view gives a system key, so those are appended too.
        bool _systemAppended = false;
        QDateTime _now;
        // The reader's zone, or none when the system's own conversion must be asked for every record.
        std::optional<QTimeZone> _zone;
        // The stretch [from, to) around the last record read in which the zone's offset holds.
        qint64 _stretchFrom = 0;
        qint64 _stretchTo = 0;
        qint64 _offsetMs = 0;
    };
};

} // namespace harlune
