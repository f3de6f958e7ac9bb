/*
 * Turns a pasted Hugging Face link into the download URL of a .gguf file, and moves main-site URLs
 * onto a configured base. The functions keep no state and refuse input with nullopt rather than
 * throwing. Both rewrites append an encoded path to the text from baseText.
 */
#include "harlune_engine/engine/gguf_link.h"

#include <QStringList>

namespace harlune {

namespace {

const QString kMainHost = QStringLiteral("huggingface.co");

// The base without a trailing "/", ready for an encoded path to follow.
QString baseText(const QUrl& base) {
    return base.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash | QUrl::RemoveQuery |
                         QUrl::RemoveFragment);
}

} // namespace

QUrl huggingFaceBase() {
    return QUrl(QStringLiteral("https://") + kMainHost);
}

std::optional<QString> lastSegmentFileName(const QUrl& url) {
    const QString path = url.path(QUrl::FullyEncoded);
    // Without a "/" the index is -1, so the whole path is taken; a path ending in "/" gives an
    // empty name, refused below.
    const QString segment = path.mid(path.lastIndexOf(u'/') + 1);
    // Decoded after splitting, so an encoded "/" stays inside the name and is refused below.
    const QString name = QUrl::fromPercentEncoding(segment.toLatin1());
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)))
        return std::nullopt;
    return name;
}

std::optional<QUrl> parseGgufLink(const QString& link, const QUrl& base) {
    QString text = link.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.startsWith(QStringLiteral("http")))
        text.prepend(QStringLiteral("https://"));
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    static const QStringList hosts{kMainHost, QStringLiteral("hf.co"), QStringLiteral("www.huggingface.co")};
    // QUrl lowercases the host, so capitals in a pasted link still match.
    if (!hosts.contains(url.host()))
        return std::nullopt;
    QString path = url.path(QUrl::FullyEncoded);
    // A page link shows the file; the same path under "resolve" downloads it.
    const qsizetype blob = path.indexOf(QStringLiteral("/blob/"));
    // "/o/r/blob/main/m.gguf" becomes "/o/r/resolve/main/m.gguf"; only the first match changes.
    if (blob >= 0)
        path.replace(blob, 6, QStringLiteral("/resolve/"));
    // Only the path survives from the link: scheme, host and port come from the base, and a query
    // such as "?download=true" is dropped.
    const QUrl result = QUrl::fromEncoded((baseText(base) + path).toLatin1(), QUrl::StrictMode);
    if (!result.isValid())
        return std::nullopt;
    const std::optional<QString> file = lastSegmentFileName(result);
    if (!file || !file->toLower().endsWith(QStringLiteral(".gguf")))
        return std::nullopt;
    return result;
}

QUrl onDownloadBase(const QUrl& url, const QUrl& base) {
    // Only the exact main host is moved. Unlike in parseGgufLink, the query is kept.
    if (url.host() != kMainHost)
        return url;
    QString text = baseText(base) + url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        text += u'?' + url.query(QUrl::FullyEncoded);
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

} // namespace harlune
