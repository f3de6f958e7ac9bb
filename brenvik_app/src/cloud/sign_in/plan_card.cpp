/*
 * Turns one plan and the state of its card into the texts and flags the card shows. PlanCard::view
 * gathers the results of the other methods into one map; those take fixed phrases from the table
 * in word and sentences with values in them from the app's messages through message. A price of
 * zero is what makes a plan free, and the price text, the button's look, its label and the listed
 * minutes share that test. The struct keeps no rendered text, so a changed field or locale needs a
 * new call of view.
 */
#include "brenvik_app/src/cloud/sign_in/plan_card.h"

#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/money.h"

#include <QVariantList>

namespace brenvik {
namespace {

constexpr qint64 tokensPerPenny = 10'000;
// Derived from the penny, so that both branches of tokenAmount keep one rate: 100 * 10,000 gives
// 1,000,000 tokens.
constexpr qint64 tokensPerPound = 100 * tokensPerPenny;

QString word(const QString& name, const QString& locale) {
    // Static, so the table is built on the first call and shared by later ones in either wording;
    // the locale matters only at the lookup.
    static const WordTable words{
        {QStringLiteral("website"),
         {u"Website + custom domain", u"وب‌سایت + دامنهٔ اختصاصی"}},
        {QStringLiteral("management"),
         {u"Management included: orders, bookings, menus, team and screens",
          u"مدیریت همراه: سفارش‌ها، رزروها، منوها، تیم و "
          u"نمایشگرها"}},
        {QStringLiteral("aiHour"), {u"1 hour of AI calls", u"1 ساعت تماس با هوش مصنوعی"}},
        {QStringLiteral("foodListing"),
         {u"Food listing + AI search", u"فهرست در غذا + جست‌وجوی هوشمند"}},
        {QStringLiteral("ownNumber"), {u"Add your own number (paid)", u"افزودن شمارهٔ خودتان (پولی)"}},
        {QStringLiteral("websiteAndApp"),
         {u"Your business website and app", u"وب‌سایت و برنامهٔ کسب‌وکار شما"}},
        {QStringLiteral("free"), {u"Free", u"رایگان"}},
        {QStringLiteral("freeForYou"), {u"Free for you", u"برای شما رایگان"}},
        {QStringLiteral("startFree"), {u"Start free", u"شروع رایگان"}},
        {QStringLiteral("opening"), {u"Opening…", u"در حال باز کردن…"}},
        {QStringLiteral("gift"), {u"Gift", u"هدیه"}},
        {QStringLiteral("current"), {u"Current", u"فعلی"}},
    };
    return wordIn(words, name, locale);
}

QString message(const QString& name, const QVariantMap& values, const QString& locale) {
    return appWordsFor(locale)->text(name, values);
}

// Fills the message's "x" with text. A caller with a number turns it into a string first, whereas
// countValue hands over the number itself as "n".
QString textValue(const QString& value, const QString& name, const QString& locale) {
    return message(name, {{QStringLiteral("x"), value}}, locale);
}

QString countValue(qint64 count, const QString& name, const QString& locale) {
    return message(name, {{QStringLiteral("n"), count}}, locale);
}

std::optional<qint64> limitOf(const Plan& plan, const char* name) {
    // A name absent from the limits and a name held without a value both come back empty, so
    // callers add no line for either.
    const auto found = plan.limits.constFind(QString::fromLatin1(name));
    return found == plan.limits.cend() ? std::nullopt : *found;
}

bool onTokenCatalogue(const Plan& plan) {
    return plan.catalogVersion == tokenCatalogVersion;
}

// The trial's call time: an hour reads as such, anything else in minutes.
QString trialMinutesText(qint64 minutes, const QString& locale) {
    if (minutes == 60)
        return word(QStringLiteral("aiHour"), locale);
    return textValue(QString::number(minutes), QStringLiteral("callMinutes"), locale);
}

// Appends to the caller's list, so the order of calls in featureLines is the order on the card. A
// trial or monthly amount of zero leaves its line out; the food listing is added for every plan
// that gets here.
void addTokenLines(const Plan& plan, const QString& locale, QStringList& lines) {
    if (plan.trialTokens > 0)
        lines << message(QStringLiteral("aiTrialFirstMonth"),
                         {{QStringLiteral("x"), tokenAmount(plan.trialTokens)},
                          {QStringLiteral("y"), trialMinutesText(plan.trialMinutes, locale)}},
                         locale);
    if (plan.billingTokens > 0)
        lines << textValue(tokenAmount(plan.billingTokens), QStringLiteral("aiPerMonth"), locale);
    lines << word(QStringLiteral("foodListing"), locale);
}

void addLimitLines(const Plan& plan, const QString& locale, QStringList& lines) {
    // Presence decides here, not the value, as the phrase holds no number.
    if (limitOf(plan, "numbers"))
        lines << word(QStringLiteral("ownNumber"), locale);
    if (const std::optional<qint64> calls = limitOf(plan, "concurrentCalls"))
        lines << countValue(*calls, QStringLiteral("callsAtOnce"), locale);
    if (const std::optional<qint64> agents = limitOf(plan, "agents"))
        lines << countValue(*agents, QStringLiteral("assistants"), locale);
    // A single app has a phrase of its own; a limit of 3 goes into the businessApps message as
    // "3".
    if (const std::optional<qint64> apps = limitOf(plan, "apps"))
        lines << (*apps == 1 ? word(QStringLiteral("websiteAndApp"), locale)
                             : textValue(QString::number(*apps), QStringLiteral("businessApps"), locale));
}

QString longDate(const QDateTime& date, const QString& locale) {
    return LocalDateFormat::forPattern(QStringLiteral("d MMMM y"), locale)->format(date);
}

} // namespace

QString tokenAmount(qint64 tokens) {
    const QString minus = tokens < 0 ? QStringLiteral("\u2212") : QString();
    // The magnitude, so the rounding is the same on both sides of zero.
    const qint64 size = tokens < 0 ? -tokens : tokens;
    // Tests the signed amount, so a negative one skips this branch: 5,000,000 gives "£5", while
    // -5,000,000 goes on below and gives "−£5.00".
    if (tokens >= tokensPerPound && tokens % tokensPerPound == 0)
        return u'£' + QString::number(tokens / tokensPerPound);
    // Adding half a penny before the integer division rounds to the nearest penny: 1,234,567
    // becomes 1,239,567 / 10,000 = 123 pence, "£1.23", and 1,235,000 becomes 124. The pence are
    // padded to two digits below, so 5 pence read "£0.05".
    const qint64 pence = (size + tokensPerPenny / 2) / tokensPerPenny;
    return minus + u'£' + QString::number(pence / 100) + u'.' +
           QStringLiteral("%1").arg(pence % 100, 2, 10, QLatin1Char('0'));
}

QString PlanCard::priceText(const QString& locale) const {
    if (plan.priceCents == 0)
        return word(QStringLiteral("free"), locale);
    const QString amount = money(plan.priceCents, plan.currency);
    // An interval other than "year" reads as a month.
    const QString name = plan.interval == u"year" ? QStringLiteral("perYear") : QStringLiteral("perMonth");
    return message(name, {{QStringLiteral("amount"), amount}}, locale);
}

QString PlanCard::priceLine(const QString& locale) const {
    return gift ? word(QStringLiteral("freeForYou"), locale) : priceText(locale);
}

QString PlanCard::giftLine(const QString& locale) const {
    if (!gift)
        return {};
    // A missing end and an invalid date are treated alike: the line then names the usual price
    // without a date. The price comes from priceText, because priceLine would answer "Free for
    // you" for a gift.
    if (giftUntil && giftUntil->isValid())
        return message(QStringLiteral("giftUntil"),
                       {{QStringLiteral("date"), longDate(*giftUntil, locale)},
                        {QStringLiteral("x"), priceText(locale)}},
                       locale);
    return textValue(priceText(locale), QStringLiteral("giftUsually"), locale);
}

QString PlanCard::badge(const QString& locale) const {
    // A gift that is not the current plan gets no badge, although priceLine still calls it free.
    if (!current)
        return {};
    return word(gift ? QStringLiteral("gift") : QStringLiteral("current"), locale);
}

QStringList PlanCard::featureLines(const QString& locale) const {
    QStringList lines{word(QStringLiteral("website"), locale)};
    if (plan.managementIncluded)
        lines << word(QStringLiteral("management"), locale);
    // A token plan priced at 0 with trial tokens, 60 trial minutes and 60 included minutes shows
    // the hour in its trial line and no monthly minutes. The same plan priced at 2900 shows both.
    if (onTokenCatalogue(plan))
        addTokenLines(plan, locale, lines);
    // A free token package's minutes are its trial's, already listed.
    if (plan.includedMinutes.value_or(0) > 0 && (!onTokenCatalogue(plan) || plan.priceCents != 0))
        lines << textValue(QString::number(*plan.includedMinutes), QStringLiteral("callMinutesPerMonth"),
                           locale);
    // An absent overage price counts as zero, so the optional is read below only when it holds a
    // value. The included minutes above follow the same pattern.
    if (plan.overageCentsPerMinute.value_or(0) > 0)
        lines << message(QStringLiteral("thenPerMinute"),
                         {{QStringLiteral("amount"), money(*plan.overageCentsPerMinute, plan.currency)}},
                         locale);
    addLimitLines(plan, locale, lines);
    return lines;
}

QString PlanCard::buttonText(const QString& locale) const {
    return opening ? word(QStringLiteral("opening"), locale) : label;
}

QString PlanCard::buttonKind() const {
    return plan.priceCents != 0 ? QStringLiteral("amber") : QStringLiteral("normal");
}

// featureLines returns plain text, and the escaping is done here on a copy. The name and
// description go in unescaped. PlansScreenState::refreshCards compares these maps by value, so an
// entry that differed from call to call would make the view rebuild its cards each time.
QVariantMap PlanCard::view(const QString& locale) const {
    QStringList featureMarkup = featureLines(locale);
    for (QString& line : featureMarkup)
        line = line.toHtmlEscaped();
    return {
        {QStringLiteral("code"), plan.code},
        {QStringLiteral("name"), plan.name},
        {QStringLiteral("description"), plan.description.value_or(QString())},
        {QStringLiteral("current"), current},
        {QStringLiteral("badge"), badge(locale)},
        {QStringLiteral("badgeTone"), gift ? QStringLiteral("green") : QStringLiteral("amber")},
        {QStringLiteral("price"), priceLine(locale)},
        {QStringLiteral("giftLine"), giftLine(locale)},
        {QStringLiteral("featureMarkup"), featureMarkup},
        {QStringLiteral("button"), buttonText(locale)},
        {QStringLiteral("buttonKind"), buttonKind()},
        {QStringLiteral("choosable"), choosable},
    };
}

// The plans screen stores the result in PlanCard::label, which buttonText shows until opening is
// set.
QString planChooseLabel(const Plan& plan, const QString& locale) {
    if (plan.priceCents == 0)
        return word(QStringLiteral("startFree"), locale);
    return textValue(plan.name, QStringLiteral("choosePlan"), locale);
}

} // namespace brenvik
