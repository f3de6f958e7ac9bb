/*
 * Words report values for display: of reads from the report and the answer whether values are
 * money and in which currency, and text formats one JSON value by its kind, turning the digits
 * Persian as the last step.
 */
#include "brenvik_app/src/cloud/business/reports/report_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/engine/today_api.h"

#include <cmath>

namespace brenvik {

namespace report_words {

// The decimal text of a number with `places` decimals; 0 for anything that cannot be shown as one.
QString decimals(const Json& value, int places) {
    if (value.is_number_integer()) {
        // An unsigned number above the signed 64-bit range would not fit qint64, so it is read as
        // its own kind.
        if (value.is_number_unsigned())
            return fixedDecimalText(double(value.get<quint64>()), places).value_or(QStringLiteral("0"));
        return fixedDecimalText(double(value.get<qint64>()), places).value_or(QStringLiteral("0"));
    }
    return fixedDecimalText(value.get<double>(), places).value_or(QStringLiteral("0"));
}

} // namespace report_words

ReportValueWords ReportValueWords::of(const Json& report, const Json& answer, const QString& wording) {
    // A report without a measure compares as null and so is not money.
    const bool money = report.is_object() && report.value("measure", Json()) == Json("revenue");
    QString currency = QStringLiteral("£");
    if (answer.is_object()) {
        const auto sign = answer.find("currency");
        if (sign != answer.end() && sign->is_string() && !sign->get<std::string>().empty())
            currency = platform::toQString(sign->get<std::string>());
    }
    return {money, currency, wording};
}

QString ReportValueWords::text(const Json& value) const {
    const bool finite = value.is_number() && (!value.is_number_float() || std::isfinite(value.get<double>()));
    QString text;
    // Money comes first, so null, texts and objects in a revenue report show as 0.00 instead of
    // their own text.
    if (_money) {
        text = _currency + (finite ? report_words::decimals(value, 2) : QStringLiteral("0.00"));
    } else if (value.is_null()) {
        text = QStringLiteral("0");
    } else if (value.is_string()) {
        text = platform::toQString(value.get<std::string>());
    } else if (!finite) {
        text = value.is_number() ? QStringLiteral("0") : platform::dumpJsonQ(value);
    } else if (value.is_number_integer() || std::trunc(value.get<double>()) == value.get<double>()) {
        // 12 and 12.0 both come here and show as 12, while 12.5 keeps one decimal below.
        text = report_words::decimals(value, 0);
    } else {
        text = report_words::decimals(value, 1);
    }
    return _wording == u"faDigits" ? persianDigits(text) : text;
}

} // namespace brenvik
