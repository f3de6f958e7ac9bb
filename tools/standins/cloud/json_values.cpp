/*
 * Turns times, optional texts and text lists into JSON values, so that a missing value becomes
 * JSON null while an empty list stays an empty array.
 */
#include "tools/standins/cloud/json_values.h"

#include <QDateTime>

namespace cloud_standin {

std::string isoTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

Json isoOrNull(const QVariant& ms) {
    // The null test comes first because toLongLong gives 0 for a null QVariant, which would read
    // as 1970-01-01T00:00:00.000Z.
    return ms.isNull() ? Json() : Json(isoTime(ms.toLongLong()));
}

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(platform::toStdString(*text)) : Json();
}

Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(platform::toStdString(text));
    return list;
}

} // namespace cloud_standin
