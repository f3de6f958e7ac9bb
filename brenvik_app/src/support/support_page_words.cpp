/*
 * Supplies the support screens' texts in English or Persian. Fixed sentences are looked up by
 * their English form and ticket statuses by the service's value, and each lookup falls back to its
 * input when the table lacks it. The ticket title is put together from both tables, and times are
 * parsed, moved to local time and formatted for the language. The functions keep no state beyond
 * the two tables, each built on first use.
 */
#include "brenvik_app/src/support/support_page_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/views/word_twins.h"

#include <QDateTime>

namespace brenvik {

namespace {

// clang-format off
const WordTable& supportTextTable() {
    // The keys are the complete English sentences used by the callers. Rewording one means
    // changing it here and at the call in the same step, or the lookup misses and Persian readers
    // see English.
    static const WordTable table = englishKeyedTable({
        {u"Chat with us", u"با ما گفتگو کنید"},
        {u"Send text, a voice message with a transcript, or a photo. Your account, business, app version and page are included to help us investigate.",
         u"متن، پیام صوتی همراه با متن آن، یا عکس بفرستید. حساب، کسب‌وکار، نسخهٔ برنامه و صفحهٔ شما همراه پیام می‌آید تا بررسی آسان‌تر شود."},
        {u"Send text, a voice message with a transcript, or a photo. Your account, app version and page are included to help us investigate.",
         u"متن، پیام صوتی همراه با متن آن، یا عکس بفرستید. حساب، نسخهٔ برنامه و صفحهٔ شما همراه پیام می‌آید تا بررسی آسان‌تر شود."},
        {u"Start a conversation", u"شروع گفتگو"},
        {u"Your conversations", u"گفتگوهای شما"},
        {u"Loading", u"در حال بارگیری"},
        {u"No conversations yet. Start one and our replies show here.",
         u"هنوز گفتگویی ندارید. یکی را شروع کنید تا پاسخ‌های ما اینجا نشان داده شود."},
        {u"Older conversations", u"گفتگوهای قدیمی‌تر"},
        {u"Ticket #%1 · %2", u"تیکت #%1 · %2"},
        {u"Brenvik support", u"پشتیبانی برنویک"},
        {u"Send your first message to get a ticket number.",
         u"نخستین پیامتان را بفرستید تا شمارهٔ تیکت بگیرید."},
        {u"Attach photo or screenshot", u"پیوست عکس یا نماگرفت"},
        {u"Send this picture?", u"این تصویر فرستاده شود؟"},
        {u"Cancel", u"لغو"},
        {u"Choose another", u"انتخاب تصویری دیگر"},
        {u"Send", u"ارسال"},
        {u"Photo unavailable. Reopen the conversation to try again.",
         u"عکس در دسترس نیست. برای تلاش دوباره، گفتگو را دوباره باز کنید."},
        {u"Photo could not be displayed.", u"عکس نمایش داده نشد."},
    });
    return table;
}

const WordTable& supportStatusTable() {
    // Keyed by the status as the service sends it, not by the shown English word, though the two
    // are the same today.
    static const WordTable table{
        {QStringLiteral("open"), {u"open", u"باز"}},
        {QStringLiteral("answered"), {u"answered", u"پاسخ داده شده"}},
        {QStringLiteral("closed"), {u"closed", u"بسته"}},
    };
    return table;
}
// clang-format on

} // namespace

bool isSupportPersian(const QString& wording) {
    // A prefix test, so "faDigits" counts as Persian just as "fa" does.
    return wording.startsWith(QLatin1String("fa"));
}

QString supportText(const QString& english, const QString& wording) {
    // The table lookup is only ever asked for "fa" or "en", so "faDigits" is reduced to "fa"
    // first.
    return twinText(supportTextTable(), english,
                    isSupportPersian(wording) ? QStringLiteral("fa") : QStringLiteral("en"));
}

QString ticketStatusWord(const QString& wording, const QString& status) {
    const auto found = supportStatusTable().constFind(status);
    // A status the table lacks, say "pending", is shown unchanged in both languages instead of
    // leaving a gap in the title.
    if (found == supportStatusTable().constEnd())
        return status;
    return QString::fromUtf16(isSupportPersian(wording) ? found->persian : found->english);
}

QString ticketTitle(const QString& wording, qint64 id, const QString& status) {
    // Both values go into a single arg() call, which fills the places in one pass. Chained calls
    // would also replace a "%1" that happened to stand in an unknown status.
    return supportText(QStringLiteral("Ticket #%1 · %2"), wording)
        .arg(isolatedNumber(wording, id), ticketStatusWord(wording, status));
}

QString supportTicketTime(const QString& time, const QString& wording) {
    QDateTime when = QDateTime::fromString(time, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(time, Qt::ISODate);
    // Text that parses in neither form is returned untouched, so an empty time stays empty.
    if (!when.isValid())
        return time;
    const bool persian = isSupportPersian(wording);
    // A time sent with an offset is shown in the device's zone: 09:05 UTC reads 11:05 at two hours
    // ahead. One without an offset is already taken as local.
    const QString shown = LocalDateFormat::forPattern(QStringLiteral("d MMM y, HH:mm"),
                                                      persian ? QStringLiteral("fa") : QStringLiteral("en"))
                              ->format(when.toLocalTime());
    // Digits are exchanged last, on the finished text, so day, year and clock all change together.
    return persian ? persianDigits(shown) : shown;
}

} // namespace brenvik
