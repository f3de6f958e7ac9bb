/*
 * Turns a failed answer's body into one CloudError. Secrets are replaced in the raw body before it
 * is parsed or cut, so the message path and the fallback path both work on replaced text, and
 * cutting cannot leave half a key that no longer matches.
 */
#include "harlune_core/services/llm/cloud_error.h"

#include "platform/json/json.h"
#include "platform/text/ecma_text.h"

namespace harlune {

namespace {

constexpr qsizetype kMaxDetail = 300;

QString cut(const QString& text) {
    return text.size() > kMaxDetail ? text.left(kMaxDetail) : text;
}

} // namespace

QString redactSecrets(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        const QString key = platform::ecma::trim(secret);
        // Very short "keys" would blank out ordinary words.
        if (key.size() >= 4)
            text.replace(key, QStringLiteral("[key]"));
    }
    return text;
}

CloudError cloudErrorFrom(int status, const QString& body, const QStringList& secrets) {
    const QString clean = redactSecrets(body, secrets);
    const std::optional<Json> parsed = platform::parseJson(clean);
    if (parsed && parsed->is_object()) {
        // "error" may be an object with a "message" or a plain string: {"error":"no model"} skips
        // the inner lookup and gives "no model".
        Json value = parsed->value("error", Json());
        if (value.is_object())
            value = value.value("message", Json());
        if (value.is_string()) {
            const QString text = platform::ecma::trim(platform::stringOf(value));
            if (!text.isEmpty())
                return CloudError(cut(text));
        }
    }
    return CloudError(QStringLiteral("Model error %1: %2").arg(QString::number(status), cut(clean)));
}

} // namespace harlune
