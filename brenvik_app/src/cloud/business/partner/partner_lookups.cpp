/*
 * Sends the two register look-ups as GET requests and turns their JSON answers into typed matches.
 * Each search awaits its answer, then hands it to a list reader, which has the shape of the whole
 * list checked before it converts the entries one by one in the order received. A single malformed
 * entry therefore fails the whole search instead of being skipped.
 */
#include "brenvik_app/src/cloud/business/partner/partner_lookups.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "platform/json/json_fields.h"

#include <QMap>

#include <cmath>
#include <limits>

namespace brenvik {

namespace {
namespace partner_lookup_parts {

std::optional<QString> dateOrNone(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw SignedIn::invalidAnswer();
    return platform::stringOf(value);
}

// The list under `key`: none counts as empty; each entry must be an object.
const Json& entriesOf(const Json& answer, const char* key) {
    // Static because a reference to it is returned: a plain local would be gone by the time the
    // caller loops over it. The other return refers into `answer`, so the caller has to keep the
    // answer alive while it reads the list.
    static const Json empty = Json::array();
    const Json& list = platform::fields::member(answer, key);
    if (list.is_null())
        return empty;
    if (!list.is_array())
        throw SignedIn::invalidAnswer();
    for (const Json& entry : list) {
        if (!entry.is_object())
            throw SignedIn::invalidAnswer();
    }
    return list;
}

} // namespace partner_lookup_parts
} // namespace

CompanyMatch CompanyMatch::fromJson(const Json& json) {
    using platform::fields::member;
    using platform::fields::textForm;
    CompanyMatch match;
    match.number = textForm(member(json, "number"));
    match.name = textForm(member(json, "name"));
    match.status = textForm(member(json, "status"));
    match.postcode = textForm(member(json, "postcode"));
    match.incorporatedOn = partner_lookup_parts::dateOrNone(json, "incorporatedOn");
    // Compared with a JSON true rather than converted, so a missing field, null or the text "true"
    // gives false and does not throw.
    match.closed = member(json, "closed") == Json(true);
    return match;
}

PremisesMatch PremisesMatch::fromJson(const Json& json) {
    using platform::fields::member;
    using platform::fields::textForm;
    const Json& id = member(json, "fhrsId");
    if (!id.is_number())
        throw SignedIn::invalidAnswer();
    // Converting a double outside the range of qint64 is undefined, so NaN, infinity and anything
    // beyond half the qint64 maximum (about 4.6e18) is refused before the fraction is dropped:
    // 1234.9 passes and becomes 1234, 1e19 throws. Whole numbers skip this test.
    if (id.is_number_float()) {
        const double value = id.get<double>();
        if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<qint64>::max() / 2))
            throw SignedIn::invalidAnswer();
    }
    PremisesMatch match;
    match.fhrsId = platform::fields::truncatedInteger(id);
    match.name = textForm(member(json, "name"));
    match.address = textForm(member(json, "address"));
    match.rating = textForm(member(json, "rating"));
    match.localAuthority = textForm(member(json, "localAuthority"));
    match.ratingDate = partner_lookup_parts::dateOrNone(json, "ratingDate");
    return match;
}

std::vector<CompanyMatch> companiesOf(const Json& answer) {
    std::vector<CompanyMatch> matches;
    for (const Json& entry : partner_lookup_parts::entriesOf(answer, "companies"))
        matches.push_back(CompanyMatch::fromJson(entry));
    return matches;
}

std::vector<PremisesMatch> premisesOf(const Json& answer) {
    std::vector<PremisesMatch> matches;
    for (const Json& entry : partner_lookup_parts::entriesOf(answer, "establishments"))
        matches.push_back(PremisesMatch::fromJson(entry));
    return matches;
}

QCoro::Task<std::vector<CompanyMatch>> searchCompanies(ControlApi& api, QString query) {
    RequestOptions options;
    options.query = QMap<QString, QString>{{QStringLiteral("q"), query}};
    // Kept in a local because the reader works on references into it until the last match is
    // built.
    const Json answer = co_await api.send("GET", QStringLiteral("/api/lookup/companies"), std::move(options));
    co_return companiesOf(answer);
}

QCoro::Task<std::vector<PremisesMatch>> searchPremises(ControlApi& api, QString name, QString postcode) {
    RequestOptions options;
    // Both keys are put into the query even when one of the texts is empty.
    options.query =
        QMap<QString, QString>{{QStringLiteral("name"), name}, {QStringLiteral("postcode"), postcode}};
    const Json answer =
        co_await api.send("GET", QStringLiteral("/api/lookup/food-ratings"), std::move(options));
    co_return premisesOf(answer);
}

} // namespace brenvik
