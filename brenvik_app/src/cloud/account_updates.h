#pragma once

#include "brenvik_app/src/cloud/account.h"

#include <QCoroTask>
#include <QString>

namespace brenvik {

class ControlApi;

// PATCH "/api/me" {"name"} (the caller trims it); the answer's "user" as the account. Step-up may be asked.
QCoro::Task<Account> setName(ControlApi& api, QString name);
// POST "/api/auth/password" {"current", "new"}, both exactly as typed; the answer is not read.
QCoro::Task<void> changePassword(ControlApi& api, QString current, QString next);

} // namespace brenvik
