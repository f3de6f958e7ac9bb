#include "brenvik_app/l10n/local_dates.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/persian_digits.h"

#include <QRegularExpression>

#include <array>

namespace brenvik {

QString JalaliDate::toString() const {
    return QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(day);
}

size_t qHash(const JalaliDate& date, size_t seed) {
    return qHashMulti(seed, date.year, date.month, date.day);
}

namespace {

const QString invalidDate = QStringLiteral("—");

constexpr std::array<qint64, 20> breaks = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                           1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

const std::array<QStringView, 12> persianMonths = {
    u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور",
    u"مهر",     u"آبان",     u"آذر",   u"دی",  u"بهمن",  u"اسفند",
};

// Monday first.
const std::array<QStringView, 7> persianWeekdays = {
    u"دوشنبه", u"سه‌شنبه", u"چهارشنبه", u"پنج‌شنبه", u"جمعه", u"شنبه", u"یکشنبه",
};

const std::array<QStringView, 7> englishWeekdays = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
const std::array<QStringView, 7> englishWeekdaysLong = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                                        u"Friday", u"Saturday", u"Sunday"};
const std::array<QStringView, 12> englishMonths = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                   u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const std::array<QStringView, 12> englishMonthsLong = {u"January",   u"February", u"March",    u"April",
                                                       u"May",       u"June",     u"July",     u"August",
                                                       u"September", u"October",  u"November", u"December"};

// QDate has no year 0; the calendar arithmetic counts 1 BC as year 0.
qint64 astronomicalYear(const QDate& date) {
    return date.year() < 0 ? date.year() + 1 : date.year();
}

QString persianNumber(qint64 value, int width = 0) {
    QString digits = QString::number(value).rightJustified(width, u'0');
    for (QChar& c : digits) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            c = QChar(char16_t(0x06F0 + (c.unicode() - '0')));
    }
    return digits;
}

QString padded(qint64 value, int count) {
    return count == 2 ? QString::number(value).rightJustified(2, u'0') : QString::number(value);
}

const QRegularExpression& solarToken() {
    static const QRegularExpression pattern(QStringLiteral("'[^']*'|y+|M+|d+|E+|H+|m+"));
    return pattern;
}

class SolarHijriFormat final : public LocalDateFormat {
public:
    explicit SolarHijriFormat(QString pattern)
        : _pattern(std::move(pattern)) {}

    QString format(const QDateTime& date) const override {
        if (!date.isValid())
            return invalidDate;
        const JalaliDate jalali = toJalali(date.date());
        const QTime time = date.time();
        QString out;
        qsizetype last = 0;
        auto tokens = solarToken().globalMatch(_pattern);
        while (tokens.hasNext()) {
            const auto token = tokens.next();
            out.append(QStringView(_pattern).sliced(last, token.capturedStart() - last));
            last = token.capturedEnd();
            const QString text = token.captured();
            const auto count = text.size();
            switch (text.at(0).unicode()) {
            case '\'':
                out.append(QStringView(text).sliced(1, count - 2));
                break;
            case 'y':
                out.append(persianNumber(jalali.year));
                break;
            case 'M':
                if (count >= 3 && jalali.month >= 1 && jalali.month <= 12)
                    out.append(persianMonths[jalali.month - 1]);
                else
                    out.append(persianNumber(jalali.month, count == 2 ? 2 : 0));
                break;
            case 'd':
                out.append(persianNumber(jalali.day, count == 2 ? 2 : 0));
                break;
            case 'E':
                out.append(persianWeekdays[date.date().dayOfWeek() - 1]);
                break;
            case 'H':
                out.append(persianNumber(time.hour(), count == 2 ? 2 : 0));
                break;
            case 'm':
                out.append(persianNumber(time.minute(), 2));
                break;
            }
        }
        out.append(QStringView(_pattern).sliced(last));
        return out;
    }

private:
    QString _pattern;
};

// The English (CLDR "en") pattern letters; fixed data, so the output never depends on the machine's
// locale settings.
class IntlFormat final : public LocalDateFormat {
public:
    explicit IntlFormat(QString pattern)
        : _pattern(std::move(pattern)) {}

