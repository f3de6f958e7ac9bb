/*
 * Walks the table's fields in their stored order and returns a pointer into that table, so the
 * result is valid just while the table lives unchanged.
 */
#include "harlune_engine/engine/caller_proof.h"

#include <QRegularExpression>

namespace harlune {

const FieldSpec* CallerProof::field(const TableSpec& table) {
    static const QRegularExpression postcode(QStringLiteral("post_?code|zip"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const FieldSpec& each : table.fields) {
        if (postcode.match(QString::fromStdString(each.id)).hasMatch())
            return &each;
    }
    return nullptr;
}

} // namespace harlune
