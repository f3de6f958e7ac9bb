/*
 * Turns what was typed for one network into an https profile link, or into nothing. Text without a
 * slash and without ".com" or ".be" is a handle and goes after the network's prefix. Other text is
 * parsed as a URL, held against that network's hosts and rebuilt from host and path alone. Both
 * paths use one static table, built on first use.
 */
#include "harlune_ui/ui/social_fields/social_link.h"

#include <QRegularExpression>
#include <QUrl>

namespace harlune::ui {
namespace {

bool isBlank(QChar ch) {
    // White space as the link rules count it, the byte-order mark included.
    return ch.isSpace() || ch == QChar(0xFEFF);
}

} // namespace

const QList<SocialNetwork>& socialNetworks() {
    static const QList<SocialNetwork> networks = {
        {"instagram", "Instagram", "camera", "https://www.instagram.com/", {"instagram.com"}},
        {"facebook", "Facebook", "facebook", "https://www.facebook.com/", {"facebook.com", "fb.com"}},
        {"tiktok", "TikTok", "tiktok", "https://www.tiktok.com/@", {"tiktok.com"}},
        {"x", "X (Twitter)", "at", "https://x.com/", {"x.com", "twitter.com"}},
        {"youtube", "YouTube", "play_screen", "https://www.youtube.com/@", {"youtube.com", "youtu.be"}},
        {"linkedin", "LinkedIn", "briefcase", "https://www.linkedin.com/company/", {"linkedin.com"}},
    };
    return networks;
}

// The match is exact, case included. The pointer leads into the static table, so it stays valid
// and must not be deleted; an unknown id gives null.
const SocialNetwork* socialNetwork(const QString& id) {
    for (const SocialNetwork& network : socialNetworks()) {
        if (network.id == id)
            return &network;
    }
    return nullptr;
}

std::optional<QString> socialLink(const QString& id, const QString& text) {
    // The word boundary keeps "riverside.community" a handle, while "riverside.com" takes the link
    // path and fails there on its host.
    static const QRegularExpression domainEnd(QStringLiteral("\\.(com|be)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression handlePattern(QStringLiteral("^[A-Za-z0-9._\\-]{1,80}$"));
    static const QRegularExpression pathPattern(QStringLiteral("^[/A-Za-z0-9@._~%+\\-]+$"));
    static const QRegularExpression schemePattern(QStringLiteral("^https?://"),
                                                  QRegularExpression::CaseInsensitiveOption);

    const SocialNetwork* network = socialNetwork(id);
    const QString value = text.trimmed();
    if (!network || value.isEmpty() || value.size() > 300)
        return std::nullopt;
    for (const QChar ch : value) {
        if (ch == u'"' || ch == u'\'' || ch == u'<' || ch == u'>' || ch == u'`' || ch == u'\\' || isBlank(ch))
            return std::nullopt;
    }

    if (!value.contains(u'/') && !domainEnd.match(value).hasMatch()) {
        const QString handle = value.startsWith(u'@') ? value.mid(1) : value;
        if (!handlePattern.match(handle).hasMatch())
            return std::nullopt;
        return network->profilePrefix + handle;
    }

    const QString address =
        schemePattern.match(value).hasMatch() ? value : QStringLiteral("https://") + value;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (!url.userInfo().isEmpty())
        return std::nullopt;
    // QUrl answers -1 when no port is written. An accepted 80 or 443 is not carried into the
    // result.
    if (url.port() != -1 && url.port() != 80 && url.port() != 443)
        return std::nullopt;
    // The full host goes into the link, the stripped one is only compared: "m.facebook.com"
    // matches "facebook.com" but stays "m.facebook.com".
    const QString fullHost = url.host().toLower();
    QString host = fullHost;
    for (const char* prefix : {"www.", "m.", "mobile.", "web."}) {
        if (host.startsWith(QLatin1String(prefix))) {
            host = host.mid(qsizetype(qstrlen(prefix)));
            break;
        }
    }
    if (!network->hosts.contains(host))
        return std::nullopt;
    // Only the path is taken, so "/riverside?ref=x#top" becomes "/riverside". Encoding turns other
    // letters into %XX, which the pattern accepts.
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty() || !pathPattern.match(path).hasMatch())
        return std::nullopt;
    return QStringLiteral("https://") + fullHost + path;
}

} // namespace harlune::ui
