#include "brenvik_app/src/cloud/business/setup/setup_names.h"

#include <QRegularExpression>

namespace brenvik {

QString withoutCompanySuffix(const QString& name) {
    // A suffix is separated from the name by spaces or commas; the short forms may end in a full stop.
    static const QRegularExpression suffix(
        QStringLiteral("[ ,]+(?:(?:ltd|llp|plc|inc|llc|corp)\\.?|limited|incorporated|corporation)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString input = name.trimmed();
    QString text = input;
    for (;;) {
        const QRegularExpressionMatch found = suffix.match(text);
        if (!found.hasMatch())
            break;
        text = text.left(found.capturedStart()).trimmed();
    }
    return text.isEmpty() ? input : text;
}

} // namespace brenvik
