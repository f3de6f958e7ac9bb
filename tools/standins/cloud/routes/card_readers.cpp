// Pairing and forgetting a business's card readers. The card provider's readers are hardware this stand-in
// has none of: a pairing code of three words pairs a reader that is not online yet, and in test mode the
// code "simulated-wpe" pairs the provider's simulated reader, which is online at once and takes a pretend
// card. Pairings live as long as the process and are laid over the hub's listed readers, so the list
// answers what pairing and forgetting did.

#include "tools/standins/cloud/routes/card_readers.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace reader_pairing {

using platform::http::Request;
using platform::http::Response;

constexpr qsizetype kLongestReaderLabel = 100;
constexpr char kSimulatedCode[] = "simulated-wpe";
constexpr char kSimulatedType[] = "simulated_wisepos_e";

struct Pairings {
    std::vector<Json> paired{};
    QSet<QString> forgotten{};
    qint64 next = 1;
};

QHash<QString, Pairings>& allPairings() {
    static QHash<QString, Pairings> pairings;
    return pairings;
}

// A listed reader's id as text, whatever its JSON type (a laid answer may hold numbers).
QString readerIdOf(const Json& reader) {
    if (!reader.is_object() || !reader.contains("id"))
        return {};
    const Json& id = reader["id"];
    return id.is_string() ? platform::toQString(id.get<std::string>()) : platform::toQString(id.dump());
}

const Json* listedReader(const Json& answer, const QString& id) {
    const auto readers = answer.find("readers");
    if (readers == answer.end() || !readers->is_array())
        return nullptr;
    for (const Json& reader : *readers) {
        if (readerIdOf(reader) == id)
            return &reader;
    }
    return nullptr;
}

// A provider's pairing code: three lower-case words joined by hyphens ("apple-river-stone").
bool isPairingCode(const QString& code) {
    static const QRegularExpression words(QStringLiteral("^[a-z]+-[a-z]+-[a-z]+$"));
    return words.match(code).hasMatch();
}

CloudError wrongCode() {
    return CloudError(
        400, QStringLiteral("invalid_code"),
        QStringLiteral("That pairing code isn’t right. Check the code on the reader and try again."),
        Json{{"field", "code"}});
}

// POST {"code", "label"}: the new reader {"id", "label", "online", "device_type"}.
Response pairReader(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const QString business = member.business().id;
    const Json answer = hubCardReaders(business);
    if (answer.value("enabled", Json()) != Json(true))
        throw CloudError(409, QStringLiteral("card_readers_off"),
                         QStringLiteral("Card readers aren’t switched on for this business."));
    const Json body = bodyObject(request);
    const QString code = requiredText(body, "code");
    const QString label = optionalText(body, "label").value_or(QString()).trimmed();
    if (label.isEmpty())
        throw badRequest(QStringLiteral("Give the reader a name."), "label");
    if (label.size() > kLongestReaderLabel)
        throw badRequest(QStringLiteral("A reader’s name can have at most 100 characters."), "label");
    const bool simulated = code == QLatin1String(kSimulatedCode);
    if (simulated ? answer.value("test", Json()) != Json(true) : !isPairingCode(code))
        throw wrongCode();
    Pairings& pairings = allPairings()[business];
    const QString id = (simulated ? QStringLiteral("tmr_sim_") : QStringLiteral("tmr_new_")) +
                       QString::number(pairings.next++);
    Json reader{{"id", platform::toStdString(id)},
                {"label", platform::toStdString(label)},
                {"online", simulated},
                {"device_type", simulated ? kSimulatedType : "bbpos_wisepos_e"}};
    pairings.paired.push_back(reader);
    return Response::json(reader);
}

// DELETE "/{id}" (decoded by the router): {"ok": true}; 404 for a reader the business does not list.
Response forgetReader(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const QString business = member.business().id;
    const QString id = request.param(QStringLiteral("id"));
    if (!listedReader(hubCardReaders(business), id))
        throw notFound();
    Pairings& pairings = allPairings()[business];
    const auto paired = std::find_if(pairings.paired.begin(), pairings.paired.end(),
                                     [&](const Json& reader) { return readerIdOf(reader) == id; });
    if (paired != pairings.paired.end())
        pairings.paired.erase(paired);
    else
        pairings.forgotten.insert(id);
    return Response::json(Json{{"ok", true}});
}

} // namespace reader_pairing
} // namespace

Json withPairedReaders(const QString& business, Json answer) {
    const auto found = reader_pairing::allPairings().constFind(business);
    if (found == reader_pairing::allPairings().constEnd() || !answer.is_object() ||
        !answer.contains("readers") || !answer["readers"].is_array())
        return answer;
    Json readers = Json::array();
    for (const Json& reader : answer["readers"]) {
        if (!found->forgotten.contains(reader_pairing::readerIdOf(reader)))
            readers.push_back(reader);
    }
    for (const Json& reader : found->paired)
        readers.push_back(reader);
    answer["readers"] = std::move(readers);
    return answer;
}

void addCardReaderRoutes(CloudRoutes& routes, CloudState& state) {
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/card-readers", reader_pairing::pairReader);
    addStateRoute(routes, state, "DELETE", "/api/t/{tenant}/card-readers/{id}", reader_pairing::forgetReader);
}

} // namespace cloud_standin
