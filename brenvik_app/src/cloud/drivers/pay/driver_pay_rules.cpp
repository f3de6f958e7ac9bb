/*
 * Carries pay rules between the form's typed texts and the rules object, and prices a sample of
 * work with them. textsOfRules goes from object to texts and rulesOf goes back, checking what was
 * typed and throwing PayRulesError at the first problem. Blank amounts and 0 pence stand for each
 * other in both directions, through poundsText and penceOf. exampleText asks exampleTotal, which
 * builds the rules with rulesOf, so the example passes the same checks as a save and is left empty
 * when they fail.
 */
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_rules.h"

#include "brenvik_app/src/cloud/drivers/pay/driver_pay_texts.h"
#include "brenvik_app/src/place/latin_digits.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>

#include <cmath>

namespace brenvik {

// The free function must be named with its namespace, since this member has the same name and
// would hide it. It takes the Persian text before the English one.
QString PayRulesError::inWording(const QString& wording) const {
    return brenvik::inWording(wording, _persian, message());
}

namespace driver_pay {

namespace {

namespace fields = platform::fields;

// Far beyond any pay, and still exact as whole pence in a double.
constexpr double payMostPence = 9.0e15;

// The Persian sentences are long lines that clang-format cannot settle on.
// clang-format off
PayRulesError payAmountError() {
    // The isolate marks U+2066 and U+2069 around the amount keep 12.50 reading left to right
    // inside the right-to-left sentence.
    return PayRulesError(QStringLiteral("Use amounts in pounds, like 12.50."),
                         QStringLiteral("مبلغ‌ها را به پوند بنویسید، مانند \u206612.50\u2069."));
}

// Quotes the area as the person typed it, not in capitals. In the Persian sentence it stands
// between U+2068 and U+2069, which let the typed text take its own direction without disturbing
// the words around it.
PayRulesError payAreaError(const QString& typed) {
    return PayRulesError(
        QStringLiteral("Use the first part of a postcode, like NN1 (not “") + typed + QStringLiteral("”)."),
        QStringLiteral("بخش نخست کد پستی را بنویسید، مانند NN1 (نه «\u2068") + typed + QStringLiteral("\u2069»)."));
}

PayRulesError payBandError() {
    return PayRulesError(QStringLiteral("Distances go up row by row, in miles (like 1, then 2, then 3)."),
                         QStringLiteral("فاصله‌ها ردیف به ردیف بیشتر می‌شوند، به مایل (مانند ۱، سپس ۲، سپس ۳)."));
}
// clang-format on

// A plain decimal number, with Persian and Arabic digits and the Persian decimal sign read; none otherwise.
// toDouble alone would also take "inf", "nan" and hexadecimal forms.
std::optional<double> payDecimalOf(const QString& text) {
    // Takes "12", "12.", ".5" and "1e2"; the whole text must fit, so a unit or a second number
    // after the amount is refused. The digits and the decimal sign are replaced first because the
    // pattern knows only the Latin ones.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$)"));
    QString cleaned = latinDigits(text);
    cleaned.replace(u'٫', u'.');
    if (!number.match(cleaned).hasMatch())
        return std::nullopt;
    bool ok = false;
    // A text such as "1e999" fits the pattern but is too large for a double, so the result still
    // has to be checked.
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A row with only one of its two texts counts as filled, so rulesOf reports a pay without an area
// instead of dropping it silently.
bool payRowFilled(const PayRuleRow& row) {
    return !row.first.trimmed().isEmpty() || !row.pay.trimmed().isEmpty();
}

} // namespace

qint64 penceOf(const QString& text) {
    // Trimming comes after the pound sign is removed, so "£ 5" leaves "5" and a lone "£" counts as
    // empty.
    const QString trimmed = QString(text).remove(u'£').trimmed();
    if (trimmed.isEmpty())
        return 0;
    const std::optional<double> pounds = payDecimalOf(trimmed);
    // Not "< 0": a typed -0 is no debt.
    if (!pounds || *pounds < 0)
        throw payAmountError();
    // Rounding, not truncating: 19.99 times 100 is slightly below 1999 in a double, and a plain
    // cast would lose a penny.
    const double pence = std::round(*pounds * 100.0);
    // Must come before the cast, since converting a double beyond the range of qint64 is
    // undefined. "1e300" is a finite number and is stopped here.
    if (pence > payMostPence)
        throw payAmountError();
    return static_cast<qint64>(pence);
}

// 1250 gives "12.50". Zero gives an empty text, which penceOf reads back as 0, so an unset amount
// shows as a blank field.
QString poundsText(const Json& pence) {
    if (!pence.is_number())
        return {};
    const qint64 value = fields::truncatedInteger(pence);
    if (value == 0)
        return {};
    return moneyDigits(value);
}

QString milesText(double miles) {
    // Fifteen significant digits hide the noise of binary fractions, so 0.30000000000000004 is
    // written "0.3", and the 'g' form drops trailing zeros.
    return QString::number(miles, 'g', 15);
}

PayRulesTexts textsOfRules(const Json& given) {
    const Json rules = given.is_object() ? given : Json::object();
    PayRulesTexts texts;
    texts.hourly = poundsText(fields::member(rules, "hourly_pence"));
    texts.daily = poundsText(fields::member(rules, "daily_pence"));
    texts.perDelivery = poundsText(fields::member(rules, "per_delivery_pence"));
    texts.perMile = poundsText(fields::member(rules, "per_mile_pence"));
    texts.minimum = poundsText(fields::member(rules, "minimum_pence"));
    const Json& mode = fields::member(rules, "mode");
    // An empty mode would differ from "none", and rulesOf would then mark the rules as enabled.
    texts.mode = mode.is_null() ? QStringLiteral("none") : fields::textForm(mode);
    const Json& postcodes = fields::member(rules, "postcodes");
    if (postcodes.is_object()) {
        for (auto entry = postcodes.begin(); entry != postcodes.end(); ++entry)
            texts.zones.push_back({QString::fromStdString(entry.key()), poundsText(entry.value())});
    }
    const Json& bands = fields::member(rules, "bands");
    // A flag, not a test for an empty text, because a further band that pays 0 also gives an empty
    // text. The first band at or beyond furtherMiles fills the further field and later ones are
    // left out.
    bool furtherFound = false;
    if (bands.is_array()) {
        for (const Json& band : bands) {
            if (!band.is_object())
                continue;
            const Json& miles = fields::member(band, "miles");
            // Miles that are no number become a row reading "0", which rulesOf refuses until a
            // distance is typed.
            const double value = miles.is_number() ? miles.get<double>() : 0.0;
            if (value >= furtherMiles) {
                if (!furtherFound)
                    texts.further = poundsText(fields::member(band, "pence"));
                furtherFound = true;
            } else {
                texts.bands.push_back({milesText(value), poundsText(fields::member(band, "pence"))});
            }
        }
    }
    return texts;
}

// Area and distance rows are checked whatever the mode, but only the rows of the chosen mode are
// written. Blank rows are skipped.
Json rulesOf(const PayRulesTexts& texts) {
    // Fits NN1, SW1A and W1A, but not a full postcode such as "NN1 2AB". It holds capitals only,
    // so the code is put in capitals before the match; "nn1" and "NN1" then also share one key.
    static const QRegularExpression area(QStringLiteral("^[A-Z]{1,2}[0-9][A-Z0-9]?$"));
    Json postcodes = Json::object();
    for (const PayRuleRow& row : texts.zones) {
        if (!payRowFilled(row))
            continue;
        const QString typed = row.first.trimmed();
        const QString code = typed.toUpper();
        if (!area.match(code).hasMatch())
            throw payAreaError(typed);
        // A code entered twice keeps its first place and takes the later amount.
        postcodes[code.toStdString()] = penceOf(row.pay);
    }
    Json bands = Json::array();
    std::optional<double> before;
    for (const PayRuleRow& row : texts.bands) {
        if (!payRowFilled(row))
            continue;
        const std::optional<double> miles = payDecimalOf(row.first.trimmed());
        // Each distance must be above the last filled row's, so 1, 2, 2 is refused. 1000 and
        // beyond is kept for the further band added below, which therefore comes last.
        if (!miles || *miles <= 0 || *miles >= furtherMiles || (before && *miles <= *before))
            throw payBandError();
        before = miles;
        bands.push_back(Json{{"miles", *miles}, {"pence", penceOf(row.pay)}});
    }
    const bool byPostcode = texts.mode == u"postcode";
    const bool byDistance = texts.mode == u"distance";
    if (byDistance)
        bands.push_back(Json{{"miles", furtherMiles}, {"pence", penceOf(texts.further)}});
    if (byPostcode && postcodes.empty())
        throw PayRulesError(
            QStringLiteral("Add a postcode area and its pay, or choose None."),
            QStringLiteral("یک منطقهٔ کد پستی و دستمزد آن را بیفزایید، یا «هیچ» را برگزینید."));
    // The further band has already been added, so a size of 1 means that no distance row was
    // filled. A further pay typed as "0" is still an answer and passes.
    if (byDistance && bands.size() == 1 && texts.further.trimmed().isEmpty())
        throw PayRulesError(QStringLiteral("Add a distance and its pay, or choose None."),
                            QStringLiteral("یک فاصله و دستمزد آن را بیفزایید، یا «هیچ» را برگزینید."));
    const qint64 hourly = penceOf(texts.hourly);
    const qint64 daily = penceOf(texts.daily);
    const qint64 perDelivery = penceOf(texts.perDelivery);
    const qint64 perMile = penceOf(texts.perMile);
    const qint64 minimum = penceOf(texts.minimum);
    // One penny in any amount is enough, and so is a mode other than "none", even when its rows
    // pay 0.
    const bool enabled = hourly >= 1 || daily >= 1 || perDelivery >= 1 || perMile >= 1 || minimum >= 1 ||
                         texts.mode != u"none";
    return Json{{"enabled", enabled},
                {"hourly_pence", hourly},
                {"daily_pence", daily},
                {"per_delivery_pence", perDelivery},
                {"per_mile_pence", perMile},
                {"minimum_pence", minimum},
                {"mode", texts.mode.toStdString()},
                {"postcodes", byPostcode ? postcodes : Json::object()},
                {"bands", byDistance ? bands : Json::array()}};
}

// Prices 4 hours, one day and 6 drops of 1.5 miles. With 10.00 an hour, 2.00 a delivery, 0.50 a
// mile and a minimum of 3.00, a drop earns 200 + 75 = 275 pence, is raised to 300, and the total
// is 4000 + 1800 = 5800.
std::optional<qint64> exampleTotal(const PayRulesTexts& texts) {
    Json rules;
    try {
        rules = rulesOf(texts);
    } catch (const PayRulesError&) {
        return std::nullopt;
    }
    qint64 extra = 0;
    if (texts.mode == u"postcode" && !rules["postcodes"].empty()) {
        extra = rules["postcodes"].begin().value().get<qint64>();
    } else if (texts.mode == u"distance") {
        // The bands rise and end with the 1000-mile one, so a match is found and the first match
        // is the nearest. With limits 1, 2 and 1000 the pay comes from the 2-mile band.
        for (const Json& band : rules["bands"]) {
            if (band["miles"].get<double>() > 1.5) {
                extra = band["pence"].get<qint64>();
                break;
            }
        }
    }
    // Half pennies round away from zero: 25 pence a mile gives 37.5, counted as 38.
    const qint64 mileage =
        static_cast<qint64>(std::round(1.5 * double(rules["per_mile_pence"].get<qint64>())));
    qint64 perDrop = extra + rules["per_delivery_pence"].get<qint64>() + mileage;
    // The minimum holds for each drop, after its extra and mileage are added, and not for the
    // day's total.
    perDrop = std::max(perDrop, rules["minimum_pence"].get<qint64>());
    // penceOf caps each amount at 9.0e15, so even with every amount at the cap this sum fits in a
    // qint64.
    return 4 * rules["hourly_pence"].get<qint64>() + rules["daily_pence"].get<qint64>() + 6 * perDrop;
}

QString exampleText(const PayRulesTexts& texts, const QString& wording) {
    const std::optional<qint64> total = exampleTotal(texts);
    if (!total)
        return {};
    const QString money = moneyText(*total, wording);
    // Only this mode speaks of the first area, because exampleTotal takes the pay of the first
    // postcode entry.
    if (texts.mode == u"postcode")
        return brenvik::inWording(
            wording,
            QStringLiteral("برای نمونه: ۴ ساعت کشیک و ۶ تحویل ۱٫۵ مایلی در نخستین منطقهٔ شما = ") + money,
            QStringLiteral(
                "For example: 4 hours on duty and 6 deliveries of 1.5 miles in your first area = ") +
                money);
    return brenvik::inWording(
        wording, QStringLiteral("برای نمونه: ۴ ساعت کشیک و ۶ تحویل ۱٫۵ مایلی = ") + money,
        QStringLiteral("For example: 4 hours on duty and 6 deliveries of 1.5 miles = ") + money);
}

} // namespace driver_pay

} // namespace brenvik
