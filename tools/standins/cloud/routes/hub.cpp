// What the business hub reads of a business beyond its engine: the card readers for payments in person. Each
// business starts from its seeded answer; the control route lays members over it for as long as the process
// runs. It also turns the business's stamp cards on, which the rewards routes answer.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/card_readers.h"
#include "tools/standins/cloud/routes/rewards.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QHash>

#include <optional>

namespace cloud_standin {

namespace {
// Named apart: the stand-in's files share translation units.
namespace hub_routes {

using platform::http::Request;
using platform::http::Response;

struct HubLaid {
    std::optional<Json> cardReaders{};
};

QHash<QString, HubLaid>& hubLaid() {
    static QHash<QString, HubLaid> laid;
    return laid;
}

Json reader(const char* id, const char* label, bool online, const char* type) {
    return Json{{"id", id}, {"label", label}, {"online", online}, {"device_type", type}};
}

// The bakery takes cards with three readers, one of them online; every other business has none yet.
Json seededCardReaders(const QString& business) {
    Json readers = Json::array();
    const bool bakery = business == u"biz_bakery";
    if (bakery) {
        readers.push_back(reader("tmr_counter", "Counter", true, "bbpos_wisepos_e"));
        readers.push_back(reader("tmr_patio", "Patio", false, "stripe_m2"));
        readers.push_back(reader("tmr_spare", "", false, "stripe_m2"));
    }
    return Json{{"enabled", bakery},
                {"available", true},
                {"test", true},
                {"android_tap_to_pay_enabled", bakery},
                {"ios_tap_to_pay_enabled", false},
                {"readers", std::move(readers)}};
}

// The seeded answer with the laid members in place of its own, so that every answer keeps its contract, and
// the readers paired and forgotten since.
Json cardReadersOf(const QString& business) {
    Json answer = seededCardReaders(business);
    if (const std::optional<Json> laid = hubLaid().value(business).cardReaders) {
        for (const auto& [key, value] : laid->items())
            answer[key] = value;
    }
    return withPairedReaders(business, std::move(answer));
}

Response cardReaders(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(cardReadersOf(member.business().id));
}

// POST "/_standin/hub" {"business", "cardReaders"? (an object whose members replace the seeded ones; null
// brings the seeded answer back), "stampCards"? (a boolean; null brings false back: whether rewards scanning
// is on, as the rewards' stamp cards answer it)}.
Response controlHub(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    HubLaid laid = hubLaid().value(business.id);
    if (body.contains("cardReaders")) {
        const Json& answer = body["cardReaders"];
        if (!answer.is_null() && !answer.is_object())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"cardReaders\" must be an object or null."));
        laid.cardReaders = answer.is_object() ? std::optional<Json>(answer) : std::nullopt;
    }
    if (body.contains("stampCards")) {
        const Json& on = body["stampCards"];
        if (!on.is_null() && !on.is_boolean())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"stampCards\" must be a boolean or null."));
        layRewardsEnabled(business.id, on.is_boolean() ? std::optional<bool>(on.get<bool>()) : std::nullopt);
    }
    hubLaid().insert(business.id, laid);
    return Response::json(Json{{"business", platform::toStdString(business.id)},
                               {"cardReaders", cardReadersOf(business.id)},
                               {"stampCards", rewardsEnabled(business.id)}});
}

QCoro::Task<Response> controlHubRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlHub(*state, request); };
    co_return controlAnswer(work);
}

} // namespace hub_routes
} // namespace

Json hubCardReaders(const QString& business) {
    using namespace hub_routes;
    return cardReadersOf(business);
}

void addHubRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace hub_routes;
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/card-readers", cardReaders);
}

void addHubControlRoute(platform::http::Router& router, CloudState& state) {
    using namespace hub_routes;
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/hub"),
                [s](Request request) { return controlHubRoute(s, std::move(request)); });
}

} // namespace cloud_standin
