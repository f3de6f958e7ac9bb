/*
 * Words the usage report: a report, a range or picked days, and a wording go in, and finished
 * strings and tiles come out. The fixed sentences come from one table holding an English and a
 * Persian text per name, and filled puts the values in and picks the wording. A range first
 * becomes a period through reportDates, and periodLabel then writes that period out. Money goes
 * through a few formatters that differ in how they round and when they switch from pence to
 * pounds. Nothing is kept between calls except the word table and the two date languages, which
 * are built on first use.
 */
#include "brenvik_app/src/cloud/pages/usage/usage_report_texts.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pages/money_texts.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/cloud/settings/backups/backup_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QDateTime>
#include <QTime>

#include <cmath>

namespace brenvik::usage_texts {

namespace {

// The range names are keys here too, because rangeLabel looks its text up by rangeName. A
// placeholder in braces must be spelled alike in both languages and in the calling code: one that
// matches no given value stays in the text as it is.
const WordTable& usageWords() {
    static const WordTable table = {
        {"title", {u"Usage details", u"جزئیات مصرف"}},
        {"subtitle", {u"What was used and charged, {period}.", u"آنچه مصرف و دریافت شد، {period}."}},
        {"today", {u"Today", u"امروز"}},
        {"yesterday", {u"Yesterday", u"دیروز"}},
        {"week", {u"Last 7 days", u"7 روز گذشته"}},
        {"month", {u"This month", u"این ماه"}},
        {"custom", {u"Custom", u"دلخواه"}},
        {"loading", {u"Loading", u"در حال بارگذاری"}},
        {"failed",
         {u"Usage isn\u2019t available right now. Please try again in a moment.",
          u"گزارش مصرف اکنون در دسترس نیست. لطفاً کمی بعد دوباره امتحان کنید."}},
        {"retry", {u"Load again", u"بارگذاری دوباره"}},
        {"tileCalls", {u"Calls", u"تماس\u200cها"}},
        {"tileMinutes", {u"AI minutes", u"دقیقه\u200cهای هوش مصنوعی"}},
        {"tileMinutesLine", {u"on the phone network: {minutes}", u"روی شبکهٔ تلفن: {minutes}"}},
        {"tilePerson", {u"Person minutes", u"دقیقه\u200cهای همکاران"}},
        {"tilePersonLine",
         {u"with your team \u00b7 charged as {minutes} call minutes",
          u"با همکاران شما \u00b7 به حساب {minutes} دقیقهٔ تماس"}},
        {"tileListening", {u"Listening", u"شنیدن"}},
        {"tileChargedCalls", {u"Charged for these calls", u"هزینهٔ این تماس\u200cها"}},
        {"tileChargedCallsLine", {u"as AI usage", u"به عنوان مصرف هوش مصنوعی"}},
        {"tileChargedMinutes", {u"Charged for these minutes", u"هزینهٔ این دقیقه\u200cها"}},
        {"tileChargedMinutesLine",
         {u"at {rate} a minute of your package", u"با نرخ {rate} برای هر دقیقهٔ بستهٔ شما"}},
        {"tileAi", {u"All AI", u"همهٔ هوش مصنوعی"}},
        {"tileAiLine", {u"calls and everything else", u"تماس\u200cها و همهٔ موارد دیگر"}},
        {"tilePaid", {u"Paid in this period", u"پرداخت\u200cشده در این دوره"}},
        {"usedFor", {u"What the AI was used for", u"هوش مصنوعی برای چه کارهایی استفاده شد"}},
        {"noteMinutes",
         {u"Before this month\u2019s free AI. Your calls are in your call minutes.",
          u"پیش از هوش مصنوعی رایگان این ماه. تماس\u200cهای شما در دقیقه\u200cهای تماستان است."}},
        {"noteAi",
         {u"Before this month\u2019s free AI. Your calls are paid as AI usage: listening, thinking, speaking "
          u"and the phone line.",
          u"پیش از هوش مصنوعی رایگان این ماه. هزینهٔ تماس\u200cهای شما به عنوان مصرف هوش مصنوعی پرداخت "
          u"می\u200cشود: شنیدن، فکر کردن، صحبت کردن و خط تلفن."}},
        {"calls", {u"Calls in this period", u"تماس\u200cهای این دوره"}},
        {"noCalls", {u"No calls in this period.", u"در این دوره تماسی نبود."}},
        {"unknownTime", {u"Unknown time", u"زمان نامشخص"}},
        {"min", {u"{minutes} min", u"{minutes} دقیقه"}},
        {"callAi", {u"{minutes} min AI", u"{minutes} دقیقه هوش مصنوعی"}},
        {"callPerson",
         {u" + {minutes} min person (charged as {charged} min)",
          u" + {minutes} دقیقه با همکار (به حساب {charged} دقیقه)"}},
        {"phone", {u"Phone", u"تلفن"}},
        {"app", {u"App", u"برنامه"}},
        {"chooseDays", {u"Choose the days", u"روزها را انتخاب کنید"}},
        {"show", {u"Show", u"نمایش"}},
        {"cancel", {u"Cancel", u"انصراف"}},
    };
    return table;
}

// The name must be a key of the table, since the entry found is read straight away.
const WordTwin& twin(const char* name) {
    return *usageWords().constFind(QString::fromLatin1(name));
}

// The named text with its values put in, in the wording (the Persian-digits wording converts the digits of
// the values too). Money values carry Persian digits already in Persian.
QString filled(const QString& wording, const char* name,
               const QList<std::pair<QString, QString>>& values = {}) {
    const WordTwin& words = twin(name);
    // Both languages are filled and the choice between them comes last, so the digits of the
    // values are converted together with the sentence. With minutes = "12", "{minutes} min"
    // becomes "12 min".
    QString english = QString::fromUtf16(words.english);
    QString persian = QString::fromUtf16(words.persian);
    for (const auto& [key, value] : values) {
        english.replace(u'{' + key + u'}', value);
        persian.replace(u'{' + key + u'}', value);
    }
    return inWording(wording, persian, english);
}

// Figures and money of the tiles: Persian digits in either Persian wording.
QString figureDigits(const QString& wording, const QString& text) {
    return persianWording(wording) ? persianDigits(text) : text;
}

// Both objects live until the program ends, so callers may hold the reference. The cast gives the
// two branches the common base type that the conditional needs.
const AppLocalizations& datesIn(const QString& wording) {
    static const AppLocalizationsEn english(QStringLiteral("en"));
    static const AppLocalizationsFa persian(QStringLiteral("fa"));
    return persianWording(wording) ? static_cast<const AppLocalizations&>(persian) : english;
}

// A rate inside a Persian sentence: pence read as a number and the Persian word, right to left; pounds
// left to right.
QString isolatedRate(const QString& wording, const QString& rate) {
    // Only rates below a pound end in "p": "2.5p" is wrapped in a right-to-left isolate (U+2067 to
    // U+2069), while "£1.50" falls through to the left-to-right one.
    if (persianWording(wording) && rate.endsWith(u'p'))
        return u'\u2067' + persianDigits(rate) + u'\u2069';
    return isolateLtr(wording, rate);
}

// Midday, so no change of time zone moves the date.
QDateTime middayOf(QDate day) {
    return QDateTime(day, QTime(12, 0));
}

// The calendar year a date is written in: Solar Hijri in Persian.
int shownYear(const QString& wording, const QDateTime& moment) {
    // The two calendars change year on different days: 20 and 21 March 2026 are both in 2026, but
    // in the Solar Hijri years 1404 and 1405.
    return persianWording(wording) ? toJalali(moment.toLocalTime()).year : moment.date().year();
}

// A day of the month by calendar arithmetic: day 0 or below rolls back into the months before.
QDate calendarDay(int year, int month, int day) {
    // Counting from the 1st keeps the date valid whatever the day: (2026, 3, -3) is 1 March minus
    // 4 days, 25 February.
    return QDate(year, month, 1).addDays(day - 1);
}

} // namespace

QString rangeName(ReportRange range) {
    switch (range) {
    case ReportRange::today:
        return QStringLiteral("today");
    case ReportRange::yesterday:
        return QStringLiteral("yesterday");
    case ReportRange::week:
        return QStringLiteral("week");
    case ReportRange::month:
        return QStringLiteral("month");
    case ReportRange::custom:
        return QStringLiteral("custom");
    }
    // Reached only by a value outside the cases above; it then reads as today.
    return QStringLiteral("today");
}

// Tries each range against rangeName, so the two can't disagree on spelling. The match is exact,
// and a range missing from this list would not be found by its name.
std::optional<ReportRange> rangeNamed(const QString& name) {
    for (ReportRange range : {ReportRange::today, ReportRange::yesterday, ReportRange::week,
                              ReportRange::month, ReportRange::custom}) {
        if (rangeName(range) == name)
            return range;
    }
    return std::nullopt;
}

QString rangeLabel(const QString& wording, ReportRange range) {
    return filled(wording, rangeName(range).toLatin1().constData());
}

QDate localDateAt(qint64 nowMs) {
    // The date depends on the device's time zone: one moment can fall on different days in two
    // zones.
    return QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime().date();
}

// The span matters only for the custom range; the others are worked out from today alone.
ReportPeriod reportDates(ReportRange range, QDate today, const std::optional<ReportSpan>& span) {
    const int year = today.year();
    const int month = today.month();
    const int day = today.day();
    switch (range) {
    case ReportRange::today:
        return {today, today};
    case ReportRange::yesterday: {
        // On 1 January 2026 the day is 0, which gives 31 December 2025.
        const QDate before = calendarDay(year, month, day - 1);
        return {before, before};
    }
    case ReportRange::week:
        // Six days back plus today makes seven days, both ends included: on 10 May it runs from 4
        // to 10 May.
        return {calendarDay(year, month, day - 6), today};
    case ReportRange::month:
        return {calendarDay(year, month, 1), today};
    case ReportRange::custom:
        break;
    }
    // Each end falls back by itself: with only a start of 3 May picked and today 10 May, the
    // period is 3 to 10 May.
    const QDate first = span && span->start ? *span->start : today;
    const QDate last = span && span->end ? *span->end : today;
    return {first, last};
}

QString periodLabel(const QString& wording, const ReportPeriod& period) {
    const AppLocalizations& dates = datesIn(wording);
    const QDateTime last = middayOf(period.last);
    if (period.first == period.last)
        return dayMonthDate(dates, last, true);
    const QDateTime first = middayOf(period.first);
    // The years are compared as the reader sees them. For 18 to 24 March 2026 English writes the
    // year once, while Persian writes it on both dates, because the Solar Hijri year changes in
    // between.
    const bool firstYear = shownYear(wording, first) != shownYear(wording, last);
    return dayMonthDate(dates, first, firstYear) + QStringLiteral(" \u2013 ") +
           dayMonthDate(dates, last, true);
}

// The value is in pence. Above 0 and below 100 it is written in pence, otherwise in pounds, with a
// third decimal where it is needed.
QString ratePerMinuteText(double x) {
    const bool whole = std::isfinite(x) && x == std::floor(x);
    if (x > 0 && x < 100) {
        if (whole)
            return QString::number(qint64(x)) + u'p';
        // One decimal is always written here: 2.46 becomes 24.6, rounds to 25 and shows as "2.5p".
        return QString::number(std::round(x * 10) / 10, 'f', 1) + u'p';
    }
    // Not-a-number and both infinities fail the range test above and end here as zero, before any
    // conversion to an integer.
    if (!std::isfinite(x))
        return moneyExact(0, QStringLiteral("gbp"));
    // The bound keeps the value inside what qint64 can hold, as converting a larger double is
    // undefined in C++.
    if (whole && std::fabs(x) < 9e18)
        return money(qint64(x), QStringLiteral("gbp"));
    // Thousandths of a pound: a third decimal only where the rate has one.
    const double rounded = std::round(x * 10);
    if (std::fabs(rounded) >= 9e18)
        return moneyExact(x < 0 ? -1 : 1, QStringLiteral("gbp"));
    const qint64 thousandths = qint64(rounded);
    // The sign is taken off first, because the remainder of a negative number is negative in C++
    // and would spoil the decimals.
    const qint64 size = thousandths < 0 ? -thousandths : thousandths;
    const QString sign = thousandths < 0 ? QStringLiteral("-") : QString();
    // The last digit is zero, so two decimals are enough: 149.99 pence gives 1499.9, rounds to
    // 1500 and shows as "£1.50".
    if (size % 10 == 0) {
        const qint64 pence = size / 10;
        return sign + u'£' + QString::number(pence / 100) + u'.' +
               QString::number(pence % 100).rightJustified(2, u'0');
    }
    // 150.5 pence is 1505 thousandths and shows as "£1.505". The padding keeps leading zeros:
    // 100.5 pence gives "£1.005", not "£1.5".
    return sign + u'£' + QString::number(size / 1000) + u'.' +
           QString::number(size % 1000).rightJustified(3, u'0');
}

QString smallChargeText(const QString& wording, double pence) {
    return pencePerUnitText(wording, pence);
}

QString exactMoneyText(const QString& wording, double pence) {
    // Halves round away from zero, so 19.5 pence becomes 20. A value that isn't finite, or is too
    // large for qint64, counts as 0.
    const double rounded = std::isfinite(pence) ? std::round(pence) : 0;
    const qint64 whole = std::fabs(rounded) < 9e18 ? qint64(rounded) : 0;
    return isolateLtr(wording, moneyExact(whole, QStringLiteral("gbp")));
}

QString minutesWithUnit(const QString& wording, double minutes) {
    return filled(wording, "min", {{QStringLiteral("minutes"), minutesText(minutes)}});
}

std::vector<ReportTile> reportTiles(const QString& wording, const UsageReport& report) {
    std::vector<ReportTile> tiles;
    // The value gets Persian digits here for every tile, while the line is taken as it comes
    // because its caller has already worded it.
    const auto tile = [&](const char* key, const char* label, const QString& value, const QString& line) {
        tiles.push_back(
            {QString::fromLatin1(key), filled(wording, label), figureDigits(wording, value), line});
    };
    tile("usage-calls", "tileCalls", QString::number(report.calls), {});
    tile("usage-minutes", "tileMinutes", minutesWithUnit(wording, report.callMinutes),
         filled(wording, "tileMinutesLine",
                {{QStringLiteral("minutes"), minutesWithUnit(wording, report.phoneMinutes)}}));
    if (report.personMinutes > 0)
        tile("usage-person-minutes", "tilePerson", minutesWithUnit(wording, report.personMinutes),
             filled(wording, "tilePersonLine",
                    {{QStringLiteral("minutes"), minutesText(report.personChargedMinutes)}}));
    tile("usage-listening", "tileListening", minutesWithUnit(wording, report.sttMinutes), {});
    // A rate means the calls are charged by the minute, so the sum is shown in whole pence with
    // the rate below it. Without one they are charged as AI usage, where amounts can be under a
    // penny. Both forms share one key, so the tile keeps its identity.
    if (report.ratePence)
        tile("usage-charged", "tileChargedMinutes", exactMoneyText(wording, report.chargedPence),
             filled(wording, "tileChargedMinutesLine",
                    {{QStringLiteral("rate"), isolatedRate(wording, ratePerMinuteText(*report.ratePence))}}));
    else
        tile("usage-charged", "tileChargedCalls", smallChargeText(wording, report.chargedPence),
             filled(wording, "tileChargedCallsLine"));
    tile("usage-ai-charged", "tileAi", smallChargeText(wording, report.aiChargedPence),
         filled(wording, "tileAiLine"));
    // Tests whether there is an amount, not its size: a paid amount of 0 still gets a tile.
    if (report.paidPence)
        tile("usage-paid", "tilePaid", exactMoneyText(wording, *report.paidPence), {});
    return tiles;
}

int tileColumns(double width, int tiles) {
    int columns = 4;
    if (width < 300)
        columns = 1;
    else if (width < 560)
        columns = 2;
    else if (width < 860)
        columns = 3;
    // Five tiles at width 900 would fall as 4 and 1, so they go in three columns as 3 and 2. The
    // check runs once and is not repeated for the lower count.
    if (columns >= 3 && tiles % columns == 1)
        --columns;
    return columns;
}

QString purposesNote(const QString& wording, bool callsInMinutes) {
    return filled(wording, callsInMinutes ? "noteMinutes" : "noteAi");
}

QString callTitle(const QString& wording, const ReportCall& call, QDate today) {
    if (!call.endedAt)
        return filled(wording, "unknownTime");
    const QDateTime ended = call.endedAt->toLocalTime();
    // Both years go through shownYear, so the reader's calendar decides. A call of 30 December
    // 2025 seen on 5 January 2026 shows its year in English but not in Persian, where both days
    // are in 1404.
    const bool year = shownYear(wording, ended) != shownYear(wording, middayOf(today));
    const QString joint = persianWording(wording) ? QStringLiteral("، ") : QStringLiteral(", ");
    return dayMonthDate(datesIn(wording), ended, year) + joint + backup_texts::timeOfDayText(wording, ended);
}

QString callLine(const QString& wording, const ReportCall& call) {
    QString line = filled(wording, "callAi", {{QStringLiteral("minutes"), minutesText(call.minutes)}});
    // The added text starts with its own space and plus sign, so it joins directly: "12 min AI + 3
    // min person (charged as 6 min) · Phone".
    if (call.personMinutes > 0)
        line += filled(wording, "callPerson",
                       {{QStringLiteral("minutes"), minutesText(call.personMinutes)},
                        {QStringLiteral("charged"), minutesText(call.personChargedMinutes)}});
    return line + u' ' + aiListSeparator(wording) + u' ' + filled(wording, call.phone ? "phone" : "app");
}

QString callAmount(const QString& wording, const ReportCall& call, bool callsInMinutes) {
    // Follows the same split as the charged tile: 12.4 pence is rounded to "£0.12" for calls paid
    // in minutes, and goes through the small-amount wording for calls paid as AI usage.
    if (callsInMinutes)
        return figureDigits(wording, exactMoneyText(wording, call.chargedPence));
    return smallChargeText(wording, call.chargedPence);
}

// The name comes before the wording here, the reverse of the functions above. Both are strings, so
// swapped arguments would still compile.
QString word(const QString& name, const QString& wording) {
    return twinText(usageWords(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(usageWords(), wording);
}

} // namespace brenvik::usage_texts
