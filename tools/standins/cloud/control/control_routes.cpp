// The "/_standin/..." routes tests drive the stand-in with. Each takes and gives JSON objects; a bad
// request gets 400 in the cloud's error form with the reason.

#include "tools/standins/cloud/control/standin_gate.h"

#include <exception>
#include <functional>
#include <limits>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// A control request that cannot be carried out, and the answer that says why.
class ControlRefusal : public std::exception {
public:
    // _text is built from the member _message, the parameter having been moved from by then. This
    // relies on _message being declared before _text, as members are initialised in declaration
    // order. Keeping the text as a member gives what() a pointer that stays valid as long as the
    // exception does.
    ControlRefusal(int status, QString code, QString message)
        : _status(status)
        , _code(std::move(code))
        , _message(std::move(message))
        , _text(_message.toStdString()) {}
    const char* what() const noexcept override { return _text.c_str(); }
    Response answer() const { return standinError(_status, _code, _message); }

private:
    int _status = 400;
    QString _code;
    QString _message;
    std::string _text;
};

// Never returns, so code after a failed check can use the value it checked without another branch.
[[noreturn]] void refuseControl(const QString& message) {
    throw ControlRefusal(400, QStringLiteral("bad_request"), message);
}

// A blank body reads as {}, so a route whose members are all optional can be called without one,
// and other routes name the member they lack instead of complaining about the JSON. An array or a
// bare value is refused.
Json controlBody(const Request& request) {
    if (request.body().trimmed().isEmpty())
        return Json::object();
    std::optional<Json> body = platform::parseJson(request.body());
    if (!body || !body->is_object())
        refuseControl(QStringLiteral("The body must be a JSON object."));
    return std::move(*body);
}

// Null is treated like an absent member: refused when required, otherwise an empty text.
// `required` does not rule out "" itself, and with it false the caller cannot tell "" from absent.
QString controlText(const Json& body, const char* key, bool required = true) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        if (required)
            refuseControl(QStringLiteral("\"%1\" is required.").arg(QLatin1StringView(key)));
        return {};
    }
    if (!it->is_string())
        refuseControl(QStringLiteral("\"%1\" must be a text.").arg(QLatin1StringView(key)));
    return QString::fromStdString(it->get<std::string>());
}

// A whole number in [least, most], or nullopt when absent.
std::optional<qint64> controlNumber(const Json& body, const char* key, qint64 least, qint64 most) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    // The integer test comes first because get<qint64>() would convert a fraction rather than
    // fail: 1.5 would pass as 1. Both ends of the range are allowed.
    if (!it->is_number_integer() || it->get<qint64>() < least || it->get<qint64>() > most)
        refuseControl(QStringLiteral("\"%1\" must be a whole number from %2 to %3.")
                          .arg(QLatin1StringView(key))
                          .arg(least)
                          .arg(most));
    return it->get<qint64>();
}

// The purchase a sign-in hands out: an object, or null for none.
Json controlPurchase(const Json& body) {
    const auto it = body.find("purchase");
    // A null Json is how the target is told that there is no purchase, so absent and null mean the
    // same here.
    if (it == body.end() || it->is_null())
        return Json();
    if (!it->is_object())
        refuseControl(QStringLiteral("\"purchase\" must be an object."));
    return *it;
}

// Being [[noreturn]], it lets the routes dereference the target's optional right after the check
// that calls it.
[[noreturn]] void noSuchAccount(const QString& account) {
    throw ControlRefusal(404, QStringLiteral("not_found"), QStringLiteral("No account \"%1\".").arg(account));
}

// Uses the same keys the POST route reads, so an answer of the GET route can be sent back as a
// body.
Json lifetimesJson(const Lifetimes& lifetimes) {
    return Json{{"access", lifetimes.access},
                {"refresh", lifetimes.refresh},
                {"link", lifetimes.link},
                {"ticket", lifetimes.ticket}};
}

