/*
 * Turns a typed postcode into a list of houses with map coordinates. Text that is a US ZIP code is
 * resolved to a centre by search and handed to placesNear; other text goes to the base finder.
 * placesNear asks the cloud first for a UK postcode and goes on to Overpass when the cloud offers
 * no such lookup. The static functions read either answer from plain JSON, so they need no
 * request. A malformed or failed answer is thrown as an error, while an unknown postcode is an
 * empty list.
 */
#include "setup_address_finder.h"

#include "brenvik_app/src/cloud/api.h"
#include "harlune_ui/ui/address_picker/geo_services.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QSet>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {
// Named apart: the library's files share translation units.
namespace setup_finder_parts {

// Shared by the failures of both sources that are found here, so a bad status and a malformed
// answer read alike to the user.
const QString& lookupUnavailable() {
    static const QString text = QStringLiteral("Address lookup unavailable");
    return text;
}

// A number in the answer; none for a missing or null value, a failure for any other type.
std::optional<double> optionalNumber(const Json& element, const char* key) {
    const Json& value = platform::fields::member(element, key);
    if (value.is_null())
        return std::nullopt;
    // Text such as "51.5" is not converted. The exception leaves cloudSuggestions too, so one
    // wrongly typed coordinate fails the whole lookup, not just its element.
    if (!value.is_number())
        throw platform::UserError(lookupUnavailable());
    return value.get<double>();
}

bool usableCoordinate(const Json& value, double limit) {
    if (!value.is_number())
        return false;
    const double number = value.get<double>();
    return std::isfinite(number) && std::abs(number) <= limit;
}

// The first of the keys the tags hold (a null counts as not held); null when none.
const Json& firstTag(const Json& tags, std::initializer_list<const char*> keys) {
    // Handed out by reference, so it has to outlive the call. The order of the keys is their
    // precedence.
    static const Json none;
    for (const char* key : keys) {
        if (platform::fields::has(tags, key))
            return tags[key];
    }
    return none;
}

// Empty parts are dropped before joining, so {"12", ""} with a space gives "12" and not "12 " with
// a trailing separator.
QString joined(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept.push_back(part);
    }
    return kept.join(separator);
}

// One house of an Overpass answer, or none when any of its parts is missing or malformed.
std::optional<AddressSuggestion> overpassHouse(const Json& element, const QString& compact,
                                               const PostcodeCentre& pc) {
    // The shape is checked before any indexing, since operator[] on a constant Json requires the
    // key to exist.
    if (!element.is_object() || !element.contains("tags") || !element["tags"].is_object())
        return std::nullopt;
    const Json& tags = element["tags"];
    if (SetupAddressFinder::compactPostcode(
            platform::fields::textForm(platform::fields::member(tags, "addr:postcode"))) != compact)
        return std::nullopt;
    // Overpass gives ways and relations a "center" object, while a node carries "lat" and "lon" on
    // the element itself.
    const Json& point = element.contains("center") ? element["center"] : element;
    // Passing this test is also what makes the direct reads of point["lat"] and point["lon"] below
    // valid.
    if (!point.is_object() || !usableCoordinate(point.value("lat", Json()), 90) ||
        !usableCoordinate(point.value("lon", Json()), 180))
        return std::nullopt;
    // A house number wins over a house name, and that over a general name. An element with none of
    // them can't be told apart by the user and is dropped.
    const Json& label = firstTag(tags, {"addr:housenumber", "addr:housename", "name"});
    if (!label.is_string())
        return std::nullopt;
    const QString houseLabel = platform::fields::trimmed(QString::fromStdString(label.get<std::string>()));
    if (houseLabel.isEmpty())
        return std::nullopt;
    // A missing street does not drop the house: its first line is then the label alone.
    const Json& streetTag = platform::fields::member(tags, "addr:street");
    const QString street =
        streetTag.is_string()
            ? platform::fields::trimmed(QString::fromStdString(streetTag.get<std::string>()))
            : QString();
    const QString firstLine = joined({houseLabel, street}, QStringLiteral(" "));
    // The postcode's own area fills in for a missing city tag. With area York, "12" and "Marlow
    // Street" end up as "12 Marlow Street, York, YO1 7HH".
    const QString city = tags.contains("addr:city") ? platform::fields::textForm(tags["addr:city"]) : pc.area;
    AddressSuggestion suggestion;
    suggestion.kind = QStringLiteral("house");
    suggestion.title = firstLine;
    suggestion.subtitle = pc.postcode;
    suggestion.place.address = joined({firstLine, city, pc.postcode}, QStringLiteral(", "));
    suggestion.place.lat = point["lat"].get<double>();
    suggestion.place.lng = point["lon"].get<double>();
    return suggestion;
}

