/*
 * Pins down the growth texts by comparing them with exact expected strings. The wording, `en`,
 * `fa` or `faDigits`, goes first into each text call and picks both the language and the digits.
 * Amounts come in as pence and rates as fractions, so 38450 must read £384.50 and 0.15 must read
 * 15%. Single lines and figure formats are checked on their own, then `resultsView`, which puts
 * such figures into labelled rows that `figures` turns into a lookup. The tests share no changing
 * state: `olive` builds a new place for its caller and the current time is passed in, so they can
 * run in any order.
 */
#include "brenvik_app/src/cloud/business/hub/grow/grow_words.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik::grow_words {
namespace {

// `fa` and `faDigits` give the same Persian sentences but differ in how counts are written: 7
// stays "7" under `fa` and becomes "۷" under `faDigits`. The case table of the first test holds
// references to these strings, so they must outlive it.
const QString en = QStringLiteral("en");
const QString fa = QStringLiteral("fa");
const QString faDigits = QStringLiteral("faDigits");

// U+2066 opens a left-to-right isolate and U+2069 closes it, which keeps a link, code or amount
// from being reordered inside right-to-left text. Both marks are invisible, so a failed comparison
// may print two strings that look the same.
QString isolated(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

// The place's own text differs from the generated sentence and its link has no scheme, so a result
// shows which source was used. `links` has entries for "sms" and "direct" alone, which leaves
// other channels to exercise the fallback to `link`.
KitPlace olive() {
    KitPlace place;
    place.placeId = QStringLiteral("p1");
    place.name = QStringLiteral("Olive 22");
    place.code = QStringLiteral("OL22");
    place.link = QStringLiteral("https://order.test/r/olive22");
    place.links = {{QStringLiteral("sms"), QStringLiteral("https://order.test/r/olive22?ch=sms")},
                   {QStringLiteral("direct"), QStringLiteral("https://order.test/r/olive22?ch=direct")}};
    place.shareText = QStringLiteral("Our own words: order.test/olive22");
    return place;
}

// The whole number decides the form, not its last digit: 21 takes the plural, and so does -2, sign
// included. The Persian line for one customer shows "۱" even under `fa`, where a formatted count
// such as 7 keeps its Latin digit.
TEST(GrowWords, TheAddedLineTakesZeroAndOneExactlyAndTheCountOtherwise) {
    const struct {
        qint64 count;
        const QString& wording;
        const char16_t* line;
    } cases[] = {
        {0, en, u"No customers have added you yet"},
        {1, en, u"1 customer has you in My restaurants"},
        {7, en, u"7 customers have you in My restaurants"},
        {21, en, u"21 customers have you in My restaurants"},
        {0, fa, u"هنوز مشتری‌ای شما را اضافه نکرده است"},
        {1, fa, u"۱ مشتری شما را در رستوران‌های من دارد"},
        {7, fa, u"7 مشتری شما را در رستوران‌های من دارند"},
        {7, faDigits, u"۷ مشتری شما را در رستوران‌های من دارند"},
        {-2, en, u"-2 customers have you in My restaurants"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.count);
        SCOPED_TRACE(item.wording.toStdString());
        EXPECT_EQ(addedLine(item.wording, item.count), QString::fromUtf16(item.line));
    }
}

// The scheme, the query and the fragment are dropped, and so is a lone slash after the host, while
// a path stays. Text that is not a link comes back as it was, yet the Persian wordings still wrap
// it in isolate marks.
TEST(GrowWords, AppLinksShowHostAndPathAndStayLeftToRightInPersian) {
    const struct {
        QString link;
        QString shown;
    } cases[] = {
        {QStringLiteral("https://food.brenvik.test/p/olive?x=1#top"),
         QStringLiteral("food.brenvik.test/p/olive")},
        {QStringLiteral("https://food.brenvik.test/"), QStringLiteral("food.brenvik.test")},
        {QStringLiteral("not a link"), QStringLiteral("not a link")},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.link.toStdString());
        EXPECT_EQ(appLinkText(en, item.link), item.shown);
        EXPECT_EQ(appLinkText(fa, item.link), isolated(item.shown));
        EXPECT_EQ(appLinkText(faDigits, item.link), isolated(item.shown));
    }
    // A link keeps its digits in Persian.
    EXPECT_EQ(appLinkText(faDigits, QStringLiteral("https://food.test/p/22")), isolated("food.test/p/22"));
}

// Both Persian wordings must give the same text here, because the 22 in the name and in the link
// are not counts to be localised. Unlike `appLinkText`, the sentence carries no isolate marks
// around the link.
TEST(GrowWords, AppShareTextsInEachWordingWithNameAndLinkKept) {
    const QString link = QStringLiteral("https://food.test/p/olive22");
    EXPECT_EQ(appShareText(en, QStringLiteral("Olive 22"), link),
              "Order from Olive 22 in its app on Brenvik Food: https://food.test/p/olive22");
    EXPECT_EQ(appShareText(fa, QStringLiteral("Olive 22"), link),
              QStringLiteral("از Olive 22 در اپ خودش در برنویک فود سفارش دهید: https://food.test/p/olive22"));
    EXPECT_EQ(appShareText(faDigits, QStringLiteral("Olive 22"), link),
              QStringLiteral("از Olive 22 در اپ خودش در برنویک فود سفارش دهید: https://food.test/p/olive22"));
}

TEST(GrowWords, KitShareTextsUseThePlacesOwnTextOnlyForDirect) {
    KitPlace place = olive();
    // The place's own text replaces the whole sentence in either language. Neither the "direct"
    // link nor the code is appended to it.
    EXPECT_EQ(kitShareText(en, place, QStringLiteral("direct")), "Our own words: order.test/olive22");
    EXPECT_EQ(kitShareText(faDigits, place, QStringLiteral("direct")), "Our own words: order.test/olive22");
    EXPECT_EQ(
        kitShareText(en, place, QStringLiteral("sms")),
        "Order from Olive 22 on Brenvik: https://order.test/r/olive22?ch=sms (or use code OL22 in the app).");
    // A channel without its own link shares the general one.
    EXPECT_EQ(kitShareText(en, place, QStringLiteral("flyer")),
              "Order from Olive 22 on Brenvik: https://order.test/r/olive22 (or use code OL22 in the app).");
    EXPECT_EQ(
        kitShareText(fa, place, QStringLiteral("sms")),
        QStringLiteral("از Olive 22 در برنویک سفارش دهید: https://order.test/r/olive22?ch=sms (یا کد OL22 را "
                       "در اپ وارد کنید)."));
    // With Persian digits only the sentence's own digits change; name, link and code keep theirs.
    place.code = QStringLiteral("2024");
    EXPECT_EQ(
        kitShareText(faDigits, place, QStringLiteral("sms")),
        QStringLiteral("از Olive 22 در برنویک سفارش دهید: https://order.test/r/olive22?ch=sms (یا کد 2024 را "
                       "در اپ وارد کنید)."));
    // With no text of its own the place gets the generated sentence for "direct" too, with that
    // channel's link. The code reads 2024 here because the same `place` was changed above, so the
    // order of these checks matters.
    place.shareText.clear();
    EXPECT_EQ(
        kitShareText(en, place, QStringLiteral("direct")),
        "Order from Olive 22 on Brenvik: https://order.test/r/olive22?ch=direct (or use code 2024 in the "
        "app).");
}

// The QR label puts the name in without isolate marks, while the Persian code line wraps the code,
// so the two expectations are built differently.
TEST(GrowWords, QrLabelsAndCodeLines) {
    EXPECT_EQ(kitQrLabel(en, QStringLiteral("Olive 22")), "Order from Olive 22");
    EXPECT_EQ(kitQrLabel(faDigits, QStringLiteral("Olive 22")), QStringLiteral("سفارش از Olive 22"));
    EXPECT_EQ(kitCodeLine(en, QStringLiteral("OL22")), "Code OL22");
    EXPECT_EQ(kitCodeLine(fa, QStringLiteral("OL22")), QStringLiteral("کد ") + isolated("OL22"));
}

// A count that is missing or held as text reads 0, whereas a rate or an amount becomes a dash, so
// a real zero rate ("0%") stays distinct from an unknown one. Counts are cut, 12.9 to 12, but
// rates are rounded, 0.256 to 26%. Money uses Persian digits and the Persian decimal sign under
// plain `fa`, where counts keep Latin digits.
TEST(GrowWords, FigureFormats) {
    const struct {
        const char* name;
        QString text;
        const char16_t* expected;
    } cases[] = {
        {"count", countText(en, Json(12)), u"12"},
        {"count cut", countText(en, Json(12.9)), u"12"},
        {"count missing", countText(en, Json()), u"0"},
        {"count as text", countText(en, Json("12")), u"0"},
        {"count in Persian digits", countText(faDigits, Json(12)), u"۱۲"},
        {"count in Persian with Latin digits", countText(fa, Json(12)), u"12"},
        {"rate", rateText(en, Json(0.256)), u"26%"},
        {"rate none", rateText(en, Json(0)), u"0%"},
        {"rate whole", rateText(en, Json(1)), u"100%"},
        {"rate as text", rateText(en, Json("0.25")), u"—"},
        {"rate missing", rateText(en, Json()), u"—"},
        {"money", moneyText(en, Json(38450)), u"£384.50"},
        {"money whole", moneyText(en, Json(1200)), u"£12.00"},
        {"money missing", moneyText(en, Json()), u"—"},
        {"money as text", moneyText(en, Json("1200")), u"—"},
        {"money in Persian", moneyText(fa, Json(1200)), u"\u2066£۱۲٫۰۰\u2069"},
    };
    // The texts were computed while the table was built, so the failing expression is the same for
    // each row and the streamed name tells them apart.
    for (const auto& item : cases)
        EXPECT_EQ(item.text, QString::fromUtf16(item.expected)) << item.name;
}

TEST(GrowWords, FeeReductionLines) {
    // A fixed time keeps the result independent of the day the test runs, since an unreadable end
    // falls back to this date. The readable end lies in 2027, which shows that the year comes from
    // `ends_at` and not from `now`.
    const QDateTime now(QDate(2026, 12, 31), QTime(12, 0));
    EXPECT_EQ(feeReductionLine(
                  en, Json{{"points", 5}, {"ends_at", "2027-03-15T10:00:00"}, {"cap_pence", 2500}}, now),
              "Brenvik’s thank-you: 5 points off your fee until 15 March 2027 (up to £25.00).");
    // No cap: a dash; an end that does not read: today.
    EXPECT_EQ(feeReductionLine(en, Json{{"points", "2.5"}, {"ends_at", "soon"}}, now),
              "Brenvik’s thank-you: 2.5 points off your fee until 31 December 2026 (up to —).");
    const QString persian = feeReductionLine(
        fa, Json{{"points", 5}, {"ends_at", "2027-03-15T10:00:00"}, {"cap_pence", 2500}}, now);
    // The Persian line is checked in pieces: its start, the month name and its end. Points and cap
    // each sit in their own isolate, with Persian digits although the wording is `fa`.
    EXPECT_TRUE(persian.startsWith(QStringLiteral("قدردانی برنویک: ") + isolated("۵")))
        << persian.toStdString();
    // 15 March 2027 is 24 Esfand 1405.
    EXPECT_TRUE(persian.contains(QStringLiteral("اسفند"))) << persian.toStdString();
    EXPECT_TRUE(persian.endsWith(QStringLiteral(" (تا سقف ") + isolated("£۲۵٫۰۰") + ")."))
        << persian.toStdString();
}

// The figure rows of a view by label.
QMap<QString, QString> figures(const QVariant& rows) {
    // A label that occurs twice keeps its last value, so the size counts distinct labels. Looking
    // up an absent label gives an empty string, which equals neither "0" nor "—", so a missing row
    // fails its check.
    QMap<QString, QString> found;
    for (const QVariant& row : rows.toList())
        found.insert(row.toMap().value("label").toString(), row.toMap().value("value").toString());
    return found;
}

TEST(GrowWords, ResultsReadEveryFigureAndLeaveOutWhatIsMissing) {
    const QDateTime now(QDate(2026, 12, 31), QTime(12, 0));
    // Good, absent and wrongly typed values are mixed on purpose: "high" is no rate and must show
    // a dash, while the visitor count has no value here and must show 0.
    const Json full{
        {"funnel", {{"qr_scans", 42}, {"first_orders", 11}}},
        {"rates", {{"registration_rate", 0.15}, {"repeat_rate", "high"}}},
        {"confirmed", {{"orders", 16}, {"gmv_pence", 38450}, {"net_revenue_restaurant_pence", 34940}}},
        {"estimates", {{"cac_restaurant_pence", 109}}},
        {"loyalty", {{"stamps", 24}}},
        {"fee_reductions", Json::array({Json{{"points", 5}, {"ends_at", "2027-03-15"}}, "not one", 3})},
        {"notes", Json::array({"Figures update hourly.", 7})}};
    const QVariantMap view = resultsView(en, full, now);
    const QMap<QString, QString> left = figures(view["left"]);
    EXPECT_EQ(left["QR scans"], "42");
    EXPECT_EQ(left["People who visited"], "0");
    EXPECT_EQ(left["Sign-up rate"], "15%");
    EXPECT_EQ(left["Ordered again"], "—");
    const QMap<QString, QString> money = figures(view["money"]);
    EXPECT_EQ(money["Orders"], "16");
    EXPECT_EQ(money["Sales"], "£384.50");
    EXPECT_EQ(money["Brenvik’s fees"], "—");
    EXPECT_EQ(money["Your net revenue"], "£349.40");
    const QMap<QString, QString> loyalty = figures(view["loyalty"]);
    // One known loyalty figure is enough to list all four rows, with the unknown cost as a dash.
    EXPECT_EQ(loyalty.size(), 4);
    EXPECT_EQ(loyalty["Orders counted"], "24");
    EXPECT_EQ(loyalty["Cost so far"], "—");
    EXPECT_EQ(figures(view["estimates"])["Your cost per new customer"], "£1.09 (estimate)");
    // Of the three entries in `fee_reductions` the object alone gives a line; the string and the
    // number are skipped. Notes are more lenient, as the number 7 is turned into text.
    EXPECT_EQ(view["feeLines"].toStringList(),
              QStringList{"Brenvik’s thank-you: 5 points off your fee until 15 March 2027 (up to —)."});
    EXPECT_EQ(view["notes"].toStringList(), (QStringList{"Figures update hourly.", "7"}));
    // The keyed rows carry their keys.
    QStringList keys;
    // Rows without a key are passed over. The expected list depends on visiting "left" before
    // "money", and on the order of rows within each.
    for (const char* list : {"left", "money"}) {
        for (const QVariant& row : view[list].toList()) {
            if (row.toMap().contains("key"))
                keys << row.toMap().value("key").toString();
        }
    }
    EXPECT_EQ(keys, (QStringList{"grow-repeat-rate", "grow-orders", "grow-discounts", "grow-net"}));

    // The left and money rows stay in place with 0 or a dash when nothing is known, while loyalty,
    // estimates, fee lines and notes must be empty lists. An empty loyalty object, or estimates
    // with just an unknown member, counts as nothing known.
    const struct {
        const char* name;
        Json metrics;
    } sparse[] = {
        {"nothing at all", Json::object()},
        {"no object", Json("metrics")},
        {"members of the wrong shape", Json{{"funnel", 3},
                                            {"loyalty", Json::object()},
                                            {"estimates", {{"other", 1}}},
                                            {"fee_reductions", "x"},
                                            {"notes", Json::object()}}},
    };
    for (const auto& item : sparse) {
        SCOPED_TRACE(item.name);
        const QVariantMap empty = resultsView(en, item.metrics, now);
        EXPECT_EQ(figures(empty["left"])["QR scans"], "0");
        EXPECT_EQ(figures(empty["money"])["Sales"], "—");
        EXPECT_TRUE(empty["loyalty"].toList().isEmpty());
        EXPECT_TRUE(empty["estimates"].toList().isEmpty());
        EXPECT_TRUE(empty["feeLines"].toStringList().isEmpty());
        EXPECT_TRUE(empty["notes"].toStringList().isEmpty());
    }
}

TEST(GrowWords, EveryTextHasBothWordingsAndPersianDigitsOnlyInTheirWording) {
    const QVariantMap english = words(en);
    const QVariantMap persian = words(fa);
    const QVariantMap digits = words(faDigits);
    // The loop looks up Persian texts by the English names. A name missing there would give an
    // invalid value that differs from the English one and passes, so the key sets must match
    // first.
    ASSERT_EQ(english.keys(), persian.keys());
    for (const QString& name : english.keys()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(english[name].toString().isEmpty());
        // A new text that reads the same in both languages would fail here.
        EXPECT_NE(english[name], persian[name]);
    }
    EXPECT_EQ(english["resultsTitle"], "Results (last 30 days)");
    EXPECT_EQ(persian["kitTitle"], QStringLiteral("لینک‌ها و کدهای QR شما"));
    EXPECT_EQ(english["appLinkCopied"], "Link copied");
    EXPECT_EQ(english["kitLinkCopied"], "Link copied.");
    // An unknown name comes back as its own text instead of an empty string.
    EXPECT_EQ(word(en, QStringLiteral("no such text")), "no such text");
    EXPECT_EQ(digits["addedOne"], persian["addedOne"]);
}

} // namespace
} // namespace brenvik::grow_words