    QString format(const QDateTime& date) const override {
        if (!date.isValid())
            return invalidDate;
        const QDate day = date.date();
        const QTime time = date.time();
        QString out;
        const QStringView p(_pattern);
        qsizetype i = 0;
        while (i < p.size()) {
            const QChar c = p.at(i);
            if (c == u'\'') {
                // quoted literal; two apostrophes stand for one
                qsizetype j = i + 1;
                if (j < p.size() && p.at(j) == u'\'') {
                    out.append(u'\'');
                    i = j + 1;
                    continue;
                }
                while (j < p.size()) {
                    if (p.at(j) == u'\'' && j + 1 < p.size() && p.at(j + 1) == u'\'') {
                        out.append(u'\'');
                        j += 2;
                    } else if (p.at(j) == u'\'') {
                        break;
                    } else {
                        out.append(p.at(j++));
                    }
                }
                i = j + 1;
                continue;
            }
            if (!c.isLetter() || c.unicode() > 127) {
                out.append(c);
                ++i;
                continue;
            }
            qsizetype count = 1;
            while (i + count < p.size() && p.at(i + count) == c)
                ++count;
            i += count;
            out.append(field(c.unicode(), int(count), day, time));
        }
        return out;
    }

private:
    static QString field(char16_t letter, int count, const QDate& day, const QTime& time) {
        switch (letter) {
        case 'y': {
            const qint64 year = day.year() < 0 ? -day.year() : day.year();
            return count == 2 ? QString::number(year % 100).rightJustified(2, u'0')
                              : QString::number(year).rightJustified(count, u'0');
        }
        case 'M':
        case 'L':
            if (count >= 4)
                return englishMonthsLong[day.month() - 1].toString();
            if (count == 3)
                return englishMonths[day.month() - 1].toString();
            return padded(day.month(), count);
        case 'd':
            return padded(day.day(), count);
        case 'E':
            return count >= 4 ? englishWeekdaysLong[day.dayOfWeek() - 1].toString()
                              : englishWeekdays[day.dayOfWeek() - 1].toString();
        case 'H':
            return padded(time.hour(), count);
        case 'h':
            return padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, count);
        case 'm':
            return padded(time.minute(), count);
        case 's':
            return padded(time.second(), count);
        case 'a':
            return time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        default:
            return QString(count, QChar(letter));
        }
    }

    QString _pattern;
};

bool isPersianLocale(const QString& localeName) {
    return localeName == u"fa";
}

} // namespace

qint64 gregorianDayNumber(qint64 y, int m, int d) {
    const qint64 a = y + (m - 8) / 6 + 100100;
    return a * 1461 / 4 + (153 * ((m + 9) % 12) + 2) / 5 + d - (a / 100) * 3 / 4 - 34839656;
}

JalaliYearInfo jalaliCalendarYear(qint64 jy) {
    const qint64 gy = jy + 621;
    qint64 leapJ = -14;
    qint64 jp = breaks[0];
    qint64 jump = 0;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        const qint64 jm = breaks[i];
        jump = jm - jp;
        if (jy < jm)
            break;
        leapJ += (jump / 33) * 8 + (jump % 33) / 4;
        jp = jm;
    }
    qint64 n = jy - jp;
    leapJ += (n / 33) * 8 + ((n % 33) + 3) / 4;
    if (jump % 33 == 4 && jump - n == 4)
        leapJ += 1;
    const qint64 leapG = gy / 4 - ((gy / 100 + 1) * 3) / 4 - 150;
    const qint64 march = 20 + leapJ - leapG;
    if (jump - n < 6)
        n = n - jump + ((jump + 4) / 33) * 33;
    qint64 leap = (((n + 1) % 33) - 1) % 4;
    if (leap == -1)
        leap = 4;
    return {gy, int(leap), int(march)};
}

