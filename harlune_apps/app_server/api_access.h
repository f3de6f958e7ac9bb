#pragma once

#include "harlune_apps/app_server/api_caller.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace platform::http {
class Request;
}

namespace harlune {

class RequestGuards;

// The route groups whose callers the router decides on (the others decide inside their own routes).
enum class ApiGroup {
    Accept,        // "_accept": a waiting order's decision
    Availability,  // "_availability": what the menu has left
    Team,          // "_team/…": the business's owners and admins
    StaffAccounts, // "_staff", "_staff/…"
    Menu,          // "_import/…", "_menu/…", "_dish-options"
    SiteAdmin,     // "_site" PUT, "_qrstudio", "_reports"
    Overview,      // "_tableqr", "_update", "_stats"
    Occupancy,     // "_occupancy/<table>"
    Places,        // "_places/<table>"
    Stays,         // "_stay/<table>", "_plan/<table>"
};

// What one caller may do with one app: the route groups and the record routes of each table. Made per
// request; holds references to the layout and the caller.
class ApiAccess {
public:
    ApiAccess(const AppSpec& spec, const ApiCaller& caller);

    // The groups that take a table ask about `table`; the others ignore it.
    bool allows(ApiGroup group, std::string_view table = {}) const;

    // Record routes "t/<table>": listing and reading, adding, deleting.
    bool mayRead(std::string_view table) const;
    bool mayAdd(std::string_view table) const;
    bool mayDelete(std::string_view table) const;
    // Changing a record with `body`: none when it may go ahead, else the 403 sentence. Staff change only
    // their section's fields and set only its statuses; visitors change nothing.
    std::optional<QString> changeRefusal(std::string_view table, const Json& body) const;

private:
    const TableSpec* tableOf(std::string_view table) const;

    const AppSpec& _spec;
    const ApiCaller& _caller;
    StaffAccess _staff;
};

// The refusal of a caller without the right.
inline const QString kOnlyManagerSentence = QStringLiteral("Only the manager can do that.");
inline const QString kNoWebsiteSentence = QStringLiteral("This business has no website.");
inline const QString kWriteLimitSentence =
    QStringLiteral("You’ve sent a lot just now. Please wait a few minutes and try again.");
inline const QString kLookLimitSentence =
    QStringLiteral("That’s a lot of looking just now. Please wait a minute and try again.");

// Whether the request may go on when the app has no public website: the manager and members always,
// everybody else only on the open paths.
bool passesWebsiteGate(bool hasWebsite, const ApiCaller& caller, const QString& routePath);

// Counts a write from outside (not the manager, not this computer, not GET or HEAD, not "_login") under
// "up:" for "_upload", else "w:"; true when it is over the limit and must be refused.
bool writeLimited(RequestGuards& guards, const platform::http::Request& request, const QString& routePath,
                  const ApiCaller& caller);
// Counts a look at free places, stays or the day plan from outside the manager and this computer under
// "look:"; true when it is over the limit.
bool lookLimited(RequestGuards& guards, const platform::http::Request& request, const QString& routePath,
                 const ApiCaller& caller);

} // namespace harlune
