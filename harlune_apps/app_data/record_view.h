#pragma once

#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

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
};

} // namespace harlune
