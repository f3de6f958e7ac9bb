/*
 * Carries out the steps of a hand-over, choosing by the variant's type between two ways. A code
 * hand-over posts its arrival and proofs to the cloud, and a failure there goes to the caller. A
 * doorstep hand-over calls the callbacks it was given; its reports run through sendBestEffort(),
 * which turns failure or delay into a pending answer and leaves the sending to DoorstepRetries.
 * Photos take the same fork, to the evidence outbox or to the save callback, but there a failure
 * reaches the caller in both cases.
 */
#include "brenvik_app/src/claims/handover/door_handover.h"

#include "brenvik_app/src/claims/handover/doorstep_retries.h"
#include "brenvik_app/src/claims/handover/evidence_outbox.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/tracking/location_source.h"
#include "platform/async/start_guarded.h"
#include "platform/async/with_timeout.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDoorHandover, "brenvik.claims.handover")

const QString kDoorProofRest = QStringLiteral("/driver/proof");

// Turns a missing client into a message the driver can read. The callers are coroutines, so the
// exception comes out when their task is awaited.
ControlApi& doorProofApi(ControlApi* api) {
    if (!api)
        throw platform::UserError(QStringLiteral("Sign in again to hand this order over."));
    return *api;
}

// The position for the arrival: none when location is off or not allowed, or while off duty.
QCoro::Task<std::optional<PositionFix>> arrivalPosition() {
    // The source is kept in the frame because both waits below run on it.
    const std::shared_ptr<LocationSource> source = makeLocationSource();
    if (!source)
        co_return std::nullopt;
    try {
        auto allowing = source->ensureAllowed();
        co_await std::move(allowing);
    } catch (const NoLocation& refused) {
        qCInfo(lcDoorHandover) << "The arrival goes without a position:" << refused.message();
        co_return std::nullopt;
    }
    // Asked only after the permission step, since the duty may have ended while that was waiting.
    if (!locationOnDuty())
        co_return std::nullopt;
    auto asking = source->current();
    std::optional<PositionFix> fix = co_await std::move(asking);
    co_return fix;
}

QCoro::Task<void> keepCodePhoto(ControlApi* api, QString tenant, qint64 app, Json order, QByteArray photo) {
    // The frame's share keeps the outbox alive until the photo has been added.
    const std::shared_ptr<EvidenceOutbox> outbox = EvidenceOutbox::forAccount(doorProofApi(api));
    auto adding = outbox->add(std::move(tenant), app, std::move(order), std::move(photo));
    co_await std::move(adding);
}

QCoro::Task<void> keepDoorstepPhotoBy(std::function<QCoro::Task<void>(QByteArray)> save, QByteArray photo) {
    // Calling an empty std::function would throw bad_function_call; this gives the caller the same
    // kind of error as a failed save.
    if (!save)
        throw EvidenceStoreError();
    auto saving = save(std::move(photo));
    co_await std::move(saving);
}

// The hand-over is taken by value because sendProof() works on a reference, and this frame keeps
// the copy alive until it is done.
QCoro::Task<DoorstepReport> proofWithoutCode(CodeHandover handover, Json fields, QString note) {
    auto sending = sendProof(handover, std::move(fields), true, std::move(note));
    co_await std::move(sending);
    co_return DoorstepReport::reached;
}

// The note of a doorstep hand-over without the code: the card's "handover_note" when it sent one.
QString doorstepWithoutCodeNote(const Json& fields, const QString& note) {
    // The presence of the field decides, not its content: a "handover_note" that trims to nothing
    // still replaces the note.
    if (!fields.is_object() || !fields.contains("handover_note"))
        return note;
    return platform::fields::textForm(fields["handover_note"]).trimmed();
}

} // namespace

QCoro::Task<Json> postArrivalProof(ControlApi& api, qint64 app, Json order, QString tenant) {
    // The client is held by address across the waits, so the caller must keep it alive until the
    // task ends.
    ControlApi* client = &api;
    auto locating = arrivalPosition();
    const std::optional<PositionFix> fix = co_await std::move(locating);
    Json body{{"app", app}, {"order", order}, {"kind", "arrival"}};
    // The cloud takes the three together or not at all.
    if (fix && fix->accuracy) {
        body["lat"] = fix->lat;
        body["lng"] = fix->lng;
        body["accuracy"] = *fix->accuracy;
    }
    RequestOptions options;
    options.body = std::move(body);
    auto posting =
        client->send(QByteArrayLiteral("POST"), tenantPath(tenant, kDoorProofRest), std::move(options));
    const Json answer = co_await std::move(posting);
    co_return asJsonMap(platform::fields::member(answer, "arrival"));
}

QCoro::Task<void> arrive(CodeHandover& handover) {
    CodeHandover* held = &handover;
    auto posting = postArrivalProof(doorProofApi(held->api), held->app, held->order, held->tenant);
    co_await std::move(posting);
    // Reached only when the post succeeded; after an exception the flag keeps its value and the
    // step can be repeated.
    held->arrived = true;
}