// The control routes do their work at once; this turns one into a route handler.
platform::http::Handler controlRoute(std::function<Json(const Request&)> work) {
    // The request is taken by value so that it lives in the coroutine's own frame. `work` is held
    // by the lambda instead; the body has no co_await, so it runs through without suspending while
    // the lambda is there. Adding one would require the handler to outlive the suspended
    // coroutine.
    return [work = std::move(work)](Request request) -> QCoro::Task<Response> {
        try {
            co_return Response::json(work(request));
        } catch (const ControlRefusal& refusal) {
            co_return refusal.answer();
        } catch (const std::exception& error) {
            // Reached by errors thrown below the routes, such as seed() rejecting a fixture; the
            // exception's text becomes the message of the answer.
            co_return standinError(400, QStringLiteral("bad_request"), QString::fromUtf8(error.what()));
        }
    };
}

const Json kDone = Json{{"ok", true}};

} // namespace

// Registers nothing unless the control option is set, not even the catch-all at the end. The
// handlers capture references to the target, the log and the fault table, so those objects must
// outlive the router's use of the handlers.
void StandinGate::addControlRoutes(platform::http::Router& router) {
    if (!_options.control)
        return;
    ControlTarget& target = _target;
    // 366 days, or 31,622,400 seconds: the upper limit for one lifetime. A single clock step may
    // be ten times that.
    constexpr qint64 kYearSeconds = 366LL * 24 * 3600;

    router.post("/_standin/seed", controlRoute([&target](const Request& request) {
                    const Json body = controlBody(request);
                    // Both members are checked for type before anything is changed, so {"reset":
                    // true, "fixture": 5} is refused with the state intact. Unlike in the helpers
                    // above, an explicit null is refused here too.
                    const auto reset = body.find("reset");
                    if (reset != body.end() && !reset->is_boolean())
                        refuseControl(QStringLiteral("\"reset\" must be true or false."));
                    const auto fixture = body.find("fixture");
                    if (fixture != body.end() && !fixture->is_object())
                        refuseControl(QStringLiteral("\"fixture\" must be an object."));
                    // The reset goes first so that sending both members replaces the state with
                    // the fixture; the other way round the fixture would be wiped at once. What
                    // seed() itself rejects is found only after the reset has been done.
                    if (reset != body.end() && reset->get<bool>())
                        target.reset();
                    if (fixture != body.end())
                        target.seed(*fixture);
                    return kDone;
                }));

    router.get("/_standin/clock", controlRoute([&target](const Request&) {
                   return Json{{"now", target.nowMs()}};
               }));
    router.post("/_standin/clock", controlRoute([&target](const Request& request) {
                    const Json body = controlBody(request);
                    // Seconds go in, while "now" comes out in milliseconds. The lower limit of 0
                    // means that this route cannot turn the clock back.
                    const std::optional<qint64> advance =
                        controlNumber(body, "advance", 0, 10 * kYearSeconds);
                    if (!advance)
                        refuseControl(QStringLiteral("\"advance\" is required."));
                    target.advanceClock(*advance);
                    // Read after the step, so the test gets the new time without a second request.
                    return Json{{"now", target.nowMs()}};
                }));

    router.get("/_standin/lifetimes",
               controlRoute([&target](const Request&) { return lifetimesJson(target.lifetimes()); }));
    router.post(
        "/_standin/lifetimes", controlRoute([&target](const Request& request) {
            const Json body = controlBody(request);
            // Starts from the current values so that an absent member keeps its own: {"access": 5}
            // on the defaults gives access 5, refresh 2,592,000, link 900 and ticket 60. All four
            // are read before setLifetimes(), so one bad number changes none of them.
            Lifetimes lifetimes = target.lifetimes();
            lifetimes.access = controlNumber(body, "access", 1, kYearSeconds).value_or(lifetimes.access);
            lifetimes.refresh = controlNumber(body, "refresh", 1, kYearSeconds).value_or(lifetimes.refresh);
            lifetimes.link = controlNumber(body, "link", 1, kYearSeconds).value_or(lifetimes.link);
            lifetimes.ticket = controlNumber(body, "ticket", 1, kYearSeconds).value_or(lifetimes.ticket);
            target.setLifetimes(lifetimes);
            return lifetimesJson(target.lifetimes());
        }));

    router.post("/_standin/revoke", controlRoute([&target](const Request& request) {
                    const Json body = controlBody(request);
                    const QString account = controlText(body, "account", false);
                    const QString token = controlText(body, "token", false);
                    // The two are equal when both are empty or both are given, so this one
                    // comparison refuses both cases and leaves exactly one to act on.
                    if (account.isEmpty() == token.isEmpty())
                        refuseControl(QStringLiteral("Give either \"account\" or \"token\"."));
                    if (!token.isEmpty()) {
                        if (!target.revokeToken(token))
                            throw ControlRefusal(404, QStringLiteral("not_found"),
                                                 QStringLiteral("No live token has that value."));
                        return Json{{"revoked", 1}};
                    }
                    const std::optional<int> revoked = target.revokeAccount(account);
                    // nullopt and 0 differ: an unknown account gets 404, while a known account
                    // with no live tokens gets {"revoked": 0}.
                    if (!revoked)
                        noSuchAccount(account);
                    return Json{{"revoked", *revoked}};
                }));

    router.post("/_standin/login-link", controlRoute([&target](const Request& request) {
                    const Json body = controlBody(request);
                    const QString account = controlText(body, "account");
                    // The token is answered directly because the test has to present it itself, as
                    // if it had followed the e-mailed link.
                    const std::optional<QString> token =
                        target.issueLoginLink(account, controlPurchase(body));
                    if (!token)
                        noSuchAccount(account);
                    return Json{{"token", token->toStdString()}};
                }));

    router.post("/_standin/browser-sign-in", controlRoute([&target](const Request& request) {
                    const Json body = controlBody(request);
                    const QString account = controlText(body, "account");
                    const QString route = controlText(body, "route");
                    // The starting value already stands for "link", so the chain below only has to
                    // let that name through and refuse unknown ones. A new BrowserRoute needs a
                    // branch here and its name in the message.
                    BrowserRoute chosen = BrowserRoute::loginLink;
                    if (route == u"business")
                        chosen = BrowserRoute::business;
                    else if (route == u"oauth")
                        chosen = BrowserRoute::oauth;
                    else if (route != u"link")
                        refuseControl(
                            QStringLiteral("\"route\" must be \"link\", \"business\" or \"oauth\"."));
                    // Nothing is handed back to the test but "ok": the sign-in waits in the target
                    // until the next matching request without a token picks it up.
                    if (!target.pendBrowserSignIn(account, chosen, controlPurchase(body)))
                        noSuchAccount(account);
                    return kDone;
                }));

    router.post("/_standin/oauth-code", controlRoute([&target](const Request& request) {
                    const Json body = controlBody(request);
                    const QString account = controlText(body, "account");
                    // The verifier is given when the code is issued because the target holds the
                    // later completion to it; the test must use the same one in both places.
                    const QString verifier = controlText(body, "verifier");
                    const std::optional<QString> code = target.issueOAuthCode(account, verifier);
                    if (!code)
                        noSuchAccount(account);
                    return Json{{"code", code->toStdString()}};
                }));

    router.post("/_standin/phone-challenge", controlRoute([&target](const Request& request) {
                    const QString account = controlText(controlBody(request), "account");
                    // The answer carries both halves, the challenge token and the code, so a test
                    // can complete the sign-in from this one call.
                    const std::optional<PhoneChallenge> challenge = target.issuePhoneChallenge(account);
                    if (!challenge)
                        noSuchAccount(account);
                    return Json{{"challenge_token", challenge->challengeToken.toStdString()},
                                {"code", challenge->code.toStdString()}};
                }));

    router.post("/_standin/device-credential", controlRoute([&target](const Request& request) {
                    const QString account = controlText(controlBody(request), "account");
                    const std::optional<DeviceCredential> credential = target.issueDeviceCredential(account);
                    if (!credential)
                        noSuchAccount(account);
                    // "session_id" is the credential's id, the value a sign-out revokes, and not a
                    // separate session.
                    return Json{{"session_id", credential->id.toStdString()},
                                {"refresh_token", credential->refreshToken.toStdString()}};
                }));

    RequestLog& log = _log;
    router.get("/_standin/requests", controlRoute([&log](const Request&) { return log.toJson(); }));
    // Lets a test drop what earlier steps logged, so that its next read shows only what came
    // after.
    router.add("DELETE", "/_standin/requests", controlRoute([&log](const Request&) {
                   log.clear();
                   return kDone;
               }));

    FaultTable& faults = _faults;
    router.get("/_standin/faults", controlRoute([&faults](const Request&) {
                   return Json{{"faults", faults.toJson()}};
               }));
    router.post("/_standin/faults", controlRoute([&faults](const Request& request) {
                    const Json body = controlBody(request);
                    Fault fault;
                    // Upper-cased so that "post" and "POST" give the same fault. An absent or
                    // empty method becomes "*".
                    fault.method = controlText(body, "method", false).toUpper().toLatin1();
                    if (fault.method.isEmpty())
                        fault.method = "*";
                    fault.pattern = controlText(body, "path");
                    // Apart from a path starting with "/", only a bare "*" is accepted, so
                    // "api/auth" is refused at once instead of being kept as a pattern without its
                    // slash.
                    if (!fault.pattern.startsWith(u'/') && fault.pattern != u"*")
                        refuseControl(QStringLiteral("\"path\" must start with \"/\"."));
                    // The message repeats the names by hand, so a kind added to
                    // faultKindFromName() has to be added there as well.
                    const std::optional<FaultKind> kind = faultKindFromName(controlText(body, "kind"));
                    if (!kind)
                        refuseControl(QStringLiteral(
                            "\"kind\" must be \"delay\", \"hang\", \"reset\", \"html502\" or \"answer\"."));
                    fault.kind = *kind;
                    // The range check keeps the narrowing to int lossless. The status is read for
                    // every kind, so a value out of range is refused even where the kind makes no
                    // use of it.
                    fault.status = int(controlNumber(body, "status", 200, 599).value_or(200));
                    fault.body = controlText(body, "body", false).toUtf8();
                    const QString contentType = controlText(body, "contentType", false);
                    // Assigned only when given, so that Fault's own default stays otherwise.
                    if (!contentType.isEmpty())
                        fault.contentType = contentType.toUtf8();
                    // At most 600,000 ms, which is ten minutes. An absent "ms" becomes 0, and the
                    // next check refuses that for a delay, just as it does an explicit 0.
                    fault.delayMs = int(controlNumber(body, "ms", 0, 600'000).value_or(0));
                    if (fault.kind == FaultKind::delay && fault.delayMs == 0)
                        refuseControl(QStringLiteral("A delay needs \"ms\"."));
                    // The limit is the largest int, so the cast below cannot overflow. Without
                    // "count", `remaining` keeps the default that Fault gives it.
                    if (const std::optional<qint64> count =
                            controlNumber(body, "count", 1, std::numeric_limits<int>::max()))
                        fault.remaining = int(*count);
                    return Json{{"id", faults.add(std::move(fault))}};
                }));
    // Clears the whole table; the id answered by the POST route is not taken here.
    router.add("DELETE", "/_standin/faults", controlRoute([&faults](const Request&) {
                   faults.clear();
                   return kDone;
               }));

    // Answers control paths that have no route of their own, naming the method as well, since a
    // known path with the wrong method is an easy slip. It bypasses controlRoute() because that
    // wraps its result as a JSON success, while this is an error response.
    router.any("/_standin/{rest...}", [](Request request) -> QCoro::Task<Response> {
        co_return standinError(404, QStringLiteral("not_found"),
                               QStringLiteral("No control route %1 %2.")
                                   .arg(QString::fromLatin1(request.method()), request.path()));
    });
}

} // namespace cloud_standin
