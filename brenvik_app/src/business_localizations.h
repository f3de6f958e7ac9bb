#pragma once

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/prefs.h"

#include <QCoroTask>
#include <QDateTime>

#include <memory>

namespace brenvik {

// The wording of a business (by id or slug) for texts shown outside any view, such as notification
// actions: Persian for a Persian-worded business of the active, signed-in account unless the person
// switched it to English; English otherwise.
QCoro::Task<std::shared_ptr<const AppLocalizations>>
businessLocalizations(Prefs prefs, StoredSignIn& signIn, QString businessKey, QDateTime now);

} // namespace brenvik
