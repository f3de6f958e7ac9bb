#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// One AI provider the service offers the business.
struct AiProvider {
    QString code{};
    // The code when the answer names none.
    QString name{};
};

// The providers on offer, the one in use and the one the business chose itself (none: the service's pick).
struct AiChoice {
    std::vector<AiProvider> providers{};
    std::optional<QString> current{};
    std::optional<QString> chosen{};

    // "providers" must be a list of objects (their "code" and "name" in text form); "current" and "chosen"
    // are texts or none. Anything else throws SignedIn::invalidAnswer().
    static AiChoice fromJson(const Json& json);
};

// What the AI was used for in a period: one purpose with its uses and charges.
struct AiPurposeRow {
    QString purpose{};
    QString label{};
    qint64 uses = 0;
    double chargedPence = 0;
    // Paid from the call minutes rather than charged.
    bool included = false;
};

// Never fails: a value that is not a list gives none, elements that are not objects are skipped, and a
// figure of the wrong kind reads as 0.
std::vector<AiPurposeRow> purposeRowsFromJson(const Json& json);

// One earlier month of AI use and what was billed for it.
struct AiPastMonth {
    QString month{};
    QString status{};
    qint64 chargedPence = 0;
    qint64 allowancePence = 0;
    qint64 billedPence = 0;
    qint64 vatPence = 0;
};

// The month's AI use of the business (GET "/api/t/{tenant}/billing/ai"). Every key is optional; a text,
// number or list of the wrong kind throws SignedIn::invalidAnswer(), so a garbled answer shows nothing
// rather than wrong figures. The flags count only when exactly true; "byPurpose" never fails.
struct AiUsage {
    // "2026-03".
    QString month{};
    double chargedPence = 0;
    qint64 allowancePence = 0;
    qint64 capPence = 0;
    qint64 capMaxPence = 0;
    qint64 limitPence = 0;
    qint64 overPence = 0;
    bool capOwn = false;
    bool cardOnFile = false;
    bool reached = false;
    std::optional<QString> warning{};
    std::vector<AiPurposeRow> byPurpose{};
    std::vector<AiPastMonth> past{};

    static AiUsage fromJson(const Json& json);
};

// GET "/api/t/{tenant}/ai".
QCoro::Task<AiChoice> aiChoice(ControlApi& api, QString tenantId);
// PUT "/api/t/{tenant}/ai" with {"provider": code}; the choice as the service kept it.
QCoro::Task<AiChoice> setAiProvider(ControlApi& api, QString tenantId, QString code);
// GET "/api/t/{tenant}/billing/ai".
QCoro::Task<AiUsage> aiUsage(ControlApi& api, QString tenantId);

} // namespace brenvik
