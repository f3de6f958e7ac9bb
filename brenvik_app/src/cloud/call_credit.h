#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

class CloudSession;
class ControlApi;

// Why a business's phone line cannot answer calls.
enum class CallStop {
    // The call credit is used up.
    credit,
    // The monthly AI allowance is used up.
    allowance,
    // A demonstration business's AI allowance is used up.
    demo,
};

// Whether a business's phone line answers calls and how much call credit it has left.
struct CallCredit {
    // Calls use call credit, so the minutes left matter.
    bool metered = false;
    // The business has a phone line that answers calls.
    bool line = false;
    // Call credit left, in seconds.
    int seconds = 0;
    std::optional<CallStop> stop{};

    // "metered" and "line" count only as the JSON value true; "seconds" is cut to an integer (0 when
    // absent); "stopped" maps "demo_ai_cap" and "quota_exceeded"/"ai_cap_reached", any other text is the
    // credit stop, null or absent none. A "seconds" that is not a number or a "stopped" that is not a text
    // throws SignedIn::invalidAnswer().
    static CallCredit fromJson(const Json& json);

    bool operator==(const CallCredit&) const = default;
};

// The call credit of every workspace this run has asked about, by tenant id. Views rebuild on changed().
class CallCredits : public platform::Notifier {
    Q_OBJECT
public:
    using platform::Notifier::Notifier;

    std::optional<CallCredit> of(const QString& tenantId) const;
    // Replaces the tenant's entry; tells the listeners only when it differs.
    void put(const QString& tenantId, const CallCredit& credit);
    void drop(const QString& tenantId);
    void clear();

private:
    QHash<QString, CallCredit> _credits{};
};

// The one map of the process.
CallCredits& callCredits();

// GET "/api/t/<tenant>/call-credit", signed in.
QCoro::Task<CallCredit> callCredit(ControlApi& api, QString tenantId);

// Asks for the current workspace's call credit and keeps it in callCredits(); a failed request drops the
// workspace's entry, so no stale warning stays. Without a workspace it does nothing.
QCoro::Task<void> loadCallCredit(CloudSession& session);

// Where the fixes for a stopped line or an empty wallet lead. The application frame installs the pages it
// has; an unset one does nothing.
struct CreditNavigator {
    // Opens support with a subject line; done when support is closed.
    std::function<QCoro::Task<void>(QString subject)> openSupport{};
    // Pushes the full "Plan & billing" page for the session, opened at an asset ("tokens",
    // "minute_seconds"); done when the page is closed.
    std::function<QCoro::Task<void>(CloudSession& session, QString asset)> openPlanAndBilling{};
};

// The navigator of the process.
CreditNavigator& creditNavigator();

// The support subject of a demonstration business whose allowance is used up (English only).
QString demoSupportSubject();

// Runs the fix of a stop (support for the demo, "Plan & billing" at "tokens" for the allowance and at
// "minute_seconds" for the credit), then asks for the call credit again.
QCoro::Task<void> openCallLineFix(CloudSession& session, CallStop stop);

} // namespace brenvik
