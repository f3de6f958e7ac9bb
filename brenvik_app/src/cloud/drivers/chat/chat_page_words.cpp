/*
 * Supplies the chat page's texts in English and Persian and builds its composed lines: voice
 * length, order card, message time, status and phone entry. One table pairs each name with both
 * languages; single words are looked up through the shared twin helpers, while the composed lines
 * take both raw texts, join the value to each and let inWording choose. A separate part judges the
 * direction of a message by classing each word by its first strong letter. Nothing here keeps
 * state between calls apart from tables, patterns and formats built once.
 */
#include "brenvik_app/src/cloud/drivers/chat/chat_page_words.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace brenvik::chat_page_words {

namespace {

const WordTable& chatPageTable() {
    // Built on the first call and shared by reference afterwards. "voice", "order" and "phone" are
    // pieces of a line that carry their own spaces, because the functions below join the value to
    // them without adding one.
    static const WordTable words{
        {QStringLiteral("call"), {u"Call in the app", u"تماس در برنامه"}},
        {QStringLiteral("video"), {u"Video call", u"تماس تصویری"}},
        {QStringLiteral("menu"), {u"More", u"بیشتر"}},
        {QStringLiteral("earlier"), {u"Earlier messages", u"پیام‌های قبلی"}},
        {QStringLiteral("empty"),
         {u"No messages yet. Write the first one.", u"هنوز پیامی نیست. اولین پیام را بنویسید."}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("edit"), {u"Edit", u"ویرایش"}},
        {QStringLiteral("about"), {u"About a delivery", u"درباره یک تحویل"}},
        {QStringLiteral("aboutHeading"), {u"About which delivery?", u"درباره کدام تحویل؟"}},
        {QStringLiteral("aboutNone"), {u"No deliveries on the run now.", u"اکنون تحویلی در راه نیست."}},
        {QStringLiteral("hint"), {u"Write a message", u"پیامی بنویسید"}},
        {QStringLiteral("send"), {u"Send", u"ارسال"}},
        {QStringLiteral("repliesTitle"), {u"Quick replies", u"پاسخ‌های سریع"}},
        {QStringLiteral("repliesHint"), {u"One on each line", u"هر کدام در یک خط"}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("save"), {u"Save", u"ذخیره"}},
        {QStringLiteral("microphone"),
         {u"Allow the microphone for Brenvik in Settings to send voice messages.",
          u"برای فرستادن پیام صوتی، در تنظیمات به برنویک اجازهٔ استفاده از میکروفون بدهید."}},
        {QStringLiteral("sent"), {u"Sent", u"ارسال شد"}},
        {QStringLiteral("read"), {u"Read", u"خوانده شد"}},
        {QStringLiteral("voice"), {u"Voice message · ", u"پیام صوتی ، "}},
        {QStringLiteral("order"), {u" · Order ", u" ، سفارش "}},
        {QStringLiteral("phone"), {u"Phone ", u"تلفن "}},
    };
    return words;
}

// Gives the table's text for one language, with no fitting to a wording; the callers leave that to
// inWording. The name must be in the table, since the found entry is read without a test for the
// end.
QString chatPageRaw(const QString& name, bool persian) {
    const WordTwin& twin = chatPageTable().constFind(name).value();
    return QString::fromUtf16(persian ? twin.persian : twin.english);
}

// The first strong letter of a word decides its direction; words without one do not count.
enum class ChatPageStrong { none, leftToRight, rightToLeft };

// The first range also holds the Arabic-Indic and Persian digits, so a word such as "۵" (0x06F5)
// counts as right-to-left, while "5" has no direction.
bool chatPageRightToLeftUnit(char16_t unit) {
    return (unit >= 0x0591 && unit <= 0x07FF) || (unit >= 0xFB1D && unit <= 0xFDFD) ||
           (unit >= 0xFE70 && unit <= 0xFEFC);
}

// The gaps at 0x00D7 and 0x00F7 leave out the multiplication and division signs, which stand among
// the accented Latin letters but are no letters.
bool chatPageLeftToRightUnit(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           (unit >= 0x00C0 && unit <= 0x00D6) || (unit >= 0x00D8 && unit <= 0x00F6) ||
           (unit >= 0x00F8 && unit <= 0x02B8) || (unit >= 0x0300 && unit <= 0x0590) ||
           (unit >= 0x0800 && unit <= 0x1FFF) || (unit >= 0x2C00 && unit <= 0xFB1C) ||
           (unit >= 0xFDFE && unit <= 0xFE6F) || unit >= 0xFEFD;
}

// Units in neither set are passed over, so "(hello" is left-to-right by its "h", and "12:30" ends
// as none.
ChatPageStrong chatPageFirstStrong(QStringView word) {
    for (const QChar c : word) {
        if (chatPageRightToLeftUnit(c.unicode()))
            return ChatPageStrong::rightToLeft;
        if (chatPageLeftToRightUnit(c.unicode()))
            return ChatPageStrong::leftToRight;
    }
    return ChatPageStrong::none;
}

} // namespace

