/*
 * Turns payments, invoices, charges and minimum statements into the display texts of the
 * transactions page. A fixed table holds an English and a Persian text for each name; word picks
 * one, and fill also puts values into its numbered places. The row and line builders first format
 * amounts, times and references with the small helpers, then hand the results to fill or join
 * them. The functions keep no state beyond constant tables, so the wording is passed in on each
 * call where it matters, and a change of wording means building the texts again.
 */
#include "brenvik_app/src/cloud/pages/transactions/transactions_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QHash>
#include <QRegularExpression>

namespace brenvik::transactions_texts {

namespace {
namespace transactions_words {

// Both pointers refer to string literals, which last as long as the program, so nothing here is
// owned or freed.
struct TransactionsTwin {
    const char16_t* english;
    const char16_t* persian;
};

// Built on the first call and shared from then on. The numbered places of a pattern must match the
// order of the values its caller passes to fill, and both languages have to use the same numbers,
// since one list of values serves both.
const QHash<QString, TransactionsTwin>& table() {
    static const QHash<QString, TransactionsTwin> texts{
        {QStringLiteral("title"), {u"Transactions", u"تراکنش‌ها"}},
        {QStringLiteral("subtitle"),
         {u"Your business’s own payments only. Nobody else can see them.",
          u"فقط پرداخت‌های کسب‌وکار خودتان. هیچ‌کس دیگری "
          u"آن‌ها را نمی‌بیند."}},
        {QStringLiteral("panelTitle"),
         {u"Payments and charges", u"پرداخت‌ها و هزینه‌ها"}},
        {QStringLiteral("panelTitleNarrow"), {u"Payments", u"پرداخت‌ها"}},
        {QStringLiteral("monthBefore"), {u"Month before", u"ماه قبل"}},
        {QStringLiteral("monthAfter"), {u"Month after", u"ماه بعد"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("testPayments"), {u"Test payments", u"پرداخت‌های آزمایشی"}},
        {QStringLiteral("livePayments"), {u"Live payments", u"پرداخت‌های واقعی"}},
        {QStringLiteral("net"),
         {u"Yours after charges", u"سهم شما پس از کسر هزینه‌ها"}},
        {QStringLiteral("payments"), {u"Card payments", u"پرداخت‌های کارتی"}},
        {QStringLiteral("taken"), {u"Taken", u"دریافتی"}},
        {QStringLiteral("staffTips"), {u"Staff tips (gross)", u"انعام کارکنان (ناخالص)"}},
        {QStringLiteral("serviceCharges"),
         {u"Service charges (gross)", u"هزینه‌های خدمات (ناخالص)"}},
        {QStringLiteral("refunded"), {u"Refunded", u"بازپرداخت‌شده"}},
        {QStringLiteral("platformRefunded"),
         {u"Refunds paid by Brenvik",
          u"بازپرداخت‌هایی که برنویک پرداخت کرد"}},
        {QStringLiteral("recoveryPending"), {u"Refund recovery pending", u"بازگیری بازپرداخت در انتظار"}},
        {QStringLiteral("totalFees"), {u"Total fees", u"مجموع کارمزدها"}},
        {QStringLiteral("paymentFee"),
         {u"Payment fee (Stripe + Brenvik services)", u"کارمزد پرداخت (Stripe + خدمات برنویک)"}},
        {QStringLiteral("costsPassedOn"), {u"Costs passed on", u"هزینه‌های منتقل‌شده"}},
        {QStringLiteral("owed"),
         {u"You owe %1 in Brenvik charges. It’s taken from your next card payments.",
          u"شما %1 بابت هزینه‌های برنویک بدهکارید. از "
          u"پرداخت‌های کارتی بعدی شما کسر می‌شود."}},
        {QStringLiteral("howFees"),
         {u"How fees work", u"کارمزدها چگونه حساب می‌شوند"}},
        {QStringLiteral("scopeLine"),
         {u"Commission: %1 · Payment fee: %2", u"کمیسیون: %1، کارمزد پرداخت: %2"}},
        {QStringLiteral("basisOne"),
         {u"%1: 1 payment, %2 taken, fee %3", u"%1: یک پرداخت، %2 دریافتی، کارمزد %3"}},
        {QStringLiteral("basisMany"),
         {u"%1: %2 payments, %3 taken, fee %4", u"%1: %2 پرداخت، %3 دریافتی، کارمزد %4"}},
        {QStringLiteral("costsNote"),
         {u"Taken from your card payments: Brenvik’s commission, and what Stripe or Twilio "
          u"charged for your account.",
          u"از پرداخت‌های کارتی شما کسر می‌شود: کمیسیون "
          u"برنویک، و آنچه Stripe یا Twilio برای حساب شما گرفت."}},
        {QStringLiteral("fromNext"),
         {u"(from your next payments)", u"(از پرداخت‌های بعدی شما)"}},
        {QStringLiteral("givenBack"), {u"(given back)", u"(بازگردانده شد)"}},
        {QStringLiteral("minimumNote"),
         {u"Your card fees count towards the minimum: once they reach it in a month, there’s "
          u"nothing more to pay.",
          u"کارمزدهای کارت شما جزو حداقل حساب می‌شوند: "
          u"وقتی در یک ماه به آن برسند، چیز دیگری برای "
          u"پرداخت نمی‌ماند."}},
        {QStringLiteral("noPayments"), {u"No card payments this month.", u"این ماه پرداخت کارتی نبود."}},
        {QStringLiteral("showMore"), {u"Show more", u"نمایش بیشتر"}},
        {QStringLiteral("loadingMore"), {u"Loading…", u"در حال بارگذاری…"}},
        {QStringLiteral("payoutsNote"),
         {u"The money goes to your bank account every week; payouts are in Stripe (Settings → "
          u"Get paid online → Payouts and bank details).",
          u"پول هر هفته به حساب بانکی شما می‌رود؛ واریزها "
          u"در Stripe هستند (تنظیمات ← دریافت آنلاین ← "
          u"واریزها و اطلاعات بانکی)."}},
        {QStringLiteral("brenvikTitle"), {u"What Brenvik charged you", u"آنچه برنویک از شما گرفت"}},
        {QStringLiteral("vatNumber"), {u"VAT number: %1", u"شماره مالیات بر ارزش افزوده: %1"}},
        {QStringLiteral("noVat"), {u"No VAT charged", u"مالیات بر ارزش افزوده گرفته نشد"}},
        {QStringLiteral("pastLine"),
         {u"%1: minimum %2, fees %3, so %4 was charged", u"%1: حداقل %2، کارمزدها %3، پس %4 گرفته شد"}},
        {QStringLiteral("nothingYet"), {u"Nothing yet.", u"هنوز چیزی نیست."}},
        {QStringLiteral("incomplete"),
         {u"Some invoices couldn’t be loaded just now. Try again in a minute, or open “Manage "
          u"cards & invoices”.",
          u"برخی صورت‌حساب‌ها الان بارگذاری نشدند. یک "
          u"دقیقه دیگر دوباره امتحان کنید، یا «مدیریت "
          u"کارت‌ها و صورت‌حساب‌ها» را باز کنید."}},
        {QStringLiteral("receipt"), {u"Receipt", u"رسید"}},
        {QStringLiteral("orderTitle"), {u"Order #%1", u"سفارش #%1"}},
        {QStringLiteral("tipsLine"),
         {u"Staff tips: %1 · Service charge: %2 (gross)", u"انعام کارکنان: %1، هزینه خدمات: %2 (ناخالص)"}},
        {QStringLiteral("totalFeesPart"), {u"total fees %1", u"مجموع کارمزدها %1"}},
        {QStringLiteral("refundedPart"), {u"%1 refunded", u"%1 بازپرداخت شد"}},
        {QStringLiteral("paidByPart"), {u"%1 paid by Brenvik", u"%1 را برنویک پرداخت کرد"}},
        {QStringLiteral("pendingPart"), {u"%1 recovery pending", u"%1 بازگیری در انتظار"}},
        {QStringLiteral("yoursPart"), {u"yours %1", u"سهم شما %1"}},
        {QStringLiteral("chipPaid"), {u"Paid", u"پرداخت‌شده"}},
        {QStringLiteral("chipRefunded"), {u"Refunded", u"بازپرداخت‌شده"}},
        {QStringLiteral("chipPartRefunded"), {u"Part refunded", u"بخشی بازپرداخت شد"}},
        {QStringLiteral("chipDisputed"), {u"Disputed", u"مورد اعتراض"}},
        {QStringLiteral("chipChecking"), {u"Being checked", u"در حال بررسی"}},
        {QStringLiteral("chipDue"), {u"Due", u"سررسید"}},
        {QStringLiteral("chipCancelled"), {u"Cancelled", u"لغوشده"}},
        {QStringLiteral("chipUnpaid"), {u"Unpaid", u"پرداخت‌نشده"}},
    };
    return texts;
}

bool persian(const QString& wording) {
    return persianWording(wording);
}

// "d/M/yyyy" (or "d/M") from the date's own fields, no leading zeros.
QString dayMonth(const QDate& day, bool year) {
    QString text = QString::number(day.day()) + u'/' + QString::number(day.month());
    if (year)
        text += u'/' + QString::number(day.year());
    return text;
}

} // namespace transactions_words
} // namespace

using namespace transactions_words;

// An unknown name comes back as it is, so a missing entry shows up on the page as its own name and
// not as a blank.
QString word(const QString& name, const QString& wording) {
    const auto found = table().constFind(name);
    if (found == table().cend())
        return name;
    return inWording(wording, QString::fromUtf16(found->persian), QString::fromUtf16(found->english));
}

// The patterns are included with their places still unfilled, as "Order #%1"; those go through
// fill before they can be shown.
QVariantMap words(const QString& wording) {
    QVariantMap shown;
    for (auto entry = table().cbegin(); entry != table().cend(); ++entry)
        shown.insert(entry.key(), word(entry.key(), wording));
    return shown;
}

QString fill(const QString& name, const QString& wording, const QStringList& values) {
    const auto found = table().constFind(name);
    if (found == table().cend())
        return name;
    const auto put = [&values](const QString& text) {
        // One pass: a value holding "%2" is never filled again.
        QString out;
        out.reserve(text.size() + 16);
        for (qsizetype at = 0; at < text.size(); ++at) {
            // A place is a percent sign and one digit, counted from 1, so "%1" takes the first
            // value. The digit may be of any script, which lets a Persian "%۱" match as well.
            // "%0", or a number beyond the values, stays in the text as written.
            if (text.at(at) == u'%' && at + 1 < text.size() && text.at(at + 1).isDigit()) {
                const int index = text.at(at + 1).digitValue() - 1;
                if (index >= 0 && index < values.size()) {
                    out += values.at(index);
                    // Steps over the digit; the loop itself steps over the percent sign.
                    ++at;
                    continue;
                }
            }
            out += text.at(at);
        }
        return out;
    };
    if (!persian(wording))
        return put(QString::fromUtf16(found->english));
    // Digits of the Persian text itself follow the wording; the values come in their own form already.
    return put(inWording(wording, QString::fromUtf16(found->persian), QString()));
}

// In Persian text the amount is set apart as a left-to-right run, so that its sign, digits and
// separators keep their order inside a right-to-left line.
QString amountText(const QString& wording, qint64 amount, const QString& currency) {
    if (persian(wording))
        return isolateLtr(wording, moneyExact(amount, currency));
    return money(amount, currency);
}

// A missing or invalid time gives an empty text, which the row builders leave out of their lists.
// The time is shown in the local zone. Outside Persian the day and month have no leading zeros but
// the hour and minute do, as in 5/3 and 09:07.
QString whenText(const QString& wording, const std::optional<QDateTime>& at) {
    if (!at || !at->isValid())
        return {};
    const QDateTime local = at->toLocalTime();
    const QString time = local.time().toString(QStringLiteral("HH:mm"));
    if (persian(wording))
        return AccountDates::format(local, QStringLiteral("fa")) + u' ' + persianDigits(time);
    return dayMonth(local.date(), true) + u' ' + time;
}

// Keeps the first six ASCII letters and digits in upper case and skips the rest: "ab-12_cd9" gives
// "AB12CD". A shorter reference gives what it has, down to an empty text.
QString shortRef(const QString& reference) {
    QString kept;
    for (const QChar c : reference) {
        const char16_t unit = c.unicode();
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
            (unit >= u'0' && unit <= u'9'))
            kept += c.toUpper();
        if (kept.size() == 6)
            break;
    }
    return kept;
}

// Order 42 reads "Order #42" in English; a payment without an order number goes by its
// description.
QString orderTitle(const QString& wording, const Transaction& row) {
    if (!row.order)
        return row.description;
    return fill(QStringLiteral("orderTitle"), wording, {localDigits(wording, QString::number(*row.order))});
}

// Replaces each UUID in the text by a number sign and its first six digits, so one that begins
// with 1f2e3d4c becomes "#1F2E3D". The word boundaries keep a longer run of letters or digits from
// matching in part.
QString shortenIdentifiers(const QString& text) {
    static const QRegularExpression uuid(
        QStringLiteral("\\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto matches = uuid.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        // Copies the stretch between the last match and this one; from then moves past the match,
        // and the tail after the last one is added when the loop is done. A text without a match
        // comes out unchanged.
        out += text.mid(from, match.capturedStart() - from);
        out += u'#' + shortRef(match.captured());
        from = match.capturedEnd();
    }
    out += text.mid(from);
    return out;
}

// With a minimum of 20, fees of 15 and a charge of 5 the line says that 5 is charged. The charge
// is taken as given and not worked out here. Without a valid renewal time the line ends before the
// date.
QString minimumLine(const MinimumStatement& minimum) {
    QString line = QStringLiteral("Minimum ") + money(minimum.minimum, minimum.currency) +
                   QStringLiteral(": fees this month ") + money(minimum.fees, minimum.currency) +
                   QStringLiteral(", so ") + money(minimum.charge, minimum.currency) +
                   QStringLiteral(" is charged");
    if (minimum.renews && minimum.renews->isValid())
        line += QStringLiteral(" on ") + dayMonth(minimum.renews->toLocalTime().date(), true);
    return line;
}

// The month is handed on as year and month with two digits for the month, so March ends in "-03".
QString monthLabel(const QString& wording, const QDate& month) {
    return monthText(wording,
                     QStringLiteral("%1-%2").arg(month.year()).arg(month.month(), 2, 10, QLatin1Char('0')));
}

namespace {

// A separator with its blanks, between two values.
QString spacedSeparator(const QString& wording) {
    return u' ' + listSeparator(wording) + u' ';
}

} // namespace

// Joins the parts of a detail line: a Persian comma with a blank in Persian, a middle dot between
// blanks otherwise.
QString partsJoint(const QString& wording) {
    return persian(wording) ? QStringLiteral("، ") : QStringLiteral(" · ");
}

// Only the "faDigits" wording turns digits into Persian ones; other wordings get the text back
// unchanged, so callers need not test first.
QString localDigits(const QString& wording, const QString& text) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// Returns the label and the name of its tone. A status not listed here reads as being checked, in
// amber, so a raw status word is not shown for a payment.
QPair<QString, QString> paymentChip(const QString& wording, const QString& status) {
    if (status == u"paid")
        return {word(QStringLiteral("chipPaid"), wording), QStringLiteral("green")};
    if (status == u"refunded")
        return {word(QStringLiteral("chipRefunded"), wording), QStringLiteral("red")};
    if (status == u"part_refunded")
        return {word(QStringLiteral("chipPartRefunded"), wording), QStringLiteral("amber")};
    if (status == u"disputed")
        return {word(QStringLiteral("chipDisputed"), wording), QStringLiteral("red")};
    return {word(QStringLiteral("chipChecking"), wording), QStringLiteral("amber")};
}

// Invoices use their own statuses and tones: a refunded one is neutral here but red as a payment.
// Unlike a payment, an invoice with an unlisted status shows that status word itself.
QPair<QString, QString> invoiceChip(const QString& wording, const QString& status) {
    if (status == u"paid")
        return {word(QStringLiteral("chipPaid"), wording), QStringLiteral("green")};
    if (status == u"open")
        return {word(QStringLiteral("chipDue"), wording), QStringLiteral("amber")};
    if (status == u"refunded")
        return {word(QStringLiteral("chipRefunded"), wording), QStringLiteral("neutral")};
    if (status == u"void")
        return {word(QStringLiteral("chipCancelled"), wording), QStringLiteral("neutral")};
    if (status == u"uncollectible")
        return {word(QStringLiteral("chipUnpaid"), wording), QStringLiteral("amber")};
    return {status, QStringLiteral("neutral")};
}

// Order 42 at 1000 milliseconds gives "tx-42-1000", and a missing order or time reads "null". The
// key holds nothing that depends on the wording, so it stays the same when the texts are made
// again.
QString websiteRowKey(const Transaction& row) {
    const QString order = row.order ? QString::number(*row.order) : QStringLiteral("null");
    const QString at =
        row.at && row.at->isValid() ? QString::number(row.at->toMSecsSinceEpoch()) : QStringLiteral("null");
    return QStringLiteral("tx-") + order + u'-' + at;
}

// The keys of the returned map are the role names of the row model, which looks each role up here
// by name; the two have to change together.
QVariantMap websiteRow(const QString& wording, const Transaction& row) {
    const QString amount = amountText(wording, row.amount, row.currency);
    const QString title = orderTitle(wording, row) + spacedSeparator(wording) + amount;
    QString tips;
    // One of the two above zero is enough for the line, which then names both, so the other may
    // read as zero.
    if (row.staffTipPence > 0 || row.serviceChargePence > 0)
        tips = fill(QStringLiteral("tipsLine"), wording,
                    {amountText(wording, row.staffTipPence, row.currency),
                     amountText(wording, row.serviceChargePence, row.currency)});
    QString feeLine;
    QString feeRate;
    // The rate explains the fee line, so it is passed on only together with a labelled fee.
    if (row.paymentFeeLabel) {
        feeLine =
            *row.paymentFeeLabel + QStringLiteral(": ") + amountText(wording, row.paymentFee, row.currency);
        feeRate = row.paymentFeeRate.value_or(QString());
    }
    QStringList parts;
    const QString when = whenText(wording, row.at);
    if (!when.isEmpty())
        parts << when;
    // The adjustment is counted into the fee: a fee of 150 with an adjustment of 20 shows as 170.
    QString fees = fill(QStringLiteral("totalFeesPart"), wording,
                        {amountText(wording, row.fee + row.feeAdjustment, row.currency)});
    // The label tells how the fee was set and is left out for the plain website basis. A row
    // without a basis counts as different from it and does show its label.
    if (row.feeLabel && row.feeBasis.value_or(QString()) != u"website")
        fees += QStringLiteral(" (") + *row.feeLabel + u')';
    parts << fees;
    if (row.refunded > 0)
        parts << fill(QStringLiteral("refundedPart"), wording,
                      {amountText(wording, row.refunded, row.currency)});
    if (row.platformRefunded > 0)
        parts << fill(QStringLiteral("paidByPart"), wording,
                      {amountText(wording, row.platformRefunded, row.currency)});
    if (row.recoveryPending > 0)
        parts << fill(QStringLiteral("pendingPart"), wording,
                      {amountText(wording, row.recoveryPending, row.currency)});
    parts << fill(QStringLiteral("yoursPart"), wording,
                  {amountText(wording, row.net.value_or(0), row.currency)});
    const QPair<QString, QString> chip = paymentChip(wording, row.status);
    return QVariantMap{{QStringLiteral("key"), websiteRowKey(row)},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("tips"), tips},
                       {QStringLiteral("feeLine"), feeLine},
                       {QStringLiteral("feeRate"), feeRate},
                       {QStringLiteral("detail"), parts.join(partsJoint(wording))},
                       {QStringLiteral("chip"), chip.first},
                       {QStringLiteral("tone"), chip.second}};
}

// Invoice descriptions can carry long identifiers, so these are shortened before the amount is
// added. An invoice number is listed only when there is one with text in it.
QVariantMap invoiceRow(const QString& wording, const Transaction& row) {
    const QString title = shortenIdentifiers(row.description) + partsJoint(wording) +
                          localDigits(wording, amountText(wording, row.amount, row.currency));
    QStringList parts;
    const QString when = whenText(wording, row.at);
    if (!when.isEmpty())
        parts << when;
    if (row.number && !row.number->isEmpty())
        parts << *row.number;
    if (row.refunded > 0)
        parts << fill(QStringLiteral("refundedPart"), wording,
                      {amountText(wording, row.refunded, row.currency)});
    const QPair<QString, QString> chip = invoiceChip(wording, row.status);
    return QVariantMap{{QStringLiteral("title"), title},
                       {QStringLiteral("detail"), localDigits(wording, parts.join(partsJoint(wording)))},
                       {QStringLiteral("chip"), chip.first},
                       {QStringLiteral("tone"), chip.second},
                       {QStringLiteral("url"), row.url.value_or(QString())}};
}

// The two patterns number their places differently. The one for a single payment has the count
// written into its text, so the taken sum is its second value; the other takes the count second
// and the taken sum third.
QString basisLine(const QString& wording, const WebsiteTakings::Basis& basis, const QString& currency) {
    const QString taken = amountText(wording, basis.taken, currency);
    const QString fees = amountText(wording, basis.fees, currency);
    if (basis.payments == 1)
        return fill(QStringLiteral("basisOne"), wording, {basis.label, taken, fees});
    return fill(QStringLiteral("basisMany"), wording,
                {basis.label, localDigits(wording, QString::number(basis.payments)), taken, fees});
}

// An owed charge is marked as coming from the next payments and a refunded one as given back;
// other statuses add nothing. Digits are converted at the very end, so the time, the shortened
// reference and the amount all follow the wording.
QString chargeLine(const QString& wording, const WebsiteTakings::Charge& charge) {
    const QString separator = spacedSeparator(wording);
    QString line = whenText(wording, charge.at) + separator + shortenIdentifiers(charge.description) +
                   separator + amountText(wording, charge.amount, charge.currency);
    if (charge.status == u"owed")
        line += u' ' + word(QStringLiteral("fromNext"), wording);
    else if (charge.status == u"refunded")
        line += u' ' + word(QStringLiteral("givenBack"), wording);
    return localDigits(wording, line);
}

// The year stands only at the end of the period, so March reads "1/3–31/3/" and then the year. A
// missing or invalid date leaves its side of the dash empty.
QString pastStatementLine(const QString& wording, const MinimumStatement::Past& past,
                          const QString& currency) {
    const QString start =
        past.from && past.from->isValid() ? dayMonth(past.from->toLocalTime().date(), false) : QString();
    const QString end =
        past.to && past.to->isValid() ? dayMonth(past.to->toLocalTime().date(), true) : QString();
    QString period = start + u'–' + end;
    if (persian(wording))
        period = u'\u2066' + persianDigits(period) + u'\u2069';
    return fill(QStringLiteral("pastLine"), wording,
                {period, amountText(wording, past.minimum, currency),
                 amountText(wording, past.fees, currency), amountText(wording, past.charged, currency)});
}

// Adds up only charges whose status is "owed": 300 owed, 200 refunded and 150 owed give 450. With
// no such charge the sum is zero, and the page then leaves out its line about the debt.
qint64 owedSum(const std::vector<WebsiteTakings::Charge>& charges) {
    qint64 sum = 0;
    for (const WebsiteTakings::Charge& charge : charges) {
        if (charge.status == u"owed")
            sum += charge.amount;
    }
    return sum;
}

} // namespace brenvik::transactions_texts
