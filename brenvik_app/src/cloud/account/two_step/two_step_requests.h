#pragma once

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/step_up_settings.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

// A change of the two-step settings: only the fields given are sent.
struct StepUpUpdate {
    std::optional<bool> enabled{};
    std::optional<bool> totp{};
    std::optional<bool> sms{};
    std::optional<QStringList> areas{};

    // The body: the given keys in the order "enabled", "totp", "sms", "areas".
    Json body() const;
};

// PUT "/api/me/stepup"; answers the settings after the change.
QCoro::Task<StepUpSettings> updateStepUp(ControlApi& api, StepUpUpdate update);
// POST "/api/me/stepup/sms/start" {"phone"}: a code to that number (international form).
QCoro::Task<void> startSmsStepUp(ControlApi& api, QString phone);
// POST "/api/me/stepup/sms/verify" {"code"}; answers the settings with the confirmed number.
QCoro::Task<StepUpSettings> verifySmsStepUp(ControlApi& api, QString code);
// POST "/api/me/stepup/email/start".
QCoro::Task<void> startEmailStepUp(ControlApi& api);
// POST "/api/me/stepup/email/verify" {"code" trimmed}; answers the settings.
QCoro::Task<StepUpSettings> verifyEmailStepUp(ControlApi& api, QString code);
// POST "/api/auth/totp/enable" {"code" trimmed}: the new authenticator app's first code.
QCoro::Task<void> totpEnable(ControlApi& api, QString code);

// A typed mobile number in international form ("+447700900123"), for the workspace's country ("IR": +98,
// anything else +44). Persian and Arabic-Indic digits count as digits; spaces, brackets, dots and dashes go.
QString toInternationalPhone(const QString& typed, const QString& country);

} // namespace brenvik
