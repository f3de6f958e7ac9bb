// The driver's proofs at the door ("/api/t/{tenant}/driver/proof"): the arrival, the customer's code,
// contact attempts, a contactless finish, a hand-over without the code and the evidence photos sent later.
// Each body is checked as the cloud checks it; every accepted proof is kept for tests
// ("/_standin/driver/proofs"), a test may lay an order's code ("/_standin/driver/codes"), leave an order
// unpaid ("/_standin/driver/unpaid") and make the next uploads fail ("/_standin/driver/proofs/fail") to see a
// client try again. Process-wide, as the stand-in serves one set of businesses.

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "platform/json/json_fields.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/outbox.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/delivery_evidence.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <vector>

namespace cloud_standin {

namespace {
namespace handover_routes {

using platform::http::Request;
using platform::http::Response;
namespace fields = platform::fields;

// A photo is at most 3 MB; its base64 and the JSON around it fit in this.
constexpr qint64 kProofMostBytes = 6 * 1024 * 1024;
constexpr qsizetype kProofMostNote = 1000;
constexpr std::size_t kProofMostKept = 2000;

struct ProofBook {
    Json proofs = Json::array();
    // Uploads still to refuse with 500.
    int failNext = 0;
    int refused = 0;
    // "business\napp\norder" → the customer's code laid by a test.
    QHash<QString, QString> codes{};
    // Orders already finished by a proof.
    QSet<QString> finished{};
    // Orders whose money is still to be taken before they may be finished.
    QSet<QString> unpaid{};
};

ProofBook& proofBook() {
    static ProofBook book;
    return book;
}

QString proofOrderKey(const QString& business, qint64 app, const QString& order) {
    return business + QLatin1Char('\n') + QString::number(app) + QLatin1Char('\n') + order;
}

qint64 proofApp(const Json& body) {
    const Json& app = fields::member(body, "app");
    if (!app.is_number_integer() || app.get<qint64>() < 1)
        throw badRequest(QStringLiteral("\"app\" must be a whole number from 1."), "app");
    return app.get<qint64>();
}

// The order as text: a text id or a whole number, as the client gave it.
QString proofOrder(const Json& body) {
    const Json& order = fields::member(body, "order");
    if (order.is_number_integer())
        return QString::number(order.get<qint64>());
    if (order.is_string() && !order.get<std::string>().empty() && order.get<std::string>().size() <= 100)
        return QString::fromStdString(order.get<std::string>());
    throw badRequest(QStringLiteral("\"order\" must be an order id."), "order");
}

bool proofNumber(const Json& body, const char* key) {
    const Json& value = fields::member(body, key);
    if (value.is_null())
        return false;
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        throw badRequest(QStringLiteral("\"%1\" must be a number.").arg(QLatin1String(key)), key);
    return true;
}

void checkArrival(const Json& body) {
    const int given =
        int(proofNumber(body, "lat")) + int(proofNumber(body, "lng")) + int(proofNumber(body, "accuracy"));
    if (given != 0 && given != 3)
        throw badRequest(QStringLiteral("\"lat\", \"lng\" and \"accuracy\" come together."), "lat");
}

// A finishing proof: "note" always (also empty), "fix" only as a position.
void checkFinish(const Json& body) {
    const Json& note = fields::member(body, "note");
    if (!note.is_string() || QString::fromStdString(note.get<std::string>()).size() > kProofMostNote)
        throw badRequest(QStringLiteral("\"note\" must be text of at most 1000 characters."), "note");
    if (!body.contains("fix"))
        return;
    const Json& fix = body["fix"];
    if (!fix.is_object() || !proofNumber(fix, "lat") || !proofNumber(fix, "lng") || !fix.contains("at"))
        throw badRequest(QStringLiteral("\"fix\" must be a position with \"lat\", \"lng\" and \"at\"."),
                         "fix");
}

Response recordProof(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    ProofBook& book = proofBook();
    if (book.failNext > 0) {
        --book.failNext;
        ++book.refused;
        return errorResponse(500, QStringLiteral("server_error"), QStringLiteral("Something went wrong."));
    }
    const Json body = bodyObject(request);
    const qint64 app = proofApp(body);
    const QString order = proofOrder(body);
    const QString kind = optionalText(body, "kind").value_or(QString());
    const QString business = member.business().id;
    const QString key = proofOrderKey(business, app, order);
    bool finishing = false;
    Json kept{{"business", business.toStdString()},
              {"account", member.caller.account.id.toStdString()},
              {"app", app},
              {"order", body["order"]},
              {"kind", kind.toStdString()}};
    Json answer{{"ok", true}, {"kind", kind.toStdString()}};
    // Once handed over, only evidence photos may still come for the order.
    if (kind != u"evidence" && book.finished.contains(key))
        throw CloudError(409, QStringLiteral("proof_used"),
                         QStringLiteral("This order has already been handed over."));
    if (kind == u"arrival") {
        checkArrival(body);
        for (const char* name : {"lat", "lng", "accuracy"}) {
            if (body.contains(name))
                kept[name] = body[name];
        }
        answer["arrival"] = Json{{"at", isoTimeText(state.nowMs()).toStdString()}};
    } else if (kind == u"pin") {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{4}$"));
        const std::optional<QString> pin = optionalText(body, "pin");
        if (!pin || !digits.match(*pin).hasMatch())
            throw badRequest(QStringLiteral("\"pin\" must be the 4 digits of the code."), "pin");
        const auto code = book.codes.constFind(key);
        if (code != book.codes.cend() && *code != *pin)
            throw CloudError(422, QStringLiteral("incorrect_pin"),
                             QStringLiteral("That code doesn’t match this order. Ask the customer again."));
        finishing = true;
    } else if (kind == u"contact") {
        const QString method = optionalText(body, "method").value_or(QString());
        if (method != u"call" && method != u"sms" && method != u"doorbell" && method != u"app")
            throw badRequest(QStringLiteral("\"method\" must be call, sms, doorbell or app."), "method");
        kept["method"] = method.toStdString();
        kept["result"] = optionalText(body, "result").value_or(QString()).toStdString();
    } else if (kind == u"photo") {
        finishing = true;
    } else if (kind == u"without_code") {
        if (fields::member(body, "accept_responsibility") != Json(true))
            throw badRequest(QStringLiteral("Handing over without a code needs your say-so."),
                             "accept_responsibility");
        if (const std::optional<QString> note = optionalText(body, "handover_note"))
            kept["handover_note"] = note->toStdString();
        finishing = true;
    } else if (kind == u"evidence") {
        const QByteArray photo = base64Photo(body);
        kept["photo_sha256"] =
            QCryptographicHash::hash(photo, QCryptographicHash::Sha256).toHex().toStdString();
        kept["photo_bytes"] = qint64(photo.size());
        recordEvidencePhoto(business, app, order, photo);
    } else {
        throw badRequest(
            QStringLiteral("\"kind\" must be arrival, pin, contact, photo, without_code or evidence."),
            "kind");
    }
    if (finishing) {
        checkFinish(body);
        if (book.unpaid.contains(key))
            throw CloudError(402, QStringLiteral("delivery_payment_required"),
                             QStringLiteral("Take the payment before handing this order over."));
        book.finished.insert(key);
        kept["note"] = body["note"];
        if (body.contains("fix"))
            kept["fix"] = body["fix"];
        // What the evidence view of the order shows afterwards.
        HandoverEvidence evidence;
        evidence.at = isoTimeText(state.nowMs());
        evidence.driver = member.caller.account.name;
        evidence.method = kind == u"pin"     ? QStringLiteral("Customer PIN")
                          : kind == u"photo" ? QStringLiteral("Contactless photo")
                                             : QStringLiteral("Without customer code");
        recordHandoverEvidence(business, app, order, std::move(evidence));
    }
    if (book.proofs.size() >= kProofMostKept)
        book.proofs.erase(book.proofs.begin());
    book.proofs.push_back(std::move(kept));
    return Response::json(answer);
}

QCoro::Task<Response> servedProof(CloudState* state, Request request) {
    co_return recordProof(*state, request);
}

// GET "/_standin/driver/proofs": {"proofs": [...], "refused": uploads answered 500}, oldest first; an
// evidence photo as its "photo_sha256" and "photo_bytes".
Response controlProofs(CloudState&, const Request&) {
    const ProofBook& book = proofBook();
    return Response::json(Json{{"proofs", book.proofs}, {"refused", book.refused}});
}

// DELETE "/_standin/driver/proofs": no proofs, codes, finished orders or pending failures.
Response controlClearProofs(CloudState&, const Request&) {
    proofBook() = ProofBook{};
    return Response::json(Json{{"ok", true}});
}

// POST "/_standin/driver/proofs/fail" {"count"}: the next `count` proofs are answered 500 unrecorded.
Response controlFailProofs(CloudState&, const Request& request) {
    const Json body = bodyObject(request);
    const Json& count = fields::member(body, "count");
    if (!count.is_number_integer() || count.get<qint64>() < 0 || count.get<qint64>() > 1000)
        throw badRequest(QStringLiteral("\"count\" must be a whole number from 0 to 1000."), "count");
    proofBook().failNext = int(count.get<qint64>());
    return Response::json(Json{{"failNext", proofBook().failNext}});
}

// POST "/_standin/driver/codes" {"business", "app", "order", "code"}: the code the customer of that order
// reads out; a "pin" proof with other digits is refused 422 "incorrect_pin".
Response controlCode(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const qint64 app = proofApp(body);
    const QString order = proofOrder(body);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4}$"));
    const QString code = requiredText(body, "code");
    if (!digits.match(code).hasMatch())
        throw badRequest(QStringLiteral("\"code\" must be 4 digits."), "code");
    proofBook().codes[proofOrderKey(business.id, app, order)] = code;
    return Response::json(Json{{"ok", true}});
}

// POST "/_standin/driver/unpaid" {"business", "app", "order", "unpaid"}: while unpaid (the default), a
// finishing proof of that order is refused 402 "delivery_payment_required"; false lifts it.
Response controlUnpaid(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    const QString key = proofOrderKey(business.id, proofApp(body), proofOrder(body));
    if (fields::member(body, "unpaid") == Json(false))
        proofBook().unpaid.remove(key);
    else
        proofBook().unpaid.insert(key);
    return Response::json(Json{{"ok", true}});
}

QCoro::Task<Response> proofControl(CloudState* state, StateAnswer answer, Request request) {
    const auto work = [&] { return answer(*state, request); };
    co_return controlAnswer(work);
}

void addProofControl(platform::http::Router& router, CloudState& state, const char* method, const char* path,
                     StateAnswer answer) {
    CloudState* s = &state;
    router.add(QByteArray(method), QLatin1String(path),
               [s, answer](Request request) { return proofControl(s, answer, std::move(request)); });
}

} // namespace handover_routes
} // namespace

void addHandoverRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    CloudRoutes::BodyLimit limit;
    limit.maxBytes = handover_routes::kProofMostBytes;
    limit.tooLarge = [] {
        return errorResponse(413, QStringLiteral("payload_too_large"),
                             QStringLiteral("A photo is at most 3 MB."));
    };
    routes.addServed(
        "POST", QStringLiteral("/api/t/{tenant}/driver/proof"),
        [s](platform::http::Request request) { return handover_routes::servedProof(s, std::move(request)); },
        limit);
}

void addHandoverControlRoutes(platform::http::Router& router, CloudState& state) {
    using namespace handover_routes;
    addProofControl(router, state, "GET", "/_standin/driver/proofs", controlProofs);
    addProofControl(router, state, "DELETE", "/_standin/driver/proofs", controlClearProofs);
    addProofControl(router, state, "POST", "/_standin/driver/proofs/fail", controlFailProofs);
    addProofControl(router, state, "POST", "/_standin/driver/codes", controlCode);
    addProofControl(router, state, "POST", "/_standin/driver/unpaid", controlUnpaid);
}

} // namespace cloud_standin
