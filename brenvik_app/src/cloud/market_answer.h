#pragma once

#include "brenvik_app/src/prefs.h"
#include "platform/secure/secure_store.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brenvik {

class ControlApi;

// Answers a market request from a notification's Accept or Decline with the sign-in this device saved,
// when no signed-in session of the business is at hand: a still valid stored access token, else the stored
// refresh token, renewed and saved back at once. Returns one line for the person in the business's wording.
// A refusal of the service (its message), no answer ("Couldn’t reach Brenvik. Open the app to answer.")
// and no saved sign-in ("Open Brenvik and sign in to answer.") come back as that line; other failures
// reach the caller. The client's language and token hooks are the caller's again afterwards.
//
// `controlApi` none: a client of its own on the current region's API base. `preferences` none: the
// application's preferences of the current region. `secrets` none: this device's secret store, as the
// application opens it.
// "Accepted. The order is in your list." or "Declined. The customer wasn’t charged." in the wording of
// `locale`: the line of an answered request.
QString marketDecisionText(bool accepted, const QString& locale);

QCoro::Task<QString> decideWithSavedSession(QString tenant, QString requestId, bool accepted,
                                            ControlApi* controlApi = nullptr, Prefs* preferences = nullptr,
                                            std::shared_ptr<platform::SecureStore> secrets = nullptr);

} // namespace brenvik
