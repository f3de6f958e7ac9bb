// The cloud's look-ups in two public registers, signed in: the UK company register
// (GET "/api/lookup/companies?q=") and the food hygiene rating register
// (GET "/api/lookup/food-ratings?name=&postcode="). The registers are played by small fixed lists: a search
// for "register unavailable" answers 503 "source_unavailable", as the cloud does while the company register
// is down. Slow and hung answers come from the control prefix's faults on these paths.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QRegularExpression>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace register_lookups {

using platform::http::Request;
using platform::http::Response;

// The companies: an active limited company with its officers, a partnership, a dissolved company and one
// whose registered name holds markup and bidirectional controls.
const Json& companies() {
    static const Json list = Json::parse(R"json([
      {"number": "12345678", "name": "ACME BAKERY LTD", "status": "active", "type": "ltd",
       "postcode": "SW1A 1AA", "incorporatedOn": "2015-03-02", "closed": false,
       "officers": [{"name": "Olivia OWEN", "role": "director"}, {"name": "Adam ADMIN", "role": "secretary"}]},
      {"number": "OC401234", "name": "ACME PARTNERS LLP", "status": "active", "type": "llp",
       "postcode": "LS1 4DT", "incorporatedOn": "2019-11-20", "closed": false,
       "officers": [{"name": "Pia PARTNER", "role": "designated member"}]},
      {"number": "09876543", "name": "ACME OLD BAKES LTD", "status": "dissolved", "type": "ltd",
       "postcode": "M1 1AE", "incorporatedOn": "2009-01-15", "closed": true, "officers": []},
      {"number": "11223344", "name": "<b>MARKUP</b> \u202eDLT\u202c FOODS LTD", "status": "active", "type": "ltd",
       "postcode": "B1 1AA", "incorporatedOn": null, "closed": false, "officers": []}
    ])json");
    return list;
}

// The ratings differ in shape on purpose of coverage: digits as text, a word, a plain number and
// an empty string, with one ratingDate missing altogether. ratingSearch copies entries unchanged,
// so a client meets these forms as they stand here.
const Json& establishments() {
    static const Json list = Json::parse(R"json([
      {"fhrsId": 501234, "name": "Acme Bakery", "address": "1 Parliament Street, London", "postcode": "SW1A 1AA",
       "rating": "5", "localAuthority": "Westminster", "ratingDate": "2024-05-10"},
      {"fhrsId": 501235, "name": "Acme Bakery Cafe", "address": "3 Parliament Street, London", "postcode": "SW1A 1AA",
       "rating": "AwaitingInspection", "localAuthority": "Westminster", "ratingDate": null},
      {"fhrsId": 601001, "name": "Leeds Larder", "address": "10 Park Row, Leeds", "postcode": "LS1 4DT",
       "rating": "Exempt", "localAuthority": "Leeds", "ratingDate": "2023-02-01"},
      {"fhrsId": 601002, "name": "Leeds Noodle Bar", "address": "12 Park Row, Leeds", "postcode": "LS1 4DT",
       "rating": 3, "localAuthority": "", "ratingDate": null},
      {"fhrsId": 601003, "name": "Leeds New Kitchen", "address": "14 Park Row, Leeds", "postcode": "LS1 4DT",
       "rating": "", "localAuthority": "Leeds"}
    ])json");
    return list;
}

// Drops whitespace anywhere in the text and raises the case, so "oc 401234" and "OC401234" compare
// equal. It works on a copy because remove changes the string in place.
QString squeezed(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).remove(space).toUpper();
}

// The key is tested before it is read, since indexing a const object with a missing key is not
// allowed. An empty search text would be found in any string, so both callers refuse one first.
bool holds(const Json& entry, const char* key, const QString& wanted) {
    return entry.contains(key) && entry[key].is_string() &&
           platform::stringOf(entry[key]).contains(wanted, Qt::CaseInsensitive);
}

Response companySearch(CloudState& state, const Request& request) {
    requireBearer(state, request);
    const QString query = request.queryValue(QStringLiteral("q")).trimmed();
    // Without this check an empty query would match the name of every company and return the whole
    // list.
    if (query.isEmpty())
        throw badRequest(QStringLiteral("Give a name or number to search for."), "q");
    // Compares the whole trimmed query in any letter case. "Register Unavailable" gets the 503,
    // while the same words with more text after them are an ordinary search.
    if (query.compare(QStringLiteral("register unavailable"), Qt::CaseInsensitive) == 0)
        throw CloudError(503, QStringLiteral("source_unavailable"),
                         QStringLiteral("Companies House can't be searched right now."));
    Json found = Json::array();
    for (const Json& company : companies()) {
        // Number and postcode must match in full once squeezed, while a name matches on a part of
        // it. "oc 401234" finds one company by number, "1234" finds none, and "acme" finds three
        // by name. The name test uses the query unsqueezed, so its inner spaces have to agree with
        // the registered name.
        const bool number = squeezed(platform::stringOf(company["number"])) == squeezed(query);
        const bool postcode = squeezed(platform::stringOf(company["postcode"])) == squeezed(query);
        if (number || postcode || holds(company, "name", query))
            found.push_back(company);
    }
    // A search without hits is a success with an empty list, not a 404.
    return Response::json(Json{{"companies", std::move(found)}});
}

Response ratingSearch(CloudState& state, const Request& request) {
    requireBearer(state, request);
    const QString name = request.queryValue(QStringLiteral("name")).trimmed();
    // Squeezed before the empty test below, so a postcode made of spaces counts as missing.
    const QString postcode = squeezed(request.queryValue(QStringLiteral("postcode")));
    if (name.isEmpty())
        throw badRequest(QStringLiteral("Give the premises name."), "name");
    if (postcode.isEmpty())
        throw badRequest(QStringLiteral("Give the premises postcode."), "postcode");
    Json found = Json::array();
    for (const Json& place : establishments()) {
        // Both conditions must hold: the postcode in full, the name in part. At the postcode
        // shared by the three Leeds places, "leeds" returns all three and "larder" returns one.
        if (squeezed(platform::stringOf(place["postcode"])) == postcode && holds(place, "name", name))
            found.push_back(place);
    }
    return Response::json(Json{{"establishments", std::move(found)}});
}

} // namespace register_lookups
} // namespace

// The handlers need their namespace spelled out here because this function stands outside
// register_lookups.
void addLookupRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "GET", "/api/lookup/companies", register_lookups::companySearch);
    addStateRoute(routes, state, "GET", "/api/lookup/food-ratings", register_lookups::ratingSearch);
}

} // namespace cloud_standin
