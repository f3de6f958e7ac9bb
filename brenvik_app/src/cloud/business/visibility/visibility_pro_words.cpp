/*
 * Turns short text names and search values into the sentences the paid visibility panel shows.
 * Fixed texts and messages go through one lookup that picks the catalogue by wording, and then ask
 * it for a word or for a message with values filled in. Prices and email addresses pass through
 * isolatedNumber() before they are placed in a sentence. The check time does not come from a
 * message: it is put together here from the parsed date. Nothing is kept between calls except the
 * constant tables.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QStringList>

#include <array>

namespace brenvik::visibility_pro_words {

namespace {

// The panel's and the reports' fixed texts, by their short names; the catalogue keeps them as
// "visibilityPro" and the name with a capital.
const QStringList& proNames() {
    // word() answers from the catalogue only for names listed here, and words() hands out exactly
    // this list, so a new fixed text needs an entry here as well as in the catalogue.
    static const QStringList names{
        "title",          "comingSoon",        "availableNow",  "refresh",       "intro",
        "loadFailed",     "tryAgain",          "notifyMe",      "featurePlaces", "featurePlacesSub",
        "featureRanking", "featureRankingSub", "featureAi",     "featureAiSub",  "notAvailableYet",
        "labelName",      "labelArea",         "labelCuisine",  "useOne",        "formNote",
        "buySoonNone",    "buySoonMore",       "paymentFailed", "afterPaying",   "requestFailed",
        "creditBack",     "yourRestaurant",    "checking",      "whichOne",      "creditOnPick",
        "restaurant",     "noneOfThese",       "listingsFrom",  "reviews",       "yourListing",
        "yourWebsite",    "hoursOnGoogle",     "detailsFrom",   "mapsHeading",   "mapsUnfinished",
        "columnSearch",   "columnPosition",    "notInTop",      "mapsNote",      "aiHeading",
        "aiNote",         "notMentioned",      "notPart",       "expired",       "nextSteps"};
    return names;
}

// Raises only the first letter: "useOne" becomes "visibilityProUseOne".
QString proKey(const QString& name) {
    return QStringLiteral("visibilityPro") + name.left(1).toUpper() + name.mid(1);
}

std::shared_ptr<const AppLocalizations> proCatalogue(const QString& wording) {
    // "faDigits" is not a catalogue language, so it gets its words from appWordsFor() with "fa". A
    // wording that is neither "fa" nor "faDigits" falls back to English.
    if (wording == u"faDigits")
        return appWordsFor(QStringLiteral("fa"));
    return lookupAppLocalizations(wording == u"fa" ? QStringLiteral("fa") : QStringLiteral("en"));
}

// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday.
constexpr std::array<const char*, 7> kProWeekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kProMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

QString word(const QString& wording, const QString& name) {
    if (!proNames().contains(name))
        return name;
    return proCatalogue(wording)->word(proKey(name));
}

QVariantMap words(const QString& wording) {
    const std::shared_ptr<const AppLocalizations> catalogue = proCatalogue(wording);
    QVariantMap all;
    // The catalogue is looked up once before the loop and serves every name.
    for (const QString& name : proNames())
        all.insert(name, catalogue->word(proKey(name)));
    return all;
}

QString message(const QString& wording, const QString& name, const QVariantMap& values) {
    return proCatalogue(wording)->text(name, values);
}

QString creditsText(const QString& wording, qint64 total, qint64 free) {
    // With 5 searches in total and 2 of them free, both numbers go in. With 0 free, the shorter
    // message is used, so no "0 free" is shown.
    if (free >= 1)
        return message(wording, QStringLiteral("searchesLeftFreeMonth"),
                       {{QStringLiteral("n"), total}, {QStringLiteral("m"), free}});
    return message(wording, QStringLiteral("searchesLeft"), {{QStringLiteral("n"), total}});
}

QString priceText(const QString& wording, double pence) {
    // 499 pence gives "£4.99" and 500 gives "£5.00", as two decimals are kept even when they are
    // zero.
    return isolatedNumber(wording, QStringLiteral("£") + QString::number(pence / 100.0, 'f', 2));
}

QString buyText(const QString& wording, qint64 size, double pence) {
    return message(
        wording, QStringLiteral("buySearches"),
        {{QStringLiteral("x"), QString::number(size)}, {QStringLiteral("y"), priceText(wording, pence)}});
}

QString startText(const QString& wording, const QString& name) {
    const QString trimmed = name.trimmed();
    // A name made only of spaces counts as empty, so the button does not offer to check a blank.
    if (trimmed.isEmpty())
        return word(wording, QStringLiteral("useOne"));
    return message(wording, QStringLiteral("checkValue"), {{QStringLiteral("x"), trimmed}});
}

QString enterText(const QString& wording, const QString& label) {
    return message(wording, QStringLiteral("enterValue"), {{QStringLiteral("x"), label.toLower()}});
}

QString thanksText(const QString& wording, const QString& email) {
    return message(wording, QStringLiteral("reportEmailWhenReady"),
                   {{QStringLiteral("email"), isolatedNumber(wording, email)}});
}

QString proCheckTimeText(const QString& wording, const QString& checkedAt) {
    // A time with "Z" or an offset is read as that instant and moved to local time below. One
    // without either is taken as local already.
    const QDateTime parsed = QDateTime::fromString(checkedAt.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return {};
    const QDateTime local = parsed.toLocalTime();
    const QString time = local.toString(QStringLiteral("HH:mm"));
    // The isolate characters U+2066 and U+2069 keep "09:07" in its own left-to-right order inside
    // the right-to-left sentence.
    if (persianWording(wording))
        return AccountDates::format(local, QStringLiteral("fa")) + QStringLiteral("، ") + QChar(0x2066) +
               time + QChar(0x2069);
    const QDate day = local.date();
    // Weekday and month count from 1 and the tables from 0: for 5 March 2024, day 2 reads index 1,
    // "Tue", and month 3 reads index 2, "Mar".
    return QStringLiteral("%1 %2 %3, %4")
        .arg(QLatin1String(kProWeekdays[std::size_t(day.dayOfWeek() - 1)]))
        .arg(day.day())
        .arg(QLatin1String(kProMonths[std::size_t(day.month() - 1)]), time);
}

} // namespace brenvik::visibility_pro_words
