// The control routes of the remote link's switches: step-ups, drops, silence and garbage, per tenant or
// for every tenant. JSON in, JSON out; a bad request gets 400 in the cloud's error form.

#include "tools/standins/cloud/rpc/rpc_control.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/rpc/rpc_switches.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// Carries the sentence for a bad request out of the readers below; switchRoute turns it into the
// 400 answer.
class SwitchRefusal : public std::runtime_error {
public:
    explicit SwitchRefusal(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

Json switchBody(const Request& request) {
    // A blank body counts as an empty object, so routes whose keys are all optional can be posted
    // without one. Any other body must parse to an object; a list or a bare number is refused.
    if (request.body().trimmed().isEmpty())
        return Json::object();
    std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object())
        throw SwitchRefusal(QStringLiteral("The body must be a JSON object."));
    return std::move(*body);
}

// Missing and null both give none, but "" comes back as an empty text, so a caller that needs a
// value has to check for that too.
std::optional<QString> switchText(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw SwitchRefusal(QStringLiteral("\"%1\" must be a text.").arg(QLatin1StringView(key)));
    return platform::toQString(it->get<std::string>());
}

std::optional<int> switchCount(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    // The range is checked in 64 bits before narrowing to int, so 3000000000 is refused instead of
    // wrapping. 0, negatives and 2.0 are refused as well.
    if (!it->is_number_integer() || it->get<qint64>() < 1 ||
        it->get<qint64>() > std::numeric_limits<int>::max())
        throw SwitchRefusal(
            QStringLiteral("\"%1\" must be a whole number from 1.").arg(QLatin1StringView(key)));
    return int(it->get<qint64>());
}

std::optional<bool> switchFlag(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    // Nothing is converted: 1 and "true" are refused like any other non-boolean.
    if (!it->is_boolean())
        throw SwitchRefusal(QStringLiteral("\"%1\" must be true or false.").arg(QLatin1StringView(key)));
    return it->get<bool>();
}

// Wraps a route's plain function into a handler that owns it. Any std::exception becomes a 400,
// not only a SwitchRefusal, so the work can simply throw.
platform::http::Handler switchRoute(std::function<Json(const Request&)> work) {
    return [work = std::move(work)](Request request) -> QCoro::Task<Response> {
        try {
            co_return Response::json(work(request));
        } catch (const std::exception& error) {
            co_return standinError(400, QStringLiteral("bad_request"), QString::fromUtf8(error.what()));
        }
    };
}

} // namespace

void addRpcControlRoutes(platform::http::Router& router, RpcSwitches& switches) {
    // The routes copy this pointer, not the switches, so the object must live as long as the
    // router can call them.
    RpcSwitches* s = &switches;
    router.get("/_standin/rpc", switchRoute([s](const Request&) { return s->toJson(); }));
    router.add("DELETE", "/_standin/rpc", switchRoute([s](const Request&) {
                   s->clear();
                   return Json{{"ok", true}};
               }));
    router.post("/_standin/rpc/step-up", switchRoute([s](const Request& request) {
                    const Json body = switchBody(request);
                    StepUpSwitch stepUp;
                    stepUp.method = switchText(body, "method").value_or(QString());
                    // A missing, null or empty method all end here, before anything is added.
                    if (stepUp.method.isEmpty())
                        throw SwitchRefusal(QStringLiteral("\"method\" is required."));
                    stepUp.area = switchText(body, "area").value_or(QString());
                    stepUp.tenant = switchText(body, "tenant").value_or(QString());
                    // Without "count" this stays empty, which sets no limit by number.
                    stepUp.remaining = switchCount(body, "count");
                    return Json{{"id", s->addStepUp(std::move(stepUp))}};
                }));
    router.post("/_standin/rpc/step-up/done", switchRoute([s](const Request& request) {
                    const Json body = switchBody(request);
                    // The area is passed on as an optional, so "no area given" stays distinct from
                    // an empty one, while a missing tenant becomes the empty text.
                    const int done = s->stepUpDone(switchText(body, "tenant").value_or(QString()),
                                                   switchText(body, "area"));
                    return Json{{"done", done}};
                }));
    router.post("/_standin/rpc/link", switchRoute([s](const Request& request) {
                    const Json body = switchBody(request);
                    const QString tenant = switchText(body, "tenant").value_or(QString());
                    // Starts from the tenant's present settings, so a request changes only the
                    // keys it sends.
                    LinkSwitch link = s->ownLink(tenant);
                    // Null and missing differ here: after {"dropAfter": 5}, a body of {"silent":
                    // true} keeps the 5, but {"dropAfter": null} removes it. For the two flags
                    // below, null leaves the old value.
                    if (body.contains("dropAfter"))
                        link.dropAfter = switchCount(body, "dropAfter");
                    link.silent = switchFlag(body, "silent").value_or(link.silent);
                    link.garbage = switchFlag(body, "garbage").value_or(link.garbage);
                    // Stored only once every key has been read, so a wrong "garbage" leaves the
                    // link as it was, even if "silent" was fine.
                    s->setLink(tenant, link);
                    return link.toJson();
                }));
}

} // namespace cloud_standin
