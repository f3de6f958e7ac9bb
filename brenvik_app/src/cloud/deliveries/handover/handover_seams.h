#pragma once

// What the deliveries page gives the hand-over pages of the claims side, and what it takes from them: the
// two kinds of hand-over, the flow that runs one, the keeping and sending of hand-over photos and the
// driver's position at the time of a report. The claims side replaces the opener, the photo hooks and the
// position when it is part of the build; until then the defaults below keep everything safe and complete
// nothing.

#include "brenvik_app/src/cloud/pay_in_person/collect_payment_step.h"
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/order_payment.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QQuickItem;

namespace brenvik {

class ControlApi;

// A hand-over without the customer's code: the driver leaves the order at the door and photographs it.
struct DoorstepHandover {
    // Keeps a new hand-over photo on the device (it waits in the evidence outbox until sent); fails when it
    // cannot be kept.
    std::function<QCoro::Task<void>(QByteArray)> savePhoto{};
    // The photo already on record; none when there is none or it could not be fetched.
    std::optional<QByteArray> photo{};
    // The order came from another platform.
    bool imported = true;
    // Reports a note about the hand-over to the engine.
    std::function<QCoro::Task<void>(QString)> reportNote{};
    // Reports that the order was handed over without a code (the driver takes the responsibility), with a
    // note.
    std::function<QCoro::Task<void>(QString)> reportWithoutCode{};
    // Whether the engine client the reports call is still there; a report sent again later checks it first.
    // None: always.
    std::function<bool()> engineAlive{};
};

// A hand-over with the customer's code.
struct CodeHandover {
    ControlApi* api = nullptr;
    QString tenant{};
    qint64 app = 0;
    Json order{};
    // The arrival has been recorded.
    bool arrived = false;
    bool contactless = false;
};

using Handover = std::variant<DoorstepHandover, CodeHandover>;

// The hand-over pages for one delivery (arrive, code or doorstep photo, payment, finish).
class HandoverFlow {
public:
    struct Request {
        Handover handover;
        Delivery delivery;
        OrderPayment payment;
        // The money to collect at the door; none when the order has no in-person bill.
        std::optional<BillToCollect> bill{};
        // The flow's mode flag: false from the deliveries page.
        bool flag = false;
    };
    // Pushes the flow above `context`; true when the hand-over was completed, false or none when it was
    // closed without. Replaceable: the default answers false (see openUnavailable).
    using Opener = std::function<QCoro::Task<std::optional<bool>>(QPointer<QQuickItem>, Request)>;
    static Opener open;
    // The default: this build has no hand-over pages, so nothing is ever handed over (logged once a call).
    static QCoro::Task<std::optional<bool>> openUnavailable(QPointer<QQuickItem> context, Request request);
};

// A hand-over photo could not be written to the device.
class EvidenceStoreError : public platform::UserError {
public:
    EvidenceStoreError()
        : platform::UserError(QStringLiteral("Could not keep this photo on the device.")) {}
};

// Keeps a hand-over photo of the order on the device until it is sent as evidence. Replaceable (the evidence
// outbox fills it); the default keeps nothing and throws EvidenceStoreError.
using KeepEvidencePhoto = std::function<QCoro::Task<void>(ControlApi& api, QString tenant, qint64 app,
                                                          Json order, QByteArray photo)>;
extern KeepEvidencePhoto keepEvidencePhoto;
// Starts sending the hand-over photos waiting for the client, without waiting. Replaceable (the evidence
// outbox fills it); the default does nothing.
using FlushEvidence = std::function<void(ControlApi& api)>;
extern FlushEvidence flushEvidence;

// The driver's position now, for hand-over reports: {"lat", "lng", "accuracy", "at"}, or none. Replaceable
// (the driver's duty sets it); the default answers none.
using DutyPositionSource = std::function<QCoro::Task<std::optional<Json>>()>;
extern DutyPositionSource dutyPosition;

} // namespace brenvik
