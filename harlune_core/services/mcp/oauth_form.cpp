/*
 * Edits ordered name and value lists for OAuth requests and reduces links to their origin;
 * withQuery() builds on setField() so that a parameter is replaced where it stands.
 */
#include "harlune_core/services/mcp/oauth_form.h"

#include <QUrlQuery>

namespace harlune {

void setField(OAuthFields& fields, const QString& name, const QString& value) {
    // Stops at the first match, so later duplicates of the name stay.
    for (auto& field : fields) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
    fields.append({name, value});
}

QUrl withQuery(const QUrl& url, const OAuthFields& fields) {
    OAuthFields all;
    // Values are decoded here and encoded again below, which avoids double escaping.
    // "tenant=7&scope=a" with scope=b and state=s becomes "tenant=7&scope=b&state=s".
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        all.append({name, value});
    for (const auto& [name, value] : fields)
        setField(all, name, value);
    QUrl result = url;
    result.setQuery(QString::fromLatin1(formEncode(all)), QUrl::TolerantMode);
    return result;
}

QString webOrigin(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // A port written in the link is kept even when it is the scheme's default.
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                        QUrl::NormalizePathSegments);
}

} // namespace harlune