QString word(const QString& name, const QString& wording) {
    return twinText(chatPageTable(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(chatPageTable(), wording);
}

QStringList defaultReplies(const QString& wording) {
    if (persianWording(wording)) {
        return {QStringLiteral("رسیدم"), QStringLiteral("۵ دقیقهٔ دیگر می‌رسم"),
                QStringLiteral("نشانی را پیدا نمی‌کنم"),
                QStringLiteral("لطفاً دمِ در بیایید")};
    }
    return {QStringLiteral("I’m here"), QStringLiteral("Arriving in 5 minutes"),
            QStringLiteral("I can’t find the address"), QStringLiteral("Please come to the door")};
}

QStringList repliesFromText(const QString& text) {
    QStringList kept;
    // The two-character break is tried first, so that it counts as one break and not as two with
    // an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString& line : text.split(lineBreak)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            kept << trimmed;
    }
    return kept;
}

QString voiceLength(qint64 voiceMs) {
    // Rounding comes before the split into minutes and seconds, so the seconds never show 60:
    // 59,500 ms becomes 60 s and then "1:00". Minutes do not roll over into hours; 3,600,000 ms
    // gives "60:00".
    const qint64 seconds = std::llround(static_cast<double>(voiceMs) / 1000.0);
    return QString::number(seconds / 60) + u':' + QString::number(seconds % 60).rightJustified(2, u'0');
}

QString voiceLine(qint64 voiceMs, const QString& wording) {
    const QString length = voiceLength(voiceMs);
    // inWording takes the Persian text first and the English one second; swapping them would still
    // compile.
    return inWording(wording, chatPageRaw(QStringLiteral("voice"), true) + length,
                     chatPageRaw(QStringLiteral("voice"), false) + length);
}

QString orderCard(const OrderRef& order, const QString& wording) {
    const QString number = QString::number(order.order);
    return inWording(wording, order.label + chatPageRaw(QStringLiteral("order"), true) + number,
                     order.label + chatPageRaw(QStringLiteral("order"), false) + number);
}

QString messageTime(const QDateTime& at, const QDateTime& now, const QString& wording) {
    // Calendar days are compared, not elapsed time: a message of 23:59 seen at 00:01 already gets
    // its date. Each value gives the date in its own time zone, so `now` has to be local time like
    // `at`.
    const bool today = at.date() == now.date();
    if (persianWording(wording)) {
        // Both formats are made on the first Persian call and reused by later ones.
        static const std::unique_ptr<LocalDateFormat> solarTime =
            LocalDateFormat::forPattern(QStringLiteral("HH:mm"), QStringLiteral("fa"));
        static const std::unique_ptr<LocalDateFormat> solarDay =
            LocalDateFormat::forPattern(QStringLiteral("d MMM، HH:mm"), QStringLiteral("fa"));
        return (today ? solarTime : solarDay)->format(at);
    }
    const QString time = at.time().toString(QStringLiteral("HH:mm"));
    if (today)
        return time;
    // Day and month are not padded and the year is left out: 14 March, 09:05 becomes "14/3 09:05".
    return QString::number(at.date().day()) + u'/' + QString::number(at.date().month()) + u' ' + time;
}

QString statusLine(const ChatMessage& message, bool mine, const QDateTime& now, const QString& wording) {
    const QString time = messageTime(message.at, now, wording);
    if (!mine)
        return time;
    // Only the presence of readAt matters here; the time of reading itself is not shown.
    return time + u' ' + listSeparatorOf(wording) + u' ' +
           word(message.readAt ? QStringLiteral("read") : QStringLiteral("sent"), wording);
}

QString phoneEntry(const QString& number, const QString& wording) {
    // The isolates U+2066 and U+2069 keep the number in its own left-to-right run. Without them a
    // leading plus sign or spaced groups of digits could change places within the right-to-left
    // line.
    return inWording(wording,
                     chatPageRaw(QStringLiteral("phone"), true) + QChar(0x2066) + number + QChar(0x2069),
                     chatPageRaw(QStringLiteral("phone"), false) + number);
}

bool textIsRightToLeft(const QString& text) {
    // The Unicode option lets \s match spaces beyond ASCII as well, so words parted by such a
    // space are still counted one by one.
    static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    int rightToLeft = 0;
    int counted = 0;
    for (const QString& piece : text.split(spaces, Qt::SkipEmptyParts)) {
        switch (chatPageFirstStrong(piece)) {
        case ChatPageStrong::rightToLeft:
            ++rightToLeft;
            ++counted;
            break;
        case ChatPageStrong::leftToRight:
            ++counted;
            break;
        case ChatPageStrong::none:
            break;
        }
    }
    // The 40 % limit in whole numbers: 1 of 2 words gives 10 > 8 and is right-to-left, 2 of 5
    // gives 20 > 20 and is not. A text without a strong letter, such as digits only, counts as
    // left-to-right.
    return counted > 0 && rightToLeft * 10 > counted * 4;
}

} // namespace brenvik::chat_page_words
