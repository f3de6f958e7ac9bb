/*
 * Turns clock texts into minutes after midnight and back, so that times can be added and compared
 * as plain numbers.
 */
#include "harlune_apps/app_data/clock_minutes.h"

#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>

namespace harlune {

std::optional<int> minutesOf(const QString& text) {
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2})[:.](\\d{2})"));
    const QRegularExpressionMatch match =
        time.match(platform::toQString(trimText(platform::toStdString(text))));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

std::optional<int> minutesOf(const Json& value) {
    return minutesOf(recordText(value));
}

QString hhmm(int minutes) {
    // Both parts are padded to two digits, so 450 gives "07:30" and the texts line up.
    return QStringLiteral("%1:%2")
        .arg((minutes / 60) % 24, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace harlune
