/*
 * Builds the texts of the restaurant referral card, both the fixed ones and the lines that carry
 * figures. Fixed texts come from one table of English and Persian pairs. Lines with counts, money
 * or percentages are put together per language, because word order and digit direction differ
 * between the two. The plan results read a JSON object defensively: missing or mistyped values end
 * in the no-results sentence or a zero rate instead of an exception. No state is kept between
 * calls.
 */
#include "brenvik_app/src/rewards/rewards_referral_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/rewards/customer_order_tile.h"
#include "brenvik_app/src/rewards/reward_voucher.h"
#include "brenvik_app/src/rewards/rewards_api.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QStringList>
#include <QUrl>

namespace brenvik::referral_words {

namespace {

namespace fields = platform::fields;

// English stands first and Persian second in each row. U+2066 and U+2069 around QR open and close
// a left-to-right isolate, so the Latin letters do not disturb the order of the Persian words
// beside them.
const WordTable& referralWordTable() {
    static const WordTable table{
        {QStringLiteral("referTitle"), {u"Refer another restaurant", u"رستوران دیگری را معرفی کنید"}},
        {QStringLiteral("creditTitle"), {u"Your referral food credit", u"اعتبار غذای معرفی شما"}},
        {QStringLiteral("intro"),
         {u"Know another restaurant owner? Share your personal sign-up link or QR code. You can earn food "
          u"credit "
          u"from their eligible sales under the referral terms below.",
          u"صاحب رستوران دیگری را می\u200Cشناسید؟ پیوند ثبت\u200Cنام شخصی یا کد \u2066QR\u2069 خود را با او "
          u"به "
          u"اشتراک "
          u"بگذارید. طبق شرایط معرفی زیر می\u200Cتوانید از فروش\u200Cهای واجد شرایط او اعتبار "
          u"غذا "
          u"بگیرید."}},
        {QStringLiteral("creditNote"),
         {u"Use available food credit on future Brenvik food orders. It is not cash or money paid to your "
          u"restaurant.",
          u"اعتبار غذای موجود را در سفارش\u200Cهای غذای بعدی برنویک خرج کنید. این پول نقد یا پرداخت به "
          u"رستوران شما "
          u"نیست."}},
        {QStringLiteral("termsTitle"),
         {u"Restaurant referral terms and results", u"شرایط و نتایج معرفی رستوران"}},
        {QStringLiteral("termsLink"), {u"Rewards & Referral Terms", u"شرایط پاداش و معرفی"}},
        {QStringLiteral("offersNote"),
         {u"Create offers for your customers and set a budget you are happy with. You pay only for campaigns "
          u"and "
          u"rewards you choose to set up.",
          u"برای مشتریانتان پیشنهاد بسازید و بودجه\u200Cای بگذارید که با آن راحتید. فقط برای کمپین\u200Cها "
          u"و "
          u"پاداش\u200Cهایی "
          u"که خودتان برپا می\u200Cکنید پرداخت می\u200Cکنید."}},
        {QStringLiteral("manageOffers"), {u"Manage your offers", u"مدیریت پیشنهادهای شما"}},
        {QStringLiteral("copyLink"), {u"Copy link", u"کپی پیوند"}},
        {QStringLiteral("share"), {u"Share", u"اشتراک\u200Cگذاری"}},
        {QStringLiteral("linkCopied"), {u"Link copied.", u"پیوند کپی شد."}},
        {QStringLiteral("qrLabel"),
         {u"Your personal restaurant sign-up invitation", u"دعوت شخصی شما برای ثبت\u200Cنام رستوران"}},
        {QStringLiteral("loadingLabel"),
         {u"Loading restaurant referrals", u"در حال بارگذاری معرفی\u200Cهای رستوران"}},
        {QStringLiteral("retry"),
         {u"Couldn\u2019t load restaurant referrals. Try again",
          u"معرفی\u200Cهای رستوران بارگذاری نشد. دوباره تلاش کنید"}},
    };
    return table;
}

// A figure of a plan's results: in English as it is; in Persian with Persian digits, held left to right.
QString referralFigure(const QString& wording, const QString& text) {
    if (!persianWording(wording))
        return text;
    // The isolate keeps the number and its percent sign together in left-to-right order inside a
    // right-to-left line; both marks are needed, since an unclosed isolate would run on to the end
    // of the paragraph.
    return QChar(0x2066) + persianDigits(text) + QChar(0x2069);
}

// Zero stands for a missing key as well as for a value of another type, so an outcome without a
// rate still gives a line, reading 0.0%.
double referralNumber(const Json& object, const char* key) {
    const Json& value = fields::member(object, key);
    return value.is_number() ? value.get<double>() : 0.0;
}

} // namespace

QString word(const QString& wording, const QString& name) {
    return twinText(referralWordTable(), name, wording);
}

QVariantMap words(const QString& wording) {
    return twinWords(referralWordTable(), wording);
}

// The count is not inflected: 1 gives "1 restaurants joined", as the same sentence serves every
// count.
QString joinedLine(const QString& wording, qint64 joined) {
    const QString count = QString::number(joined);
    return inWording(wording, count + QStringLiteral(" رستوران پیوستند"),
                     count + QStringLiteral(" restaurants joined"));
}

QString earnedLine(const QString& wording, qint64 pence, bool rounded) {
    // The amount is in pence, so 1250 is shown as £12.50; the currency is fixed to pounds here and
    // does not come from the caller.
    const QString amount = moneyExact(pence, QStringLiteral("GBP"));
    if (persianWording(wording)) {
        const QString lead =
            rounded ? QStringLiteral("درآمد این ماه: حدود ") : QStringLiteral("درآمد این ماه: ");
        return lead + persianIsolate(wording, amount);
    }
    return (rounded ? QStringLiteral("Earned: approximately ") : QStringLiteral("Earned: ")) + amount +
           QStringLiteral(" this month");
}

QString linkHost(const QString& link) {
    // Strict mode refuses malformed text instead of repairing it. A host name typed without a
    // scheme is still valid but parses as a path, so it too gives an empty host.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    return url.host();
}

QString restaurantPlanResults(const QString& wording, const Json& plan) {
    const Json& results = fields::member(plan, "last_30_days");
    const Json& eligible = fields::member(results, "eligible_orders");
    // Zero eligible orders count as no results, the same as a missing or non-numeric count, so the
    // rates below are shown only when there are orders behind them. This sentence comes from
    // rewardsWord, not from the table above.
    if (!results.is_object() || !eligible.is_number() || eligible.get<double>() == 0)
        return rewardsWord(wording, QStringLiteral("no_results"));
    const QString orders = rewardsValueText(eligible);
    QStringList lines{
        inWording(wording,
                  QStringLiteral("۳۰ روز گذشته: ") + orders +
                      QStringLiteral(" سفارش واجد شرایط مشاهده\u200Cشده. اعتبارهای دعوتِ در انتظار تا زمان "
                                     "آزادسازی حساب نمی\u200Cشوند."),
                  QStringLiteral("Last 30 days: ") + orders +
                      QStringLiteral(
                          " observed eligible orders. Pending invite credits are excluded until released."))};
    // A missing outcomes list gives no rows, which leaves just the summary line; entries that are
    // not objects are skipped.
    for (const Json& outcome : jsonMaps(fields::member(results, "outcomes"))) {
        // Basis points are hundredths of a percent: 250 / 100.0 gives 2.5, shown as "2.5%".
        // Dividing by 100.0 rather than 100 makes clear that the fraction is kept.
        const QString rate =
            referralFigure(wording, QString::number(referralNumber(outcome, "basis_points") / 100.0, 'f', 1) +
                                        QLatin1Char('%'));
        // The frequency is a share of one, unlike the rate above, so it is multiplied: 0.25
        // becomes "25.0%".
        const QString share =
            referralFigure(wording, QString::number(referralNumber(outcome, "frequency") * 100.0, 'f', 1) +
                                        QLatin1Char('%'));
        const QString paid = rewardsValueText(fields::member(outcome, "orders"));
        lines << inWording(wording,
                           rate + QStringLiteral(" پرداخت\u200Cشده: ") + paid + QStringLiteral(" سفارش (") +
                               share + QStringLiteral(")."),
                           rate + QStringLiteral(" paid: ") + paid + QStringLiteral(" orders (") + share +
                               QStringLiteral(")."));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace brenvik::referral_words
