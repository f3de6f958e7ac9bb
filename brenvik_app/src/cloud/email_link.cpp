#include "brenvik_app/src/cloud/email_link.h"

#include "brenvik_environment/brenvik_environment.h"

#include <QMap>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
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

// Tokens the cloud sends are far shorter; anything longer is not one and must not reach a request.
constexpr qsizetype kValueLimit = 4096;

// The parameters the rules read; a repeat of one of them that disagrees makes the link ambiguous.
constexpr std::array<const char*, 6> kReadKeys{"token", "error", "transfer", "oauth", "link", "id"};

EmailLink signInMarker(const QString& token) {
    return EmailLink{EmailLinkKind::signIn, token, std::nullopt, std::nullopt};
}

// "+" reads as a space; none when the bytes are not UTF-8.
std::optional<QString> decodedPart(QString part) {
    part.replace(QLatin1Char('+'), QLatin1Char(' '));
    const QByteArray bytes = QByteArray::fromPercentEncoding(part.toUtf8());
    // Stateless: a sequence cut off at the end is an error too, not a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Control and format characters would reach preferences and requests; a "%" left after decoding is broken
// (or doubled) encoding, which the URI parser quietly repaired.
bool acceptableValue(const QString& value) {
    if (value.size() > kValueLimit)
        return false;
    for (const QChar ch : value) {
        const QChar::Category category = ch.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || ch == QLatin1Char('%'))
            return false;
    }
    return true;
}

// A query string's parameters by key: none when a part does not decode, a read value is unacceptable, or a
// read key repeats with another value.
std::optional<QMap<QString, QString>> readParameters(const QString& encoded) {
    QMap<QString, QString> values;
    const QStringList pairs = encoded.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const std::optional<QString> key = decodedPart(equals < 0 ? pair : pair.left(equals));
        const std::optional<QString> value = decodedPart(equals < 0 ? QString() : pair.mid(equals + 1));
        if (!key || !value)
            return std::nullopt;
        const bool read = std::any_of(kReadKeys.begin(), kReadKeys.end(),
                                      [&key](const char* name) { return *key == QLatin1String(name); });
        if (!read)
            continue;
        if (!acceptableValue(*value))
            return std::nullopt;
        const auto earlier = values.constFind(*key);
        if (earlier != values.constEnd() && *earlier != *value)
            return std::nullopt;
        values.insert(*key, *value);
    }
    return values;
}

std::optional<QString> valueOf(const QMap<QString, QString>& values, const char* key) {
    const auto found = values.constFind(QLatin1String(key));
    if (found == values.constEnd())
        return std::nullopt;
    return *found;
}

bool isDone(const QMap<QString, QString>& values, const char* key) {
    return valueOf(values, key) == QStringLiteral("done");
}

// The product's own web addresses in either region: the site, its "www" and the business site.
bool isSiteHost(const QString& host) {
    for (const ServerRegion region : {ServerRegion::uk, ServerRegion::ir}) {
        const BrenvikEnvironment environment = BrenvikEnvironment::forRegion(region);
        for (const char* subDomain : {"", "www", "business"}) {
            if (host.compare(environment.hostName(QLatin1String(subDomain)), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// The app's own schemes, https on the product's site, or a link without scheme and host (handed over from
// inside the app). A link from anywhere else never reaches a request with its token.
bool fromTheProduct(const QUrl& uri) {
    const QString scheme = uri.scheme().toLower();
    if (scheme == QLatin1String("brenvik") || scheme == QLatin1String("brenvik-business"))
        return true;
    if (!uri.userInfo().isEmpty())
        return false;
    if (scheme.isEmpty())
        return uri.host().isEmpty();
    return scheme == QLatin1String("https") && uri.port(443) == 443 && isSiteHost(uri.host());
}

} // namespace

std::optional<EmailLink> EmailLink::fromUri(const QUrl& uri) {
    if (!uri.isValid() || !fromTheProduct(uri))
        return std::nullopt;
    const QString path = uri.path(QUrl::FullyDecoded);
    const std::optional<QMap<QString, QString>> query = readParameters(uri.query(QUrl::FullyEncoded));
    const std::optional<QMap<QString, QString>> fragment = readParameters(uri.fragment(QUrl::FullyEncoded));
    if (!query || !fragment)
        return std::nullopt;
    // The fragment's token wins: it never reaches a server's logs.
    std::optional<QString> token = valueOf(*fragment, "token");
    if (!token)
        token = valueOf(*query, "token");
    const bool signInPath = path == QLatin1String("/sign-in");

    if (signInPath) {
        if (const std::optional<QString> error = valueOf(*query, "error"))
            return EmailLink{EmailLinkKind::signIn, QString(), std::nullopt, *error};
        if (isDone(*query, "transfer"))
            return signInMarker(QStringLiteral("business:browser"));
        if (isDone(*query, "oauth"))
            return signInMarker(QStringLiteral("oauth:browser"));
        if (isDone(*query, "link"))
            return signInMarker(QStringLiteral("link:browser"));
    }
    if (path == QLatin1String("/transfer")) {
        const QString id = valueOf(*query, "id").value_or(QString());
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
