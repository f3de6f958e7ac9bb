/*
 * Builds the account id from the decimal line id: 42 gives "line42".
 */
#include "harlune_core/services/sip_gateway/line_tag.h"

namespace harlune {

QString lineTag(qint64 lineId) {
    return QStringLiteral("line") + QString::number(lineId);
}

} // namespace harlune
