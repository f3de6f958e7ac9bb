#pragma once

#include "harlune_model/apps/field_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <optional>

namespace harlune {

class AppData;

// Turns what people call a record ("table 4", "#4", "the korma") into the id a link field stores.
class LinkValues {
public:
    explicit LinkValues(AppData& data)
        : _data(data) {}

    // The id of the record of the field's target table that the value names: with `ids`, a number is a
    // record id and nothing else; otherwise the label is matched first, loosely where it must be. An
    // AppDataError otherwise, listing the choices only to a reader who may see the target table.
    QCoro::Task<qint64> linkId(FieldSpec field, Json value, bool ids, bool manager);

    // The id whose label best matches the loose text by shared search words, else by sound keys; none
    // when no label wins clearly.
    static std::optional<qint64> bestLabelMatch(const QString& text, const std::map<qint64, QString>& labels);

private:
    AppData& _data;
};

} // namespace harlune
