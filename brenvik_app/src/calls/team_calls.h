#pragma once

#include "brenvik_app/src/calls/incoming_call.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class CallController;
class ControlApi;
class TeamCallLine;

// Where a placed call's media room is.
struct RoomEntry {
    QString url{};
    QString token{};
};

// The service's answer to placing a call.
struct PlacedCall {
    QString room{};
    RoomEntry entry{};
    // The callee's display name; empty when the answer has none.
    QString to{};
    bool video = false;
};

// The team-calls client of the cloud service.
class TeamCallsApi {
public:
    virtual ~TeamCallsApi() = default;
    virtual QCoro::Task<PlacedCall> callDriver(QString tenant, QString driver, bool video) = 0;
    virtual QCoro::Task<PlacedCall> callOrderCustomer(QString tenant, qint64 app, qint64 order) = 0;
    virtual QCoro::Task<void> end(QString tenant, QString room) = 0;
    virtual QCoro::Task<void> ringing(QString tenant, QString room) = 0;
    virtual QCoro::Task<void> decline(QString tenant, QString room) = 0;
};

// The team-calls client over the cloud API client. `api` must outlive it.
class HttpTeamCallsApi final : public TeamCallsApi {
public:
    struct GuestOrder {
        QString order{};
        QString token{};
    };

    explicit HttpTeamCallsApi(ControlApi& api, bool customer = false,
                              std::optional<GuestOrder> guest = std::nullopt);

    // A client for saying "ringing" and declining an announced call: a customer's call speaks for the
    // customer.
    static std::unique_ptr<HttpTeamCallsApi> forSession(ControlApi& api, const IncomingCall& call);

    QCoro::Task<PlacedCall> callDriver(QString tenant, QString driver, bool video) override;
    QCoro::Task<PlacedCall> callOrderCustomer(QString tenant, qint64 app, qint64 order) override;
    QCoro::Task<void> end(QString tenant, QString room) override;
    QCoro::Task<void> ringing(QString tenant, QString room) override;
    QCoro::Task<void> decline(QString tenant, QString room) override;

    // The path of an action on a call: the guest order's, the market's for a customer, else the business's.
    QString callPath(const QString& tenant, const QString& room, const QString& action) const;
    // The query of a guest order's actions: {"t": its token}; none otherwise.
    std::optional<QMap<QString, QString>> guestQuery() const;

private:
    // POST on the call's path without a body; the answer is not read.
    QCoro::Task<void> action(QString tenant, QString room, QString what);

    ControlApi& _api;
    bool _customer = false;
    std::optional<GuestOrder> _guest{};
};

// Placing calls: through the service, onto the call screen, and into the room.
class TeamCalls {
public:
    // Makes the per-call client over a control API.
    using ApiFactory = std::function<std::unique_ptr<TeamCallsApi>(ControlApi&)>;

    TeamCalls(CallController& controller, TeamCallLine& line, ApiFactory makeApi = {});

    // Complete once the call is on screen or shown as not placed; errors other than a 409 refusal reach the
    // caller. `api` must outlive the call.
    QCoro::Task<void> callDriver(ControlApi& api, QString tenant, QString driverId, QString name, bool video);
    QCoro::Task<void> callOrderCustomer(ControlApi& api, QString tenant, qint64 app, qint64 order,
                                        QString name);

    CallController& controller() const { return _controller; }
    TeamCallLine& line() const { return _line; }

private:
    CallController& _controller;
    TeamCallLine& _line;
    ApiFactory _makeApi;
};

// The process's one controller and team calls.
struct CallServices {
    std::shared_ptr<CallController> controller{};
    std::shared_ptr<TeamCalls> teamCalls{};
};

// A new pair over a new line and call sounds.
CallServices makeCallServices();
// The shared pair: made on first use, or the one start-up stored with setCallServices.
CallServices callServices();
void setCallServices(CallServices services);

} // namespace brenvik
