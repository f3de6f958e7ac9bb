/*
 * Works out who is calling from the staff cookie, the accepted PIN and two request headers.
 * staffMember looks the cookie up, and ApiCaller::of turns a member and the PIN result into the
 * rights and names other code reads. Both honour the visitor mark, which outranks every
 * credential.
 */
#include "harlune_apps/app_server/api_caller.h"

#include "harlune_apps/orders/staff_store.h"
#include "platform/http/request.h"

namespace harlune {

namespace {

bool callerMarkedVisitor(const platform::http::Request& request) {
    return request.header("x-visitor") == "1";
}

} // namespace

QString ApiCaller::deliverySection() const {
    if (manager)
        return QStringLiteral("manager");
    return section.value_or(QStringLiteral("staff"));
}

ApiCaller ApiCaller::of(const platform::http::Request& request, std::optional<StaffMember> member,
                        bool pinAccepted) {
    ApiCaller caller;
    // A page that says it is a visitor's is one, whatever cookie or key the browser also sends.
    if (callerMarkedVisitor(request)) {
        // Has to come before anything is derived, since every later field builds on these two
        // values.
        member.reset();
        pinAccepted = false;
    }
    caller.member = std::move(member);
    // The PIN is enough without a member; byName and actor then keep their defaults.
    caller.manager = pinAccepted || (caller.member && caller.member->role == QStringLiteral("manager"));
    if (caller.member && !caller.manager) {
        std::optional<QString> asked;
        if (request.hasHeader("x-section"))
            asked = QString::fromUtf8(request.header("x-section"));
        // Managers never get here, so a member who also gave the PIN has no section. A missing
        // header is passed on as no wish, distinct from an empty one.
        caller.section = StaffStore::sectionOf(*caller.member, asked);
        caller.sections = caller.member->sections;
    }
    if (caller.member) {
        caller.byName = caller.member->name;
        caller.actor = QStringLiteral("site-") + QString::number(caller.member->id);
    }
    caller.receipts = caller.member.has_value() || caller.manager;
    // Depends on the section set above, so a manager is never a driver.
    if (caller.member && caller.section == QStringLiteral("driver"))
        caller.driver = DriverWho::site(caller.member->id, caller.member->name);
    return caller;
}

// The request is taken by value so that it survives the suspension; team is a reference and must
// outlive the task.
QCoro::Task<std::optional<StaffMember>> staffMember(platform::http::Request request, StaffStore& team) {
    if (callerMarkedVisitor(request))
        co_return std::nullopt;
    const QString token = request.cookie(QStringLiteral("hl_staff"));
    if (token.isEmpty())
        co_return std::nullopt;
    co_return co_await team.memberOf(token);
}

} // namespace harlune
