/*
 * Builds the wallet's visible texts in English and Persian from the wallet records. Fixed phrases
 * come from one table of twins, while sentences with amounts are put together in code, and the
 * `wording` argument selects the language throughout. walletAmountText is the shared step that
 * turns an asset's raw units into words or money; the gift line and the activity amounts are built
 * on it. The offers for sale are also listed here with their displayed prices. Nothing is kept
 * between calls except constant tables, so a text depends on its arguments alone.
 */
#include "brenvik_app/src/cloud/pages/wallet/wallet_texts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/pages/money_texts.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvik {

namespace {

const WordTable& walletTexts() {
    static const WordTable texts = {
        // The section.
        {"title", {u"Business wallet", u"کیف پول کسب\u200cوکار"}},
        {"intro",
         {u"AI credit pays for the AI your business, staff and customers use. Phone calls use call minutes.",
          u"اعتبار هوش مصنوعی هزینهٔ هوش مصنوعی\u200cای را می\u200cپردازد که کسب\u200cوکار، کارکنان و "
          u"مشتریانتان "
          u"استفاده می\u200cکنند. تماس\u200cهای تلفنی از دقیقه\u200cهای تماس استفاده می\u200cکنند."}},
        {"loading", {u"Loading", u"در حال بارگذاری"}},
        {"failed", {u"Couldn\u2019t refresh your balances.", u"موجودی\u200cهای شما به\u200cروز نشد."}},
        {"tryAgain", {u"Try again", u"دوباره امتحان کنید"}},
        {"balance", {u"Balance", u"موجودی"}},
        {"thisMonth", {u"This month", u"این ماه"}},
        {"activity", {u"Wallet activity", u"گردش کیف پول"}},
        {"activityNote",
         {u"AI credit, minutes and texts added and used. Receipts for your payments are in Purchase history.",
          u"اعتبار هوش مصنوعی، دقیقه\u200cها و پیامک\u200cهای افزوده و مصرف\u200cشده. رسید "
          u"پرداخت\u200cهایتان در "
          u"سابقهٔ خرید است."}},
        {"usageUnavailable",
         {u"Usage totals are unavailable. Refresh to try again.",
          u"جمع مصرف در دسترس نیست. برای تلاش دوباره صفحه را تازه کنید."}},
        {"noLimits", {u"No monthly spending limits set.", u"سقف هزینهٔ ماهانه\u200cای تعیین نشده است."}},
        {"alerts", {u"Recent billing alerts", u"هشدارهای اخیر صورت\u200cحساب"}},
        {"onHold",
         {u"{amount} on hold while AI work finishes", u"{amount} تا پایان کار هوش مصنوعی نگه داشته شده"}},
        {"nextExpiry", {u"Next expiry: {date}", u"انقضای بعدی: {date}"}},
        {"usedLine", {u"{label}: {amount} used", u"{label}: {amount} مصرف شده"}},
        {"limitLine",
         {u"{label}: {committed} of your {limit} monthly limit",
          u"{label}: {committed} از سقف ماهانهٔ {limit}"}},
        {"topUps", {u"Top-ups", u"خریدهای اعتبار"}},
        // The top-up group.
        {"textsTitle", {u"Texts to customers", u"پیامک به مشتریان"}},
        {"topUp", {u"Top up", u"افزایش اعتبار"}},
        {"lasts",
         {u"What you buy lasts 12 months. We never top up automatically.",
          u"آنچه می\u200cخرید ۱۲ ماه می\u200cماند. ما هرگز خودکار اعتبار نمی\u200cخریم."}},
        {"ownerOnly",
         {u"The business owner can buy top-ups on the Brenvik Business website.",
          u"مالک کسب\u200cوکار می\u200cتواند در وب\u200cسایت برنویک بیزنس اعتبار بخرد."}},
        {"groupTokens", {u"AI credit", u"اعتبار هوش مصنوعی"}},
        {"groupMinutes", {u"Call minutes", u"دقیقه\u200cهای تماس"}},
        {"groupTexts", {u"Texts to customers", u"پیامک به مشتریان"}},
        {"checkoutFailed",
         {u"Could not open checkout. Your spending limit may have been reached. Try again.",
          u"صفحهٔ پرداخت باز نشد. شاید به سقف هزینه\u200cتان رسیده باشید. دوباره امتحان کنید."}},
        // The limits button and its dialog.
        {"limitsButton", {u"Set monthly spending limits", u"تعیین سقف هزینهٔ ماهانه"}},
        {"limitsTitle", {u"Monthly spending limits", u"سقف هزینهٔ ماهانه"}},
        {"limitsText",
         {u"Limits start again on the 1st of each month. Leave a box empty for no limit; 0 stops new "
          u"spending.",
          u"سقف\u200cها از روز اول هر ماه دوباره شروع می\u200cشوند. برای نداشتن سقف، کادر را خالی بگذارید؛ ۰ "
          u"هزینهٔ تازه را متوقف می\u200cکند."}},
        {"purchaseBox", {u"Top-up purchases (£)", u"خرید اعتبار (£)"}},
        {"tokenBox", {u"AI credit (£)", u"اعتبار هوش مصنوعی (£)"}},
        {"minuteBox", {u"Call minutes", u"دقیقه\u200cهای تماس"}},
        {"cancel", {u"Cancel", u"انصراف"}},
        {"save", {u"Save", u"ذخیره"}},
        {"poundsError",
         {u"Enter pounds with up to two decimal places.",
          u"مبلغ را به پوند با حداکثر دو رقم اعشار وارد کنید."}},
        {"minutesError", {u"Enter minutes.", u"دقیقه را وارد کنید."}},
        {"saveFailed",
         {u"Could not save spending limits. Try again.",
          u"سقف\u200cهای هزینه ذخیره نشد. دوباره امتحان کنید."}},
    };
    return texts;
}

// `one` is a whole phrase with its number, while `many` is just the ending with its leading space:
// 1 gives "1 text", 3 gives "3 texts" and 0 gives "0 texts". Persian uses the same unit word for
// every count.
QString walletCountIn(const QString& wording, qint64 count, const QString& persianUnit, const QString& one,
                      const QString& many) {
    const QString number = QString::number(count);
    const QString english = count == 1 ? one : number + many;
    return inWording(wording, number + u' ' + persianUnit, english);
}

// Money is isolated as left-to-right text so that its sign, pound sign and digits keep their order
// inside a Persian sentence. walletNumberIn does the same for plain numbers.
QString walletMoneyIn(const QString& wording, const QString& text) {
    return isolateLtr(wording, text);
}

QString walletNumberIn(const QString& wording, const QString& text) {
    return isolateLtr(wording, text);
}

// Replaces each occurrence of the name in braces, so "label" fills "{label}". A text without that
// placeholder comes back unchanged.
QString walletFill(QString text, const char* name, const QString& value) {
    return text.replace(u'{' + QLatin1String(name) + u'}', value);
}

bool walletDayCount(const QString& asset) {
    return asset == u"plan_days" || asset == u"website_days" || asset == u"trial_days";
}

// The shortest decimal form with at least one decimal: 2.5, 3.0, 0.25.
QString walletShortestWithDecimal(double value) {
    // Seventeen significant digits are enough to restore any double, so this is the fallback if no
    // shorter form does.
    QString text = QString::number(value, 'g', 17);
    // The shortest form that reads back as the same value.
    for (int digits = 1; digits <= 17; ++digits) {
        // For 2.5 one digit does not read back as the same value but two digits do, so the loop
        // stops at "2.5".
        const QString shorter = QString::number(value, 'g', digits);
        if (shorter.toDouble() == value) {
            text = shorter;
            break;
        }
    }
    // The shortest form may carry an exponent: 20 leaves the loop as "2e+01". It is written again
    // as "20.000000" and loses zeros until "20.0" is left. The second loop condition keeps the
    // zero right after the point.
    if (text.contains(u'e')) {
        text = QString::number(value, 'f', 6);
        while (text.endsWith(u'0') && !text.endsWith(QStringLiteral(".0")))
            text.chop(1);
    }
    // A whole number such as "3" has no point yet and becomes "3.0".
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString walletWord(const QString& wording, const char* name) {
    return twinText(walletTexts(), QString::fromLatin1(name), wording, {});
}

QVariantMap walletWords(const QString& wording) {
    return twinWords(walletTexts(), wording);
}

QString walletAssetLabel(const QString& wording, const QString& asset) {
    // The keys are asset names as the wallet answer sends them, so they must match the server's
    // spelling, unlike the keys of walletTexts, which belong to this program.
    static const WordTable labels = {
        {"tokens", {u"AI credit", u"اعتبار هوش مصنوعی"}},
        {"minute_seconds", {u"Call minutes", u"دقیقه\u200cهای تماس"}},
        {"sms_pence", {u"SMS credit", u"اعتبار پیامک"}},
        {"number_pence", {u"Number credit", u"اعتبار شماره"}},
        {"sms_texts", {u"Texts", u"پیامک\u200cها"}},
        {"picture_tries", {u"Gift picture tries", u"تلاش\u200cهای هدیهٔ تصویر"}},
        {"plan_days", {u"Gift plan days", u"روزهای هدیهٔ طرح"}},
        {"website_days", {u"Website days", u"روزهای وب\u200cسایت"}},
        {"trial_days", {u"Gift trial days", u"روزهای هدیهٔ آزمایشی"}},
        {"fee_override", {u"Gift fee overrides", u"معافیت\u200cهای هدیهٔ کارمزد"}},
    };
    return twinText(labels, asset, wording, asset);
}

// AI credit is counted in millionths of a pound, so a penny is 10,000 units and the bound is half
// a penny. 4,999 counts as under a penny and 5,000 does not. Zero is left out so that an empty
// balance is shown as an amount of money.
bool isUnderOnePenny(qint64 units) {
    return units != 0 && units > -5000 && units < 5000;
}

// The meaning of `units` depends on the asset, so the two must come from the same record. A tiny
// negative amount of AI credit loses its sign here: -3,000 reads "under 1p".
QString walletAmountText(const QString& wording, const QString& asset, qint64 units) {
    if (asset == u"tokens") {
        if (isUnderOnePenny(units))
            return inWording(wording, QStringLiteral("کمتر از ۱ پنس"), QStringLiteral("under 1p"));
        return walletMoneyIn(wording, poundsText(units, 1'000'000));
    }
    // Integer division cuts towards zero, so negative amounts need their own formula: -60 gives -1
    // and -61 gives -2. Adding 1 before changing the sign keeps even the smallest qint64 in range.
    if (asset == u"minute_seconds") {
        // Whole minutes, rounded down (towards minus infinity for the rare negative amount).
        const qint64 minutes = units >= 0 ? units / 60 : -((-(units + 1)) / 60) - 1;
        // Just this one value is put in hours: 3,600 to 3,659 seconds read "1 hour", while 7,200
        // read "120 min".
        if (minutes == 60)
            return inWording(wording, QStringLiteral("1 ساعت"), QStringLiteral("1 hour"));
        return inWording(wording, QString::number(minutes) + QStringLiteral(" دقیقه"),
                         QString::number(minutes) + QStringLiteral(" min"));
    }
    if (asset == u"sms_pence" || asset == u"number_pence")
        return walletMoneyIn(wording, poundsText(units));
    if (asset == u"sms_texts")
        return walletCountIn(wording, units, QStringLiteral("پیامک"), QStringLiteral("1 text"),
                             QStringLiteral(" texts"));
    if (walletDayCount(asset))
        return walletCountIn(wording, units, QStringLiteral("روز"), QStringLiteral("1 day"),
                             QStringLiteral(" days"));
    // Gift fee overrides are a count, and an unknown asset is shown as sent.
    return inWording(wording, QString::number(units), QString::number(units));
}

// The line grows in a fixed order: gift and asset, plan, feature, commission, then what is left.
// For example, "Brenvik gift · Gift plan days (pro): 3 days remaining". Parts missing from the
// details are left out together with their brackets.
QString walletGiftLine(const QString& wording, const BusinessWallet& wallet, const WalletGift& gift) {
    const bool persian = persianWording(wording);
    QString line = inWording(wording, QStringLiteral("هدیهٔ برنویک · "), QStringLiteral("Brenvik gift · ")) +
                   walletAssetLabel(wording, gift.asset);
    // Details are free-form JSON. Absent and null give an empty text, a string is shown without
    // quotes, and anything else is shown as its JSON text, so the number 5 reads "5".
    const auto textOf = [&](const char* key) -> QString {
        const auto found = gift.details.find(key);
        if (found == gift.details.end() || found->is_null())
            return {};
        if (found->is_string())
            return platform::toQString(found->get<std::string>());
        return platform::toQString(found->dump());
    };
    const QString plan = textOf("plan");
    if (!plan.isEmpty())
        line += QStringLiteral(" (") + plan + u')';
    const QString feature = textOf("feature");
    if (!feature.isEmpty())
        line += QStringLiteral(" (") + feature + u')';
    // Basis points are hundredths of a percent: 250 gives "2.5% commission" and 300 gives "3.0%
    // commission". A value that is not a number is passed over.
    const auto basis = gift.details.find("basisPoints");
    if (basis != gift.details.end() && basis->is_number()) {
        const QString percent =
            walletNumberIn(wording, walletShortestWithDecimal(basis->get<double>() / 100));
        line += persian ? QStringLiteral(" (") + percent + QStringLiteral("٪ کارمزد)")
                        : QStringLiteral(" (") + percent + QStringLiteral("% commission)");
    }
    const double remaining = wallet.giftRemaining(gift);
    qint64 amount = 0;
    // Rounding down avoids promising more than is left: 1.5 days read "1 day" and 0.9 reads "0
    // days".
    if (remaining > 0) {
        const double whole = std::floor(remaining);
        // The largest qint64 becomes 2^63 as a double, one more than the integer can hold.
        // Comparing with >= therefore catches each value whose cast would be out of range.
        amount = whole >= double(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(whole);
    }
    const QString amountText = walletAmountText(wording, gift.asset, amount);
    return line + inWording(wording, QStringLiteral(": ") + amountText + QStringLiteral(" مانده"),
                            QStringLiteral(": ") + amountText + QStringLiteral(" remaining"));
}

// The kind is tested before the source, so a "used" row reads as used whatever its source says.
// The source matters just for the remaining kinds, and an unknown or empty one ends in "added".
QString walletActivityText(const QString& wording, const WalletActivity& row) {
    const QString label = walletAssetLabel(wording, row.asset);
    // Both twins are filled and then one is chosen. fromUtf16 gets no length, so it reads up to
    // the terminating zero, which string literals have.
    const auto twin = [&](const char16_t* persian, const char16_t* english) {
        return inWording(wording, walletFill(QString::fromUtf16(persian), "label", label),
                         walletFill(QString::fromUtf16(english), "label", label));
    };
    if (row.kind == u"used")
        return twin(u"{label} مصرف شد", u"{label} used");
    if (row.kind == u"expired")
        return twin(u"{label} منقضی شد", u"{label} expired");
    if (row.kind == u"removed")
        return twin(u"هدیه پس گرفته شد: {label}", u"Gift taken back: {label}");
    if (row.source == u"purchase")
        return twin(u"خرید {label}", u"Bought {label}");
    if (row.source == u"gift")
        return twin(u"هدیه از برنویک: {label}", u"Gift from Brenvik: {label}");
    if (row.source == u"plan")
        return twin(u"سهمیهٔ طرح: {label}", u"Plan allowance: {label}");
    if (row.source == u"trial")
        return twin(u"دورهٔ آزمایشی رایگان: {label}", u"Free trial: {label}");
    if (row.source == u"reward")
        return twin(u"جایزه: {label}", u"Reward: {label}");
    if (row.source == u"refund")
        return twin(u"بازپرداخت: {label}", u"Refund: {label}");
    return twin(u"{label} اضافه شد", u"{label} added");
}

// The sign is taken off first and put back as text, so minutes round by size: -90 seconds give "−1
// min", while walletAmountText alone would give -2 for them. An amount of zero gets a plus.
QString walletActivityAmount(const QString& wording, const WalletActivity& row) {
    // The smallest qint64 has no positive counterpart and std::abs would overflow on it, so the
    // largest value stands in.
    const qint64 size = row.units == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                                        : std::abs(row.units);
    // "under 1p" is a phrase and not a figure, so it gets no sign; the row's text already tells
    // whether credit was used or added.
    if (row.asset == u"tokens" && isUnderOnePenny(size))
        return walletAmountText(wording, row.asset, size);
    const QString sign = row.units < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
    return sign + walletAmountText(wording, row.asset, size);
}

// Works on the digits as text, so even the smallest qint64 needs no negation. Commas go in from
// the right, which keeps the positions still to come valid: 1234567 becomes 1234,567 and then
// 1,234,567. Stopping above 0 keeps a comma from leading "100".
QString thousandsText(qint64 value) {
    const bool negative = value < 0;
    QString digits = QString::number(value);
    if (negative)
        digits.remove(0, 1);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return negative ? u'-' + digits : digits;
}

// The pence are kept even when they are zero and are padded to two digits: 550000 gives
// "£5,500.00" and 905 gives "£9.05". A minus goes before the pound sign.
QString textPackPriceText(const QString& wording, qint64 pence) {
    const qint64 size = std::abs(pence);
    const QString text = QStringLiteral("£") + thousandsText(size / 100) + u'.' +
                         QStringLiteral("%1").arg(size % 100, 2, 10, QLatin1Char('0'));
    return walletMoneyIn(wording, pence < 0 ? u'\u2212' + text : text);
}

// The price is worked out in tenths of a penny to keep one decimal without floating point: 550000
// pence for 100000 texts are 55 tenths, shown as "5.5p", while 7000 for 1000 are 70 tenths, shown
// as "7p". A count of zero or less gives 0 instead of a division by zero.
QString pencePerTextText(const QString& wording, qint64 pence, qint64 texts) {
    const qint64 tenths = texts > 0 ? roundedDivision(pence * 10, texts) : 0;
    QString number = QString::number(tenths / 10);
    if (tenths % 10 != 0)
        number += u'.' + QString::number(std::abs(tenths % 10));
    if (persianWording(wording))
        return walletNumberIn(wording, number) + QStringLiteral(" پنس");
    return number + u'p';
}

// The amount in an offer is in the unit it is sold in, not the unit of the balance: pounds for AI
// credit and minutes for calls, where balances hold millionths of a pound and seconds. An asset
// with no branch here gets an empty list. `minutePence` matters for call minutes alone.
std::vector<WalletOffer> walletOffers(const QString& wording, const QString& asset, qint64 minutePence) {
    std::vector<WalletOffer> offers;
    const bool persian = persianWording(wording);
    if (asset == u"tokens") {
        for (const qint64 pounds : {1, 5, 20}) {
            const QString amount = QStringLiteral("£") + thousandsText(pounds);
            offers.push_back({QStringLiteral("tokens-") + QString::number(pounds),
                              asset,
                              pounds,
                              persian ? QStringLiteral("خرید ") + walletNumberIn(wording, amount) +
                                            QStringLiteral(" اعتبار هوش مصنوعی")
                                      : QStringLiteral("Buy ") + amount + QStringLiteral(" AI credit"),
                              {}});
        }
    } else if (asset == u"minute_seconds") {
        for (const qint64 minutes : {50, 100, 500}) {
            // The total follows from the rate: at 12 pence a minute, 100 minutes come to 1200
            // pence.
            const QString price = walletMoneyIn(wording, poundsText(minutePence * minutes));
            const QString title =
                persian ? QStringLiteral("خرید ") + walletNumberIn(wording, thousandsText(minutes)) +
                              QStringLiteral(" دقیقه")
                        : QStringLiteral("Buy ") + thousandsText(minutes) + QStringLiteral(" minutes");
            const QString rate = persian ? walletNumberIn(wording, QString::number(minutePence)) +
                                               QStringLiteral(" پنس هر دقیقه")
                                         : QString::number(minutePence) + QStringLiteral("p a minute");
            offers.push_back({QStringLiteral("minutes-") + QString::number(minutes), asset, minutes, title,
                              price + QStringLiteral(" · ") + rate});
        }
    } else if (asset == u"sms_texts") {
        // Pairs of texts and the price of the whole pack in pence. The price of one text is worked
        // out from them below as 9p, 7p, 6p and 5.5p, so changing a pair changes both figures
        // shown.
        static const std::pair<qint64, qint64> packs[] = {
            {100, 900}, {1000, 7000}, {10000, 60000}, {100000, 550000}};
        for (const auto& [texts, pence] : packs) {
            const QString title =
                persian ? QStringLiteral("خرید ") + walletNumberIn(wording, thousandsText(texts)) +
                              QStringLiteral(" پیامک")
                        : QStringLiteral("Buy ") + thousandsText(texts) + QStringLiteral(" texts");
            const QString each = persian
                                     ? pencePerTextText(wording, pence, texts) + QStringLiteral(" هر پیامک")
                                     : pencePerTextText(wording, pence, texts) + QStringLiteral(" a text");
            offers.push_back({QStringLiteral("texts-") + QString::number(texts), asset, texts, title,
                              textPackPriceText(wording, pence) + QStringLiteral(" · ") + each});
        }
    }
    return offers;
}

QString walletTextsLeft(const QString& wording, qint64 count) {
    // The price after the packs is written into both languages as plain text, so a change must be
    // made in each.
    static const QString englishRest = QStringLiteral(
        " Your plan\u2019s free texts are used first, then any packs you buy. After that, texts cost "
        "10p each, added to your bill.");
    static const QString persianRest =
        QStringLiteral(" ابتدا پیامک\u200cهای رایگان طرح\u200cتان مصرف می\u200cشود، سپس بسته\u200cهایی که "
                       "می\u200cخرید. پس از "
                       "آن هر پیامک ۱۰ پنس است که به صورت\u200cحسابتان افزوده می\u200cشود.");
    const QString english = count == 1
                                ? QStringLiteral("1 text left.") + englishRest
                                : QString::number(count) + QStringLiteral(" texts left.") + englishRest;
    return inWording(wording, QString::number(count) + QStringLiteral(" پیامک مانده است.") + persianRest,
                     english);
}

// `topupsLive` adds nothing when true; when false, a sentence about test payments follows in
// either language.
QString walletCheckoutNote(const QString& wording, bool topupsLive) {
    const QString english = QStringLiteral("Continue on the website, already signed in.");
    const QString persian = QStringLiteral("در وب\u200cسایت ادامه دهید؛ وارد حسابتان شده\u200cاید.");
    if (topupsLive)
        return inWording(wording, persian, english);
    return inWording(wording, persian + QStringLiteral(" فقط پرداخت آزمایشی."),
                     english + QStringLiteral(" Test payments only."));
}

// Chooses a column count that leaves no row partly filled, giving each column at least 220 of
// width when there is more than one. With width 700 and 4 cells, 3 columns would fit, but 4 does
// not divide by 3, so the result is 2. Five cells at that width fall back to 1.
int walletGridColumns(double width, int cells) {
    // Returning early also protects the code below: std::clamp needs an upper bound no smaller
    // than the lower one.
    if (cells < 1)
        return 1;
    // The smaller value is taken while still a double, so a huge width cannot overflow the int. A
    // width that is zero, negative or not finite gives one column.
    int columns = std::isfinite(width) && width > 0 ? int(std::min(width / 220, double(cells))) : 1;
    columns = std::clamp(columns, 1, cells);
    // Ends at 1 at the latest, since 1 divides any count.
    while (columns > 1 && cells % columns != 0)
        --columns;
    return columns;
}

} // namespace brenvik
