/*
 * Connects push messaging and calls to the rest of the program. installCallServices() makes the
 * call objects once and passes them to the push service and the driver pages, while
 * startPushService() configures the push service before starting it. makePushPort() gives the root
 * state an adapter that forwards to the same Push instance and holds no state of its own.
 */
#include "brenvik_business/startup/push_wiring.h"

#include "brenvik_app/src/calls/call_controller.h"
#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_app/src/cloud/drivers/pages/team_calls_port.h"
#include "brenvik_app/src/cloud/pages/home/section_link.h"
#include "brenvik_app/src/push/push.h"
#include "brenvik_app/src/root/cloud_session_port.h"
#include "brenvik_app/src/root/push_port.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPushWiring, "brenvik.push")

namespace brenvik {

namespace {

// The driver pages' calls, placed through the process's team calls.
class DriverTeamCalls final : public TeamCallsPort {
public:
    explicit DriverTeamCalls(std::shared_ptr<TeamCalls> calls)
        : _calls(std::move(calls)) {}

    QCoro::Task<void> call(ControlApi& api, QString tenant, QString driverId, QString name,
                           bool video) override {
        // The local copy sits in the coroutine frame and keeps the team calls alive until the call
        // is placed, even if this port is destroyed meanwhile.
        std::shared_ptr<TeamCalls> calls = _calls;
        auto placing = calls->callDriver(api, std::move(tenant), std::move(driverId), std::move(name), video);
        co_await std::move(placing);
    }

private:
    std::shared_ptr<TeamCalls> _calls;
};

void logFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        qCWarning(lcPushWiring).noquote() << "[push] " << failure.what();
    } catch (...) {
        qCWarning(lcPushWiring).noquote() << "[push] an unknown failure";
    }
}

// The root state's bindings, forwarded to the push service.
class ServicePushPort final : public PushPort {
public:
    void setOpeners(BusinessOpener business, CustomerOpener customer) override {
        Push& push = Push::instance();
        push.setOpenBusiness(std::move(business));
        // The opener returns a task but this callback returns nothing, so startGuarded runs the
        // task and sends a failure to the log. With an empty customer opener the callback does
        // nothing.
        push.setOpenCustomerSide([customer = std::move(customer), owner = &push] {
            if (customer)
                platform::startGuarded(owner, customer(std::nullopt), logFailure);
        });
    }
    void clearOpeners() override {
        Push& push = Push::instance();
        push.setOpenBusiness({});
        push.setOpenCustomerSide({});
    }
    void useAuth(Auth* auth) override { Push::instance().attachAuth(auth); }
    void useSession(CloudSessionPort* session) override {
        Push::instance().attachSession(session ? session->session() : nullptr);
    }
    void accountSeen(const QString& accountId) override { Push::instance().registerFor(accountId); }
};

} // namespace

void installCallServices() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    CallServices services = makeCallServices();
    setCallServices(services);
    // Raw pointers are passed here, so the push service shares no ownership and the services must
    // outlive its use of them.
    Push::instance().setCallServices(services.controller.get(), services.teamCalls.get());
    auto driverCalls = std::make_shared<DriverTeamCalls>(services.teamCalls);
    // Each call of the source answers the same port, kept alive by the lambda's capture.
    teamCallsSource() = [driverCalls] { return std::shared_ptr<TeamCallsPort>(driverCalls); };
}

void startPushService() {
    Push& push = Push::instance();
    push.setKind(QStringLiteral("business"));
    push.setSectionLink(
        [](ControlApi& api, QString tenant) { return requestSectionLink(api, std::move(tenant)); });
    // The kind and section link are set before this point. The start is not awaited, so a failure
    // of its task is logged and does not reach the caller.
    platform::startGuarded(&push, push.start(), logFailure);
}

std::shared_ptr<PushPort> makePushPort() {
    return std::make_shared<ServicePushPort>();
}

} // namespace brenvik