JalaliDate toJalali(const QDate& date) {
    if (!date.isValid())
        return {};
    const qint64 g = astronomicalYear(date);
    const qint64 jy = g - 621;
    const JalaliYearInfo r = jalaliCalendarYear(jy);
    qint64 k = gregorianDayNumber(g, date.month(), date.day()) - gregorianDayNumber(g, 3, r.march);
    if (k >= 0 && k <= 185)
        return {int(jy), int(k / 31 + 1), int(k % 31 + 1)};
    if (k > 185) {
        k -= 186;
        return {int(jy), int(k / 30 + 7), int(k % 30 + 1)};
    }
    k += 179;
    if (r.leap == 1)
        k += 1;
    return {int(g - 622), int(k / 30 + 7), int(k % 30 + 1)};
}

JalaliDate toJalali(const QDateTime& date) {
    return toJalali(date.date());
}

QDate fromJalali(const JalaliDate& date) {
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return {};
    const JalaliYearInfo r = jalaliCalendarYear(date.year);
    const int length = date.month <= 6 ? 31 : date.month <= 11 ? 30 : (r.leap == 0 ? 30 : 29);
    if (date.day > length)
        return {};
    const qint64 start = gregorianDayNumber(r.gy, 3, r.march);
    const int m = date.month;
    return QDate::fromJulianDay(start + (m - 1) * 31 - (m / 7) * (m - 7) + date.day - 1);
}

std::unique_ptr<LocalDateFormat> LocalDateFormat::forPattern(const QString& pattern,
                                                             const QString& localeName) {
    if (isPersianLocale(localeName))
        return std::make_unique<SolarHijriFormat>(pattern);
    return std::make_unique<IntlFormat>(pattern);
}

std::unique_ptr<LocalDateFormat> LocalDateFormat::yMMMd(const QString& localeName) {
    return forPattern(isPersianLocale(localeName) ? QStringLiteral("d MMM y") : QStringLiteral("MMM d, y"),
                      localeName);
}

std::unique_ptr<LocalDateFormat> LocalDateFormat::yMMMM(const QString& localeName) {
    return forPattern(QStringLiteral("MMMM y"), localeName);
}

std::unique_ptr<LocalDateFormat> LocalDateFormat::dateTime(const QString& localeName) {
    return forPattern(isPersianLocale(localeName) ? QStringLiteral("d MMM y، HH:mm")
                                                  : QStringLiteral("MMM d, y HH:mm"),
                      localeName);
}

QString weekdayDate(const QDateTime& date, const AppLocalizations& l10n) {
    if (l10n.localeName() == u"en") {
        if (!date.isValid())
            return invalidDate;
        const QDate day = date.date();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(englishWeekdays[day.dayOfWeek() - 1])
            .arg(day.day())
            .arg(englishMonths[day.month() - 1])
            .arg(day.year());
    }
    return LocalDateFormat::forPattern(QStringLiteral("EEE d MMM y"), l10n.localeName())->format(date);
}

QString dayMonthDate(const AppLocalizations& l10n, const QDateTime& date, bool year) {
    if (!date.isValid())
        return invalidDate;
    if (l10n.isPersian()) {
        return LocalDateFormat::forPattern(year ? QStringLiteral("d MMM y") : QStringLiteral("d MMM"),
                                           QStringLiteral("fa"))
            ->format(date.toLocalTime());
    }
    const QDate day = date.date();
    QString out = QStringLiteral("%1 %2").arg(day.day()).arg(englishMonths[day.month() - 1]);
    if (year)
        out += u' ' + QString::number(day.year());
    return out;
}

QString dayOrTime(const QDateTime& date, const QDateTime& now) {
    if (!date.isValid())
        return invalidDate;
    if (sameDay(date, now))
        return timeOfDay(date);
    const bool sameYear = now.isValid() && toJalali(date).year == toJalali(now).year;
    return SolarHijriFormat(sameYear ? QStringLiteral("EEE d MMM") : QStringLiteral("EEE d MMM y"))
        .format(date);
}

QString timeOfDay(const QDateTime& date) {
    if (!date.isValid())
        return invalidDate;
    return persianDigits(padded(date.time().hour(), 2) + u':' + padded(date.time().minute(), 2));
}

bool sameDay(const QDateTime& a, const QDateTime& b) {
    return a.isValid() && b.isValid() && a.date() == b.date();
}

} // namespace brenvik
