#include "brenvik_app/src/cloud/email_link.h"

#include "brenvik_app/src/root/link_query.h"

#include <array>
#include <utility>

namespace brenvik {

namespace {

constexpr std::array<std::pair<EmailLinkKind, const char*>, 5> kEmailLinkKindNames{{
    {EmailLinkKind::signIn, "signIn"},
    {EmailLinkKind::transfer, "transfer"},
    {EmailLinkKind::verify, "verify"},
    {EmailLinkKind::reset, "reset"},
    {EmailLinkKind::invite, "invite"},
}};

EmailLink signInMarker(const QString& token) {
    return EmailLink{EmailLinkKind::signIn, token, std::nullopt, std::nullopt};
}

} // namespace

std::optional<EmailLink> EmailLink::fromUri(const QUrl& uri) {
    const QString path = uri.path(QUrl::FullyDecoded);
    const LinkQuery query = LinkQuery::of(uri);
    const LinkQuery fragment = LinkQuery::ofFragment(uri);
    // The fragment's token wins: it never reaches a server's logs.
    const std::optional<QString> token =
        fragment.value(QStringLiteral("token")) ? fragment.value("token") : query.value("token");
    const bool signInPath = path == QLatin1String("/sign-in");

    if (signInPath) {
        if (const std::optional<QString> error = query.value(QStringLiteral("error")))
            return EmailLink{EmailLinkKind::signIn, QString(), std::nullopt, *error};
        if (query.is(QStringLiteral("transfer"), QStringLiteral("done")))
            return signInMarker(QStringLiteral("business:browser"));
        if (query.is(QStringLiteral("oauth"), QStringLiteral("done")))
            return signInMarker(QStringLiteral("oauth:browser"));
        if (query.is(QStringLiteral("link"), QStringLiteral("done")))
            return signInMarker(QStringLiteral("link:browser"));
    }
    if (path == QLatin1String("/transfer")) {
        const QString id = query.text(QStringLiteral("id"));
        if (!id.isEmpty())
            return EmailLink{EmailLinkKind::transfer, token.value_or(QString()), id, std::nullopt};
    }
    if (!token || token->isEmpty())
        return std::nullopt;

    std::optional<EmailLinkKind> kind;
    if (path == QLatin1String("/verify-email"))
        kind = EmailLinkKind::verify;
    else if (path == QLatin1String("/reset-password"))
        kind = EmailLinkKind::reset;
    else if (path == QLatin1String("/invite") || path == QLatin1String("/open/invite"))
        kind = EmailLinkKind::invite;
    else if (signInPath)
        kind = EmailLinkKind::signIn;
    if (!kind)
        return std::nullopt;
    return EmailLink{*kind, *token, std::nullopt, std::nullopt};
}

bool EmailLink::isPlainSignIn() const {
    return kind == EmailLinkKind::signIn && !error && !token.startsWith(QLatin1String("oauth:")) &&
           token != QLatin1String("business:browser");
}

QString emailLinkKindName(EmailLinkKind kind) {
    for (const auto& [value, name] : kEmailLinkKindNames) {
        if (value == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<EmailLinkKind> emailLinkKindFromName(const QString& name) {
    for (const auto& [value, text] : kEmailLinkKindNames) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

} // namespace brenvik
