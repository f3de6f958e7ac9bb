#pragma once

#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QRegularExpression>
#include <QString>

namespace harlune {

// Whether a record belongs to the person on the phone, from what the call knows (the number it comes
// from) and what the caller said (a name, a postcode, an order number). Reading a record needs less than
// changing it: a change also needs one detail the caller said themselves.
struct CallerProof {
    bool samePhone = false;
    bool name = false;
    bool postcode = false;
    bool orderNumber = false;

    // The table's postcode field: the first whose id matches "post_?code|zip" in any case; none without.
    static const FieldSpec* field(const TableSpec& table);
    // The proof of one record (a manager view). The texts come trimmed; the name is empty when it was a
    // placeholder and the number empty when it is withheld.
    static CallerProof of(const TableSpec& table, const Json& record, const QString& name,
                          const QString& orderNumber, const QString& callerNumber, const QString& postcode);
    // Both upper-cased and kept to A-Z and 0-9: equal, and the stored one at least 5 long.
    static bool postcodeMatches(const QString& stored, const QString& said);

    bool onTheNumber() const { return samePhone; }
    // The caller may be told about the record.
    bool reachable() const { return samePhone || (orderNumber && (name || postcode)); }
    // The caller may change or cancel the record.
    bool verified() const { return samePhone && (name || postcode || orderNumber); }
    // "phone number, name and postcode": the proofs that hold, for the activity log.
    QString matchedBy() const;
};

// Words a model writes in place of a name it was not told ("guest", "the customer", "caller 2", "???").
const QRegularExpression& placeholderPattern();
bool isPlaceholderName(const QString& trimmedName);
// The whole number the digits of a said order number make ("#12", "1 2"); none without digits.
std::optional<qint64> saidOrderNumber(const QString& said);

} // namespace harlune
