#pragma once

#include "harlune_apps/deliveries/driver_ref.h"
#include "harlune_apps/orders/staff_member.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace platform::http {
class Request;
}

namespace harlune {

class StaffStore;

// Who sends a request under "/api/": worked out once at the start of the request and handed to every
// route, so no route decides on its own who the manager is.
struct ApiCaller {
    // The active member signed in by the staff cookie.
    std::optional<StaffMember> member{};
    // The right PIN, or a member whose role is "manager".
    bool manager = false;
    // The section a member acts in; none for the manager and for visitors.
    std::optional<QString> section{};
    // The member's sections; empty for the manager and for visitors.
    std::vector<QString> sections{};
    // Written as "by" in record logs by staff routes.
    QString byName = QStringLiteral("Staff");
    // "pin" without a member, else "site-" and the member's id.
    QString actor = QStringLiteral("pin");
    std::optional<DriverWho> driver{};
    bool receipts = false;

    // True for the manager and every signed-in member.
    bool staff() const { return manager || member.has_value(); }
    // The section the delivery routes are told: "manager", the member's section, or "staff".
    QString deliverySection() const;

    // `pinAccepted` is the guards' verdict on the request's "x-key"; `member` what `staffMember` found.
    static ApiCaller of(const platform::http::Request& request, std::optional<StaffMember> member,
                        bool pinAccepted);
};

// The member whose session token is in the "hl_staff" cookie: none for a request marked "x-visitor: 1",
// without the cookie, or with a token that is malformed, altered, expired, outdated or of a member who
// was switched off.
QCoro::Task<std::optional<StaffMember>> staffMember(platform::http::Request request, StaffStore& team);

} // namespace harlune
