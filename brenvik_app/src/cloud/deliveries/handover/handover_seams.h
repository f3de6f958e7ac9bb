#pragma once

// What the deliveries page gives the hand-over pages of the claims side, and what it takes from them: the
// two kinds of hand-over, the flow that runs one, the outbox of hand-over photos and the driver's position
// at the time of a report. The claims side replaces the opener, the outbox's upload and the position when it
// is part of the build; until then the defaults below keep everything safe and complete nothing.

#include "brenvik_app/src/cloud/pay_in_person/collect_payment_step.h"
#include "brenvik_wire/delivery.h"
#include "brenvik_wire/order_payment.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QQuickItem;

namespace brenvik {

class ControlApi;

// A hand-over without the customer's code: the driver leaves the order at the door and photographs it.
struct DoorstepHandover {
    // Keeps a new hand-over photo (it waits in the evidence outbox until sent).
    std::function<void(QByteArray)> savePhoto{};
    // The photo already on record; none when there is none or it could not be fetched.
    std::optional<QByteArray> photo{};
    // The order came from another platform.
    bool imported = true;
    // Reports a note about the hand-over to the engine.
    std::function<QCoro::Task<void>(QString)> reportNote{};
    // Reports that the order was handed over without a code (the driver takes the responsibility), with a
    // note.
    std::function<QCoro::Task<void>(QString)> reportWithoutCode{};
};

// A hand-over with the customer's code.
struct CodeHandover {
    ControlApi* api = nullptr;
    QString tenant{};
    qint64 app = 0;
    Json order{};
    bool done = false;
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

// The hand-over photos of one API client, waiting to be sent; one per client for the life of the
// application. Each photo goes by POST tenant + "/driver/proof" {"app", "order", "kind": "evidence",
// "photo"} and leaves when sent; photos older than 7 days are dropped unsent.
class EvidenceOutbox : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString tenant;
        qint64 app = 0;
        Json order;
        QByteArray photo;
        // Milliseconds since 1970 by the client's clock.
        qint64 addedAt = 0;
    };
    static constexpr qint64 kKeepMs = 7LL * 24 * 60 * 60 * 1000;

    // The client's outbox, made on first use and never dropped (an upload may still be running).
    static EvidenceOutbox& forAccount(ControlApi& api);
    // Forgets the outbox of a client that is going away (its waiting photos are dropped). Not while a run of
    // it is going.
    static void discard(ControlApi& api);

    ControlApi& api() const { return *_api; }
    // Queues a photo (once per photo content) and starts an upload without waiting.
    void add(QString tenant, qint64 app, Json order, QByteArray photo);
    // Sends what waits, one run at a time: a call while a run is going waits for that run. A failed photo
    // stays for the next run; failures are logged, never thrown.
    QCoro::Task<void> flush();
    const std::vector<Entry>& entries() const { return _entries; }
    bool running() const { return _running; }

signals:
    void flushed();

private:
    explicit EvidenceOutbox(ControlApi& api);
    QCoro::Task<void> sendAll();

    ControlApi* _api;
    // The outbox outlives its client: nothing is sent once the client has gone.
    std::weak_ptr<const int> _apiLifetime;
    std::vector<Entry> _entries;
    bool _running = false;
};

// The driver's position now, for hand-over reports: {"lat", "lng", "accuracy", "at"}, or none. Replaceable
// (the driver's duty sets it); the default answers none.
using DutyPositionSource = std::function<QCoro::Task<std::optional<Json>>()>;
extern DutyPositionSource dutyPosition;

} // namespace brenvik