// The house number a title starts with, without its leading zeros; empty when it starts otherwise.
QStringView leadingNumber(const QString& title) {
    // isDigit also accepts the digits of other scripts, so the code is limited to ASCII;
    // titleBefore relies on that when it compares digits as text.
    qsizetype end = 0;
    while (end < title.size() && title[end].isDigit() && title[end].unicode() < 128)
        ++end;
    qsizetype start = 0;
    // Stops before the last digit, so "007" gives "7" and "000" gives "0" rather than nothing. The
    // result is a view into the title, which must outlive it.
    while (start + 1 < end && title[start] == u'0')
        ++start;
    return QStringView(title).mid(start, end - start);
}

} // namespace setup_finder_parts
} // namespace

SetupAddressFinder::SetupAddressFinder(ControlApi& api, platform::ClockTimers* timers)
    : AddressFinder(timers)
    , _api(api) {}

// Five digits, optionally with a hyphen and four more: "12345" and "12345-6789" match, "123456"
// and "12345 6789" do not. White space around it has to be trimmed first, as search does.
const QRegularExpression& SetupAddressFinder::usZipCode() {
    static const QRegularExpression pattern(QStringLiteral("^\\d{5}(?:-\\d{4})?$"));
    return pattern;
}

// The common form for comparing postcodes: "yo1 7hh" and "YO1 7HH" both become "YO17HH".
// overpassHouse compares tags in this form, and the query is built from it.
QString SetupAddressFinder::compactPostcode(const QString& postcode) {
    QString compact;
    for (const QChar c : postcode) {
        if (!c.isSpace())
            compact.push_back(c);
    }
    return compact.toUpper();
}

// Characters go into the pattern unescaped, so the caller must pass letters, digits and hyphens
// only; placesNear checks this first. "YO17HH" becomes Y[ ]*O[ ]*1[ ]*7[ ]*H[ ]*H, which finds the
// tag with or without its space, and the i flag ignores case.
QString SetupAddressFinder::postcodeQuery(const QString& compact) {
    QStringList characters;
    for (const QChar c : compact)
        characters.push_back(QString(c));
    // The server is told to give up after 15 seconds, before the 20 seconds of overpassTimeout run
    // out on this side.
    return QStringLiteral("[out:json][timeout:15];nwr[\"addr:postcode\"~\"^") +
           characters.join(QStringLiteral("[ ]*")) + QStringLiteral("$\",i];out center;");
}

bool SetupAddressFinder::titleBefore(const QString& a, const QString& b) {
    const QStringView first = setup_finder_parts::leadingNumber(a);
    const QStringView second = setup_finder_parts::leadingNumber(b);
    // Numbers without leading zeros order by length and then by text, so 9 comes before 10 and 12
    // before 18 with no conversion that could overflow. Equal numbers, as in "2A" and "2B", fall
    // through to the whole titles. A title without a number starts with a character that lies
    // before or after all ASCII digits, so the mixed order stays consistent.
    if (!first.isEmpty() && !second.isEmpty() && first != second) {
        if (first.size() != second.size())
            return first.size() < second.size();
        return first < second;
    }
    return a < b;
}

std::optional<std::vector<AddressSuggestion>> SetupAddressFinder::cloudSuggestions(const Json& answer,
                                                                                   const PostcodeCentre& pc) {
    // No value sends placesNear on to Overpass; an empty list does not, it is the final answer.
    // "enabled" must be the boolean true, so 1 or "true" count as not enabled.
    if (!answer.is_object() || answer.value("enabled", Json()) != Json(true))
        return std::nullopt;
    const Json& addresses = platform::fields::member(answer, "addresses");
    // An enabled lookup without a list is a failure, not a reason to try the other source.
    if (!addresses.is_array())
        throw platform::UserError(setup_finder_parts::lookupUnavailable());
    std::vector<AddressSuggestion> out;
    for (const Json& element : addresses) {
        if (!element.is_object())
            continue;
        const std::optional<double> lat = setup_finder_parts::optionalNumber(element, "lat");
        const std::optional<double> lng = setup_finder_parts::optionalNumber(element, "lng");
        AddressSuggestion house;
        house.kind = QStringLiteral("house");
        house.title = platform::fields::textForm(platform::fields::member(element, "address"));
        // Each coordinate falls back to the postcode's centre on its own. If either was missing
        // the pin is only approximate, so the subtitle asks the user to check it.
        house.place = {house.title, lat.value_or(pc.lat), lng.value_or(pc.lng)};
        house.subtitle = lat && lng ? pc.postcode : QStringLiteral("Check the map pin on your door");
        out.push_back(std::move(house));
    }
    return out;
}

