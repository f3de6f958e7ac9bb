#pragma once

#include "harlune_apps/app_server/refusal_pause.h"
#include "harlune_apps/app_server/site_reply.h"
#include "platform/http/request.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace harlune {

class RequestGuards;
class StaffStore;

// Signing in to a site (the manager's PIN, staff members' passwords), signing out, and the manager's
// staff accounts. Holds nothing of its own: the limits and lockouts are the guards', the accounts the
// store's.
class StaffSignIn {
public:
    using Request = platform::http::Request;
    // Waits before a refusal, so guessing is slow; tests pass one that returns at once.
    using Pause = RefusalPause;

    static constexpr std::chrono::milliseconds wrongPinPause{600};
    static constexpr std::chrono::milliseconds wrongPasswordPause{400};

    StaffSignIn(RequestGuards& guards, StaffStore& team, Pause pause = {});

    // POST "_login" {"pin"}: checks the PIN once (the manager page sends it in "x-key" afterwards).
    QCoro::Task<void> pinLogin(Request request, SiteReply reply, QString pin);
    // POST "_staff_login" {"email", "password"}: sets the staff cookie on success.
    QCoro::Task<void> staffLogin(Request request, SiteReply reply);
    // POST "_staff_logout": clears the staff cookie.
    void staffLogout(const SiteReply& reply);
    // Any "_team/…": refused for everyone.
    void teamRefused(const SiteReply& reply);
    // "_staff" and "_staff/<id>": the manager lists, adds, changes and removes accounts.
    QCoro::Task<void> staffRoutes(Request request, SiteReply reply, QString routePath, bool manager);

private:
    RequestGuards& _guards;
    StaffStore& _team;
    Pause _pause;
};

} // namespace harlune
