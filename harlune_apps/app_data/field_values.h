#pragma once

#include "harlune_model/apps/field_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

namespace harlune {

class AppData;

// The named choices of one values pass.
struct FieldCheckOptions {
    // A number given for a link field is a record id.
    bool ids = false;
    // Fields this call does not demand even when they are required.
    QSet<QString> optional{};
    // A partial change that stores what it clears (the manager's update, the put) may not empty a
    // required field: it is refused as an add would refuse it.
    bool keepRequired = false;
};

// The one pass every value takes before it is stored in an app's records: which fields an input may set,
// which it must, and the single form each field kind stores. Refusals are AppDataErrors whose sentence
// names the field, read to callers and shown to customers as they are.
class FieldValues {
public:
    using CheckOptions = FieldCheckOptions;

    explicit FieldValues(AppData& data)
        : _data(data) {}

    // The cleaned values of the table's fields in the input (keys read loosely): manager-only fields
    // only for the manager, conditional fields only when their condition holds, required ones demanded
    // unless `partial`, where an empty given value clears the field (null) unless keepRequired guards it.
    // Stops at the first refusal.
    QCoro::Task<Json> checkRequired(QString table, Json input, bool manager, bool partial,
                                    CheckOptions options = {});

    // One value in the form its field's kind stores; null when an image is not acceptable.
    QCoro::Task<Json> cleanValues(FieldSpec field, Json value, bool ids, bool manager);

private:
    QCoro::Task<Json> cleanLinks(FieldSpec field, Json value, bool ids, bool manager);

    AppData& _data;
};

} // namespace harlune
