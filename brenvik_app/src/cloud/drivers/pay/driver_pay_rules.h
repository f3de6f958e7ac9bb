#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

// A pay rules form that cannot be saved: the English sentence, and its Persian twin for the Persian pages.
class PayRulesError : public platform::UserError {
public:
    PayRulesError(QString english, QString persian)
        : UserError(std::move(english))
        , _persian(std::move(persian)) {}
    const QString& persian() const { return _persian; }
    // The message in the wording (empty stays empty).
    QString inWording(const QString& wording) const;

private:
    QString _persian;
};

// One row of the form: an area code or an up-to distance, and its extra pay, as typed.
struct PayRuleRow {
    QString first{};
    QString pay{};
    bool operator==(const PayRuleRow&) const = default;
};

// Everything the rules form holds, as typed.
struct PayRulesTexts {
    QString hourly{};
    QString daily{};
    QString perDelivery{};
    QString perMile{};
    QString minimum{};
    QString mode = QStringLiteral("none");
    std::vector<PayRuleRow> zones{};
    std::vector<PayRuleRow> bands{};
    QString further{};
    bool operator==(const PayRulesTexts&) const = default;
};

namespace driver_pay {

// A drop up to this many miles falls in an ordinary band; this and beyond is the further band.
inline constexpr double furtherMiles = 1000.0;

// Typed pounds as whole pence: "£" removed, trimmed, Persian and Arabic digits read; empty is 0. Halves of a
// penny go away from zero on the double product, so 1.005 is 100. Throws PayRulesError "Use amounts in
// pounds, like 12.50." for text that is no number, an infinite or negative one.
qint64 penceOf(const QString& text);

// Pence as the form's pounds text: empty for none or 0, else two decimals ("12.50").
QString poundsText(const Json& pence);
// Miles as the form writes them: 2.0 as "2", 1.5 as "1.5".
QString milesText(double miles);

// The form's texts for a pay rules object (a value of the wrong shape reads as empty).
PayRulesTexts textsOfRules(const Json& rules);

// The pay rules object of the form, keys in the wire order; the first failing check throws PayRulesError.
Json rulesOf(const PayRulesTexts& texts);

// The worked example's total in pence; none when the rules cannot be built.
std::optional<qint64> exampleTotal(const PayRulesTexts& texts);
// "For example: … = £58.00"; empty when the rules cannot be built.
QString exampleText(const PayRulesTexts& texts, const QString& wording);

} // namespace driver_pay

} // namespace brenvik