QCoro::Task<void> sendProof(const CodeHandover& handover, Json fields, bool finish, QString note) {
    ControlApi& api = doorProofApi(handover.api);
    // The hand-over is read completely before the first wait. After that the frame works on its
    // own tenant and body, and only the client must still be there.
    const QString tenant = handover.tenant;
    Json body{{"app", handover.app}, {"order", handover.order}};
    if (fields.is_object()) {
        for (auto field = fields.begin(); field != fields.end(); ++field)
            body[field.key()] = field.value();
    }
    // This comes after the merge, so a known position and the note win over fields of the same
    // name. Without a position, a "fix" among the fields would stay.
    if (finish) {
        const DutyPositionSource position = dutyPosition;
        auto locating = position();
        const std::optional<Json> fix = co_await std::move(locating);
        if (fix)
            body["fix"] = *fix;
        body["note"] = note.toStdString();
    }
    RequestOptions options;
    options.body = std::move(body);
    try {
        auto posting =
            api.send(QByteArrayLiteral("POST"), tenantPath(tenant, kDoorProofRest), std::move(options));
        co_await std::move(posting);
    } catch (const ApiException& refused) {
        // The order was handed over already (a proof sent twice, or from another device): it is done.
        if (!finish || refused.code() != u"proof_used")
            throw;
        qCInfo(lcDoorHandover) << "The cloud had this hand-over already.";
    }
}

QCoro::Task<void> savePhoto(const Handover& handover, QByteArray photo) {
    if (const auto* code = std::get_if<CodeHandover>(&handover)) {
        auto keeping = keepCodePhoto(code->api, code->tenant, code->app, code->order, std::move(photo));
        co_await std::move(keeping);
        co_return;
    }
    // What is not a code hand-over must be a doorstep one here; std::get throws bad_variant_access
    // otherwise.
    auto keeping = keepDoorstepPhotoBy(std::get<DoorstepHandover>(handover).savePhoto, std::move(photo));
    co_await std::move(keeping);
}

QCoro::Task<DoorstepReport> withoutCode(const Handover& handover, Json fields, QString note,
                                        std::chrono::milliseconds limit) {
    // The limit is not used for a code hand-over: the driver waits for the cloud's real answer,
    // and a failure is thrown instead of being kept for later.
    if (const auto* code = std::get_if<CodeHandover>(&handover)) {
        auto sending = proofWithoutCode(*code, std::move(fields), std::move(note));
        const DoorstepReport sent = co_await std::move(sending);
        co_return sent;
    }
    const DoorstepHandover& door = std::get<DoorstepHandover>(handover);
    auto reporting = sendBestEffort(door.reportWithoutCode, doorstepWithoutCodeNote(fields, note), limit,
                                    door.engineAlive);
    const DoorstepReport report = co_await std::move(reporting);
    co_return report;
}

QCoro::Task<DoorstepReport> finishDoorstep(const DoorstepHandover& handover, QString note,
                                           std::chrono::milliseconds limit) {
    // The callback and the engine check are passed by value, so the retries can hold on to them
    // after the hand-over is gone.
    auto reporting = sendBestEffort(handover.reportNote, std::move(note), limit, handover.engineAlive);
    const DoorstepReport report = co_await std::move(reporting);
    co_return report;
}

QCoro::Task<DoorstepReport> sendBestEffort(std::function<QCoro::Task<void>(QString)> report, QString note,
                                           std::chrono::milliseconds limit, std::function<bool()> alive) {
    // Without a callback there is nothing to repeat either, so this pending report is not given to
    // the retries.
    if (!report) {
        qCWarning(lcDoorHandover) << "A doorstep report had nowhere to go.";
        co_return DoorstepReport::pending;
    }
    // The record is shared with the running attempt, which can outlast both the limit and this
    // coroutine.
    auto attempt = std::make_shared<DoorstepAttempt>();
    // If the callback is a coroutine lambda, its captures live in the function object and not in
    // the task. The attempt therefore gets a share of that object for as long as it runs.
    const auto sender = std::make_shared<const DoorstepRetries::Report>(report);
    try {
        auto sending = (*sender)(note);
        auto limited = platform::withTimeout(runDoorstepAttempt(std::move(sending), attempt, sender), limit,
                                             QStringLiteral("The business's engine"));
        co_await std::move(limited);
    } catch (...) {
        qCInfo(lcDoorHandover) << "A doorstep report did not reach the business's engine in time:"
                               << platform::failureMessage(std::current_exception());
    }
    // The callback can throw before there is a task to run. Such an attempt has nothing to wait
    // for, so it counts as done and the retries get no attempt.
    if (!attempt->started)
        attempt->done = true;
    // The attempt's own record decides, not the way the wait ended. With the default 10 s limit, a
    // report needing 12 s is neither reached nor done here: it is kept together with its attempt
    // and the answer is pending.
    if (attempt->reached)
        co_return DoorstepReport::reached;
    // Still under way after the limit: the retries wait for it rather than send it twice.
    DoorstepRetries::current().keep(std::move(report), std::move(note), std::move(alive),
                                    attempt->done ? nullptr : attempt);
    co_return DoorstepReport::pending;
}

} // namespace brenvik
