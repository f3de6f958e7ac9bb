#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

enum class EmailLinkKind { signIn, transfer, verify, reset, invite };

// A link the service sent by e-mail (or the browser's return after a sign-in), read from the URI the system
// opened the app with.
struct EmailLink {
    EmailLinkKind kind = EmailLinkKind::signIn;
    // The one-time token or a browser-return marker; empty for an error return.
    QString token{};
    // The transfer's id, for transfer links only.
    std::optional<QString> id{};
    // The error code of a failed browser sign-in, for sign-in links only.
    std::optional<QString> error{};

    static std::optional<EmailLink> fromUri(const QUrl& uri);
    static std::optional<EmailLink> parse(const QUrl& uri) { return fromUri(uri); }

    // A sign-in link the e-mail link screen shows: no error, and a token that is neither an OAuth return
    // ("oauth:...") nor the browser's business sign-in marker.
    bool isPlainSignIn() const;

    bool operator==(const EmailLink&) const = default;
};

// "signIn", "transfer", "verify", "reset", "invite"; and back (none for any other text).
QString emailLinkKindName(EmailLinkKind kind);
std::optional<EmailLinkKind> emailLinkKindFromName(const QString& name);

// The process-wide slots the cloud session takes these links from when it restores.
std::optional<EmailLink>& pendingSignInLink();
std::optional<EmailLink>& pendingTransferLink();

} // namespace brenvik
