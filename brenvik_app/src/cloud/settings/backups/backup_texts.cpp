/*
 * Builds the texts of the backups page from one table of English and Persian templates, plus
 * dates, times and sizes. The usual path is raw, which picks the template for the wording, then
 * the filling of its placeholders, then shown, which converts the finished sentence once. That
 * order matters: values the service wrote are put in a protected span before the conversion, so
 * their digits survive it. The table and the month names are built on first use and only read
 * afterwards, and no other state is kept.
 */
#include "brenvik_app/src/cloud/settings/backups/backup_texts.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QLocale>

#include <array>
#include <memory>

namespace brenvik::backup_texts {

namespace {

// The keys are the names that word, raw and withValue look up, and a key that is renamed here has
// to be renamed at those calls too. Both languages of an entry need the same placeholders, because
// the code fills whichever template it was given. An entry with two placeholders, such as
// "restoredFromOn", is filled by name in its own function, not through withValue.
const WordTable& table() {
    static const WordTable words = {
        {"title", {u"Backups", u"پشتیبان‌گیری"}},
        {"description",
         {u"Your business’s data (database, uploaded files) is backed up every night and kept "
          u"{retention}.",
          u"از اطلاعات کسب‌وکار شما (پایگاه داده، فایل‌های "
          u"بارگذاری‌شده) هر شب پشتیبان گرفته می‌شود و {retention} "
          u"نگه داشته می‌شود."}},
        {"days", {u"{n} days", u"{n} روز"}},
        {"forAWhile", {u"for a while", u"مدتی"}},
        {"startSoon",
         {u"Nightly backups of your business start soon. Nothing for you to do meanwhile.",
          u"پشتیبان‌گیری شبانه از کسب‌وکار شما به‌زودی شروع "
          u"می‌شود. تا آن زمان لازم نیست کاری انجام دهید."}},
        {"notOn", {u"Daily backups aren’t on", u"پشتیبان‌گیری روزانه روشن نیست"}},
        {"notOnText",
         {u"Keep a copy of your business’s data every night, ready to download or put back.",
          u"هر شب یک نسخه از اطلاعات کسب‌وکارتان نگه دارید، "
          u"آمادهٔ دانلود یا بازگردانی."}},
        {"viaAddon", {u"Daily backups add-on", u"افزونهٔ پشتیبان‌گیری روزانه"}},
        {"viaStaff",
         {u"Daily backups, turned on by Brenvik",
          u"پشتیبان‌گیری روزانه، روشن‌شده توسط برنویک"}},
        {"viaPlan",
         {u"Daily backups are included in your plan",
          u"پشتیبان‌گیری روزانه در طرح شما هست"}},
        {"on", {u"On", u"فعال"}},
        {"renewsOn", {u"Renews on {date}", u"تمدید در {date}"}},
        {"endsOn", {u"Ends on {date}", u"پایان در {date}"}},
        {"cancelAddon", {u"Cancel", u"لغو"}},
        {"cancelling", {u"Cancelling…", u"در حال لغو…"}},
        {"yourBackups", {u"Your backups", u"پشتیبان‌های شما"}},
        {"backUpNow", {u"Back up now", u"همین حالا پشتیبان بگیر"}},
        {"starting", {u"Starting…", u"در حال شروع…"}},
        {"backingUp", {u"Backing up…", u"در حال پشتیبان‌گیری…"}},
        {"againAt",
         {u"You can back up again at {when}.",
          u"می‌توانید در {when} دوباره پشتیبان بگیرید."}},
        {"noneYet",
         {u"No backups yet. The first one is taken tonight.",
          u"هنوز پشتیبانی ندارید. اولین پشتیبان امشب گرفته "
          u"می‌شود."}},
        {"keptUntil", {u"kept until {date}", u"نگهداری تا {date}"}},
        {"failed", {u"Failed", u"ناموفق"}},
        {"download", {u"Download", u"دانلود"}},
        {"restore", {u"Restore", u"بازگردانی"}},
        {"restoring", {u"Restoring", u"در حال بازگردانی"}},
        {"done", {u"Done", u"انجام‌شده"}},
        {"loading", {u"Loading", u"در حال بارگذاری"}},
        {"paidPeriodEnd",
         {u"the end of the month you’ve paid for",
          u"پایان ماهی که هزینه‌اش را پرداخته‌اید"}},
        {"nightly", {u"Nightly", u"شبانه"}},
        {"manual", {u"Manual", u"دستی"}},
        {"beforeRestore", {u"Before restore", u"پیش از بازگردانی"}},
        {"restoreTitle", {u"Restore this backup?", u"این پشتیبان بازگردانی شود؟"}},
        {"restoreBody",
         {u"Your business goes back to how it was on {when}. Everything changed since then is replaced: "
          u"new orders, bookings, contacts, settings and uploaded files.",
          u"کسب‌وکار شما به وضعیت {when} برمی‌گردد. هر چه از آن "
          u"زمان تغییر کرده جایگزین می‌شود: سفارش‌ها، رزروها، "
          u"مخاطبان، تنظیمات و فایل‌های بارگذاری‌شدهٔ تازه."}},
        {"restoreFirst",
         {u"A backup of your data as it is now is taken first, so you can go back to it.",
          u"پیش از آن از وضعیت فعلی اطلاعات شما پشتیبان گرفته "
          u"می‌شود تا بتوانید به آن برگردید."}},
        {"restoreOffline",
         {u"Your business is briefly offline while it’s restored.",
          u"در زمان بازگردانی، کسب‌وکار شما مدت کوتاهی از "
          u"دسترس خارج است."}},
        {"restoreSure",
         {u"I understand that everything changed since this backup is replaced.",
          u"می‌دانم که هر چه پس از این پشتیبان تغییر کرده "
          u"جایگزین می‌شود."}},
        {"restoreNo", {u"Cancel", u"انصراف"}},
        {"restoreYes", {u"Restore this backup", u"بازگردانی این پشتیبان"}},
        {"cancelTitle",
         {u"Cancel daily backups?", u"پشتیبان‌گیری روزانه لغو شود؟"}},
        {"cancelBody",
         {u"Daily backups carry on until {date}, then they stop. You can change your mind until then.",
          u"پشتیبان‌گیری روزانه تا {date} ادامه دارد و سپس متوقف "
          u"می‌شود. تا آن زمان می‌توانید نظرتان را تغییر دهید."}},
        {"cancelNoRefund",
         {u"Nothing is refunded: you keep what you’ve paid for until then.",
          u"مبلغی بازپرداخت نمی‌شود: تا آن زمان از آنچه "
          u"پرداخته‌اید استفاده می‌کنید."}},
        {"cancelNo", {u"Keep it", u"نگه داشتن"}},
        {"cancelYes", {u"Yes, cancel", u"بله، لغو شود"}},
        {"restoringNow",
         {u"Restoring the backup. Your business is briefly offline.",
          u"در حال بازگردانی پشتیبان. کسب‌وکار شما مدت کوتاهی "
          u"از دسترس خارج است."}},
        {"restoringFrom",
         {u"Restoring the backup from {from}. Your business is briefly offline.",
          u"در حال بازگردانی پشتیبان {from}. کسب‌وکار شما مدت "
          u"کوتاهی از دسترس خارج است."}},
        {"restored", {u"Restored the backup.", u"پشتیبان بازگردانی شد."}},
        {"restoredFrom", {u"Restored the backup from {from}.", u"پشتیبان {from} بازگردانی شد."}},
        {"restoredOn", {u"Restored the backup on {on}.", u"پشتیبان در {on} بازگردانی شد."}},
        {"restoredFromOn",
         {u"Restored the backup from {from} on {on}.", u"پشتیبان {from} در {on} بازگردانی شد."}},
        {"restoreFailed", {u"The restore failed.", u"بازگردانی ناموفق بود."}},
        {"restoreFailedFrom", {u"The restore from {from} failed.", u"بازگردانی پشتیبان {from} ناموفق بود."}},
        {"restoreFailedError", {u"The restore failed: {error}.", u"بازگردانی ناموفق بود: {error}."}},
        {"restoreFailedFromError",
         {u"The restore from {from} failed: {error}.", u"بازگردانی پشتیبان {from} ناموفق بود: {error}."}},
    };
    return words;
}

// The Persian text as it is: digits are converted once, over the whole sentence.
QString raw(const QString& name, const QString& wording) {
    const auto found = table().constFind(name);
    // An unknown name comes back as itself, so a mistyped key shows up as text on the page instead
    // of failing.
    if (found == table().cend())
        return name;
    return QString::fromUtf16(persianWording(wording) ? found->persian : found->english);
}

// Last step for a finished text. Both language arguments are the same text because raw has already
// chosen the language. It belongs after the placeholders are filled, since only then is the whole
// sentence there to convert.
QString shown(const QString& wording, const QString& text) {
    return inWording(wording, text, text);
}

// What the service wrote keeps its own digits in the Persian-digits wording.
QString serviceValue(const QString& wording, const QString& value) {
    // Only "faDigits" needs the span. In "en" and "fa" the value goes into the sentence unchanged.
    return wording == u"faDigits" ? latinSpan(value) : value;
}

// January is at index 0, so callers subtract one from QDate::month(), which counts from 1. The
// fixed names keep English dates the same whatever the device's locale is.
const std::array<QString, 12>& englishMonths() {
    static const std::array<QString, 12> months = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return months;
}

} // namespace

// Suits texts without a placeholder: "againAt" taken through here would still contain "{when}".
// Sentences with a value go through withValue.
QString word(const QString& name, const QString& wording) {
    return shown(wording, raw(name, wording));
}

QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

QString formatOf(const QString& wording, const QDateTime& moment) {
    if (persianWording(wording))
        return shown(wording, AccountDates::format(moment, QStringLiteral("fa")));
    // This has to come before the month lookup: an invalid date has month 0, and at(-1) on the
    // array would throw.
    if (!moment.isValid())
        return QStringLiteral("—");
    // The day is the device's, not the one in the stored moment: 2026-12-16 23:30 UTC on a device
    // one hour ahead reads "17 December 2026".
    const QDate day = moment.toLocalTime().date();
    return QStringLiteral("%1 %2 %3").arg(day.day()).arg(englishMonths().at(day.month() - 1)).arg(day.year());
}

// The fallback speaks of a paid month, so a caller with another kind of date has to check for none
// first, as rowAt does with a backup's expiry.
QString paidUntilText(const QString& wording, const std::optional<QDateTime>& moment) {
    return moment ? formatOf(wording, *moment) : word(QStringLiteral("paidPeriodEnd"), wording);
}

QString timeOfDayText(const QString& wording, const QDateTime& moment) {
    const QTime time = moment.toLocalTime().time();
    // Two places filled with zeros: five past nine in the morning gives "09:05", and with Persian
    // digits "۰۹:۰۵". The hour runs from 0 to 23.
    const QString text = QStringLiteral("%1:%2")
                             .arg(time.hour(), 2, 10, QLatin1Char('0'))
                             .arg(time.minute(), 2, 10, QLatin1Char('0'));
    return persianWording(wording) ? persianDigits(text) : text;
}

QString dateTimeText(const QString& wording, const std::optional<QDateTime>& moment) {
    // Callers rely on the empty text: restoringText, restoredText and restoreFailedText take an
    // empty `from` or `on` as "not known" and choose a sentence without it.
    if (!moment)
        return {};
    const QString joint = persianWording(wording) ? QStringLiteral("، ") : QStringLiteral(", ");
    return formatOf(wording, *moment) + joint + timeOfDayText(wording, *moment);
}

// Turns the service's kind into a table name, for example "pre_restore" into "beforeRestore". A
// kind that is not listed is shown as it came, so the row still says something.
QString backupKindText(const QString& wording, const QString& kind) {
    if (kind == u"daily")
        return word(QStringLiteral("nightly"), wording);
    if (kind == u"manual")
        return word(QStringLiteral("manual"), wording);
    if (kind == u"pre_restore")
        return word(QStringLiteral("beforeRestore"), wording);
    return kind;
}

QString byteSizeText(qint64 bytes) {
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    static const std::array<const char*, 4> units = {"KB", "MB", "GB", "TB"};
    // The first division already brings the value to KB, which is why unit 0 is "KB". For
    // 157286400 bytes: 153600 KB, then one pass of the loop gives 150 and unit 1, so "150 MB". The
    // check on unit stops at the last entry, so larger values keep growing in TB.
    double value = double(bytes) / 1024.0;
    size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    // One decimal below 100 and none from there on: 1536 bytes gives "1.5 KB", 153600 bytes gives
    // "150 KB". QString::number writes a point whatever the locale is.
    const QString number = value < 100.0 ? QString::number(value, 'f', 1) : QString::number(value, 'f', 0);
    return number + u' ' + QLatin1String(units.at(unit));
}

QString shownByteSize(const QString& wording, qint64 bytes) {
    const QString text = byteSizeText(bytes);
    if (!persianWording(wording))
        return text;
    // U+2066 and U+2069 open and close the isolate. Without them the right-to-left sentence around
    // it could show the number and its unit in swapped order.
    return QChar(0x2066) + persianDigits(text) + QChar(0x2069);
}

QString listJoint(const QString& wording) {
    return persianWording(wording) ? QStringLiteral(" ، ") : QStringLiteral(" · ");
}

QString retentionText(const QString& wording, qint64 days) {
    // Zero is what description passes before the first answer and what Backups holds by default,
    // so an unknown retention reads "for a while" instead of "0 days".
    if (days < 1)
        return word(QStringLiteral("forAWhile"), wording);
    return shown(wording,
                 raw(QStringLiteral("days"), wording).replace(QStringLiteral("{n}"), QString::number(days)));
}

// Fills the first "{...}" whatever its name is, so it fits templates with exactly one placeholder.
// In "Renews on {date}" the braces are at 10 and 15, so six characters give way to the value.
QString withValue(const QString& name, const QString& wording, const QString& value) {
    QString text = raw(name, wording);
    const qsizetype at = text.indexOf(u'{');
    // The search for the closing brace is skipped when there is no opening one, because indexOf
    // takes a start of -1 as the last character of the text.
    const qsizetype end = at < 0 ? -1 : text.indexOf(u'}', at);
    // Without a complete placeholder the value is dropped and the text is shown as it stands. An
    // unknown name ends here too, since raw returns the name itself.
    if (end < 0)
        return shown(wording, text);
    // Digits of the value itself were already made Persian where they should be; the span keeps them.
    return shown(wording, text.replace(at, end - at + 1, serviceValue(wording, value)));
}

QString restoringText(const QString& wording, const QString& from) {
    // `from` is empty when the restored backup is no longer in the list or has no creation moment,
    // so there is a sentence without it.
    if (from.isEmpty())
        return word(QStringLiteral("restoringNow"), wording);
    return withValue(QStringLiteral("restoringFrom"), wording, from);
}

QString restoredText(const QString& wording, const QString& from, const QString& on) {
    // The four combinations of `from` and `on` each have their own template, so no sentence is
    // left with a gap where a missing value would stand.
    if (from.isEmpty() && on.isEmpty())
        return word(QStringLiteral("restored"), wording);
    if (on.isEmpty())
        return withValue(QStringLiteral("restoredFrom"), wording, from);
    if (from.isEmpty())
        return withValue(QStringLiteral("restoredOn"), wording, on);
    // withValue would fill only the first of the two placeholders, so this one is filled by name.
    // That also lets a translation put them in either order.
    QString text = raw(QStringLiteral("restoredFromOn"), wording);
    text.replace(QStringLiteral("{from}"), serviceValue(wording, from));
    text.replace(QStringLiteral("{on}"), serviceValue(wording, on));
    return shown(wording, text);
}

QString restoreFailedText(const QString& wording, const QString& from, const std::optional<QString>& error) {
    // An empty error counts as none. Otherwise the sentence would end in a colon with nothing
    // behind it.
    const bool withError = error && !error->isEmpty();
    if (!withError)
        return from.isEmpty() ? word(QStringLiteral("restoreFailed"), wording)
                              : withValue(QStringLiteral("restoreFailedFrom"), wording, from);
    if (from.isEmpty())
        return withValue(QStringLiteral("restoreFailedError"), wording, *error);
    QString text = raw(QStringLiteral("restoreFailedFromError"), wording);
    // `{from}` is filled before the error goes in. The error is free text from the service, and a
    // "{from}" inside it would be replaced as well if the order were turned round.
    text.replace(QStringLiteral("{from}"), serviceValue(wording, from));
    text.replace(QStringLiteral("{error}"), serviceValue(wording, *error));
    return shown(wording, text);
}

} // namespace brenvik::backup_texts
