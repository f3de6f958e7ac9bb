#pragma once

#include "platform/secure/secure_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace brenvik {

// A browser sign-in that waits for its return link, as the device's secure store keeps it.
struct PendingBrowserSignIn {
    // The record is void from this moment; invalid when the stored text is not an ISO 8601 time.
    QDateTime expires{};
    // Origin (scheme, host and port) of the API base the sign-in was started against.
    QString origin{};
    QString verifier{};
    // The token belongs to a sign-in of this run that waits for it, not to the link handling.
    bool fresh = false;

    // The stored JSON object; none when it is not one or has no verifier.
    static std::optional<PendingBrowserSignIn> fromJson(const QString& text);
};

// The one pending browser sign-in in the device's secure store.
class OAuthVault {
public:
    static inline const QString key = QStringLiteral("brenvik.oauth.pending.brenvik-business");

    explicit OAuthVault(std::shared_ptr<platform::SecureStore> store);

    // None when nothing is kept; a record that cannot be read is removed and counts as none. Fails with
    // SecureStoreError.
    QCoro::Task<std::optional<PendingBrowserSignIn>> read() const;
    QCoro::Task<void> erase() const;

private:
    std::shared_ptr<platform::SecureStore> _store;
};

// "scheme://host" and ":port" unless it is the scheme's default: how an API base is compared with the
// origin a pending sign-in names.
QString originOf(const QUrl& base);

} // namespace brenvik
