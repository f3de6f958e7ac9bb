#pragma once

#include "brenvik_agreements/ai_training_consent.h"

#include <QCoroTask>
#include <QString>

namespace brenvik {

class ControlApi;
struct Account;

// The business terms this client was built for: the version the account-level agreements send.
inline constexpr char kCurrentBusinessTerms[] = "2026-10-26";

// GET "/api/t/{tenant}/ai-training": allowed unless "allowed" is exactly false; changeable only when
// "canChange" is exactly true.
QCoro::Task<AiTrainingConsent> loadAiTraining(ControlApi& api, QString tenantId);
// PUT "/api/t/{tenant}/ai-training" with {"allowed"}; the value the service kept (true unless its "allowed"
// is exactly false).
QCoro::Task<bool> saveAiTraining(ControlApi& api, QString tenantId, bool allowed);

// Accepts the current business terms for the signed-in account: POST "/api/me/terms", then the account as
// GET "/api/me" answers it afterwards. Failures of either call reach the caller.
QCoro::Task<Account> agreeToTerms(ControlApi& api);
// Makes the signed-in account a business account under the current terms: POST "/api/me/apps"; the
// answer's "user" is the updated account (an answer without a "user" object is ApiException).
QCoro::Task<Account> joinBusinessApp(ControlApi& api);

} // namespace brenvik
