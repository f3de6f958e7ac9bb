#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// One company of the UK company register, as the cloud's company look-up answers it.
struct CompanyMatch {
    QString number{};
    QString name{};
    QString status{};
    QString postcode{};
    std::optional<QString> incorporatedOn{};
    // Dissolved or closed: listed, but it cannot be used to trade.
    bool closed = false;

    // Missing texts are empty, other JSON values their text form; "closed" only for the boolean true. An
    // "incorporatedOn" that is neither a string nor null throws SignedIn::invalidAnswer().
    static CompanyMatch fromJson(const Json& json);
    bool operator==(const CompanyMatch&) const = default;
};

// One establishment of the food hygiene rating register.
struct PremisesMatch {
    qint64 fhrsId = 0;
    QString name{};
    QString address{};
    // A digit, or a word such as "AwaitingInspection" or "Exempt"; empty when the register has none.
    QString rating{};
    QString localAuthority{};
    std::optional<QString> ratingDate{};

    // "fhrsId" must be a JSON number (its fraction dropped), "ratingDate" a string or null; otherwise
    // SignedIn::invalidAnswer() is thrown.
    static PremisesMatch fromJson(const Json& json);
    bool operator==(const PremisesMatch&) const = default;
};

// GET "/api/lookup/companies?q=": the matches in the answer's order. A missing or null "companies" is no
// match; anything else that is not a list of objects is a malformed answer.
QCoro::Task<std::vector<CompanyMatch>> searchCompanies(ControlApi& api, QString query);
// GET "/api/lookup/food-ratings?name=&postcode=", read the same way from "establishments".
QCoro::Task<std::vector<PremisesMatch>> searchPremises(ControlApi& api, QString name, QString postcode);

// The readers of the two answers, for the requests above.
std::vector<CompanyMatch> companiesOf(const Json& answer);
std::vector<PremisesMatch> premisesOf(const Json& answer);

} // namespace brenvik
