#pragma once

#include "brenvik_app/src/cloud/email_link.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace brenvik {

class TokenVault;

// An e-mail link that switched the app from local to cloud mode: leaving local mode ends the process, so
// the link waits in the token vault (it carries a one-time token) and is handled once at the next start.
class KeptEmailLink {
public:
    static constexpr char vaultKey[] = "pending_email_link";
    // Older links are dropped: their tokens have most likely expired, and the person has moved on.
    static constexpr std::chrono::milliseconds maxAge = std::chrono::minutes(15);

    static QCoro::Task<void> keep(std::shared_ptr<TokenVault> vault, EmailLink link, qint64 nowMs);
    // Takes the kept link out of the vault (it is handled at most once): none when there is none, when it
    // cannot be read, or when it was kept more than maxAge ago (or, by a clock that went back, later than
    // now).
    static QCoro::Task<std::optional<EmailLink>> take(std::shared_ptr<TokenVault> vault, qint64 nowMs);

    // The stored form: JSON with the link's fields and the time it was kept.
    static QString toText(const EmailLink& link, qint64 keptAtMs);
    struct Kept {
        EmailLink link{};
        qint64 keptAtMs = 0;
    };
    static std::optional<Kept> fromText(const QString& text);
};

} // namespace brenvik