std::vector<AddressSuggestion> SetupAddressFinder::overpassSuggestions(const Json& answer,
                                                                       const QString& compact,
                                                                       const PostcodeCentre& pc) {
    std::vector<AddressSuggestion> out;
    const Json& elements = platform::fields::member(answer, "elements");
    // Without a list there are simply no houses, unlike in cloudSuggestions, where that is a
    // failure.
    if (!elements.is_array())
        return out;
    QSet<QString> seen;
    for (const Json& element : elements) {
        std::optional<AddressSuggestion> house = setup_finder_parts::overpassHouse(element, compact, pc);
        if (!house)
            continue;
        // A house can be mapped more than once, say as a building and as an entrance. Addresses
        // that differ only in case count as the same, and the first one met is kept.
        const QString key = house->place.address.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back(std::move(*house));
    }
    // Equal titles can belong to different addresses; the stable sort keeps those in the order of
    // the answer.
    std::stable_sort(out.begin(), out.end(), [](const AddressSuggestion& a, const AddressSuggestion& b) {
        return titleBefore(a.title, b.title);
    });
    return out;
}

QCoro::Task<std::vector<AddressSuggestion>> SetupAddressFinder::search(QString text) {
    const QString typed = platform::fields::trimmed(text);
    // Trimming serves the ZIP test; the base finder gets the text exactly as typed.
    if (!usZipCode().match(typed).hasMatch()) {
        auto plain = AddressFinder::search(text);
        std::vector<AddressSuggestion> hits = co_await std::move(plain);
        co_return hits;
    }
    auto found = findPostcode(typed);
    const std::optional<PostcodeCentre> centre = co_await std::move(found);
    // An unknown ZIP code is an empty list, not an error.
    if (!centre)
        co_return std::vector<AddressSuggestion>{};
    auto near = placesNear(*centre);
    std::vector<AddressSuggestion> houses = co_await std::move(near);
    co_return houses;
}

// The centre is taken by value because the coroutine still reads it after suspending, when a
// caller's object might be gone.
QCoro::Task<std::vector<AddressSuggestion>> SetupAddressFinder::placesNear(PostcodeCentre pc) {
    const QString compact = compactPostcode(pc.postcode);
    if (ukPostcode().match(pc.postcode).hasMatch()) {
        auto asked = cloudLookup(pc.postcode);
        const std::optional<Json> answer = co_await std::move(asked);
        // Two cases go on to Overpass: a 404, which leaves answer empty, and an answer that is not
        // enabled. Any other failure is thrown and ends the lookup here.
        if (answer) {
            if (std::optional<std::vector<AddressSuggestion>> known = cloudSuggestions(*answer, pc))
                co_return std::move(*known);
        }
    }
    // Keeps quotes and pattern characters out of the query text. A postcode that does not fit
    // gives an empty list without a request; "YO17HH" passes with six characters.
    static const QRegularExpression overpassSafe(QStringLiteral("^[A-Z0-9-]{3,12}$"));
    if (!overpassSafe.match(compact).hasMatch())
        co_return std::vector<AddressSuggestion>{};
    auto asked = overpassAnswer(compact);
    const Json answer = co_await std::move(asked);
    co_return overpassSuggestions(answer, compact, pc);
}

QCoro::Task<std::optional<Json>> SetupAddressFinder::cloudLookup(QString postcode) {
    RequestOptions options;
    options.query = QMap<QString, QString>{{QStringLiteral("postcode"), postcode}};
    try {
        auto sent = _api.send("GET", QStringLiteral("/api/lookup/business-addresses"), std::move(options));
        Json answer = co_await std::move(sent);
        co_return std::optional<Json>(std::move(answer));
    } catch (const ApiException& error) {
        // A 404 is read as "no such lookup" and becomes an empty result, which lets placesNear
        // carry on; other statuses reach the caller.
        if (error.status() != 404)
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<Json> SetupAddressFinder::overpassAnswer(QString compact) {
    platform::http::ClientRequest request;
    // The query is full of quotes, brackets and semicolons, so it is percent-encoded to travel as
    // the single value of "data".
    request.url = harlune::ui::geoEndpoint(harlune::ui::geoServices().overpass, "/api/interpreter",
                                           "data=" + QUrl::toPercentEncoding(postcodeQuery(compact)));
    request.timeout = overpassTimeout;
    request.maxBodyBytes = maxOverpassBytes;
    auto sent = client.send(std::move(request));
    const platform::http::ClientResponse response = co_await std::move(sent);
    if (response.status != 200)
        throw platform::UserError(setup_finder_parts::lookupUnavailable());
    std::optional<Json> answer = platform::parseJson(response.body);
    // Unreadable JSON and JSON that is not an object fail alike, so overpassSuggestions gets an
    // object from here.
    if (!answer || !answer->is_object())
        throw platform::UserError(setup_finder_parts::lookupUnavailable());
    co_return std::move(*answer);
}

} // namespace brenvik
