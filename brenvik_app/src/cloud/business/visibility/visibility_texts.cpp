#include "brenvik_app/src/cloud/business/visibility/visibility_texts.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "platform/json/json_fields.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace brenvik {

namespace {

bool visibilityDigitsWording(const AppLocalizations& wording) {
    return dynamic_cast<const AppLocalizationsFaDigits*>(&wording) != nullptr;
}

// An ISO 8601 date, or date and time; a time without a zone is local time.
QDateTime visibilityParseTime(const QString& text) {
    // Qt takes a few forms ISO 8601 does not (a blank for "T", missing seconds): keep to the standard's.
    static const QRegularExpression shape(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}(T\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}(:?\\d{2})?)?)?$"));
    if (!shape.match(text).hasMatch())
        return {};
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
    }
    // Qt reads at most milliseconds; finer fractions (as many services write) are cut to them.
    QString trimmed = text;
    static const QRegularExpression fraction(QStringLiteral("\\.(\\d{1,3})\\d*"));
    trimmed.replace(fraction, QStringLiteral(".\\1"));
    return QDateTime::fromString(trimmed, Qt::ISODateWithMs);
}

} // namespace

QString visibilityRightToLeftStart(const AppLocalizations& wording, const QString& text) {
    if (!wording.isPersian())
        return text;
    // A sentence that opens with a Latin name ("Claude", "Google") would otherwise be laid out as a
    // left-to-right paragraph, with the name at the wrong end.
    const qsizetype first = text.startsWith(QChar(spanOpen)) ? 1 : 0;
    const bool latinFirst =
        first < text.size() && text.at(first).isLetter() && text.at(first).unicode() < 0x0250;
    return latinFirst ? QChar(0x200F) + text : text;
}

QString visibilityPick(const AppLocalizations& wording, const QString& english, const QString& persian) {
    if (!wording.isPersian())
        return english;
    const QString text = visibilityRightToLeftStart(wording, persian);
    return visibilityDigitsWording(wording) ? persianDigits(text) : text;
}

QString visibilityWord(const AppLocalizations& wording, const char* name) {
    return visibilityRightToLeftStart(wording, wording.word(QLatin1String(name)));
}

QString visibilityNumber(const AppLocalizations& wording, qint64 number) {
    const QString text = QString::number(number);
    return visibilityPick(wording, text, text);
}

QString visibilityFixCountText(const AppLocalizations& wording, qint64 count) {
    if (count == 0)
        return visibilityWord(wording, "visFixCountNone");
    // Persian has no singular here: every count but 0 takes the same phrase.
    if (count == 1 && !wording.isPersian())
        return visibilityWord(wording, "visFixCountOne");
    return visibilityNumber(wording, count) + wording.word(QStringLiteral("visFixCountMany"));
}

QString visibilityDateText(const AppLocalizations& wording, const Json& value) {
    const QString text = value.is_null() ? QString() : platform::fields::textForm(value);
    const QDateTime parsed = visibilityParseTime(text);
    if (!parsed.isValid())
        return visibilityWord(wording, "visDateUnavailable");
    const QDateTime local = parsed.toLocalTime();
    if (wording.isPersian())
        return AccountDates::format(local, QStringLiteral("fa"));
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = local.date();
    return QLatin1String(weekdays[day.dayOfWeek() - 1]) + u' ' + QString::number(day.day()) + u' ' +
           QLatin1String(months[day.month() - 1]) + u' ' + QString::number(day.year());
}

} // namespace brenvik
