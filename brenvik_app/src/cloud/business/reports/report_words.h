#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brenvik {

// How one report words its values: money for a "revenue" report (the currency sign and exactly two
// decimals), otherwise whole numbers plain and other numbers with one decimal, both taken from the JSON
// number's decimal text and halves rounded away from zero; a value that is no number shows as its text.
class ReportValueWords {
public:
    ReportValueWords(bool money, QString currency, QString wording)
        : _money(money)
        , _currency(std::move(currency))
        , _wording(std::move(wording)) {}

    // For `report` of the answer whose "currency" is `currency` ("£" when empty).
    static ReportValueWords of(const Json& report, const Json& answer, const QString& wording);

    QString text(const Json& value) const;
    bool money() const { return _money; }

private:
    bool _money = false;
    QString _currency{};
    QString _wording{};
};

} // namespace brenvik
