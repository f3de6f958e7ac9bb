/*
 * Reads and writes the saved server setting and makes labelled copies of it. Texts and the context
 * size are type-checked and throw when wrong, while the other two values fall back quietly. The
 * usage label is not part of the JSON, so it does not survive saving and is set through withUsage.
 */
#include "harlune_model/llm/open_ai_server.h"

#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

#include <algorithm>
#include <limits>

namespace harlune {

namespace {

QString optionalText(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    if (value.is_null())
        return QString();
    if (!value.is_string())
        throw platform::RecordError(QStringLiteral("The server setting's \"%1\" should be a text.").arg(key));
    return platform::stringOf(value);
}

} // namespace

std::optional<OpenAiServer> OpenAiServer::fromJson(const Json& json) {
    if (!json.is_object())
        throw platform::RecordError(QStringLiteral("The server setting should be a JSON object."));
    OpenAiServer server;
    server.baseUrl = optionalText(json, "baseUrl");
    // Without an address there is no server; the other values are then not looked at, so a wrong
    // type among them cannot throw.
    if (server.baseUrl.isEmpty())
        return std::nullopt;
    server.apiKey = optionalText(json, "apiKey");
    server.model = optionalText(json, "model");
    const Json& kind = platform::fields::member(json, "kind");
    // A kind that is missing or not a text is passed on as nullopt, leaving the choice to
    // serverKindByName.
    server.kind =
        serverKindByName(kind.is_string() ? std::optional<QString>(platform::stringOf(kind)) : std::nullopt);
    const Json& maxCtx = platform::fields::member(json, "maxCtx");
    if (!maxCtx.is_null()) {
        if (!maxCtx.is_number())
            throw platform::RecordError(
                QStringLiteral("The server setting's \"maxCtx\" should be a number."));
        // Clamped while still 64 bits wide, since a plain cast would wrap: 5000000000 becomes
        // 2147483647. When the value is missing, the member's default stays.
        server.maxCtx =
            int(std::clamp<qint64>(platform::fields::truncatedInteger(maxCtx),
                                   std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    // Comparing with true instead of converting means a missing value reads as false and does not
    // throw.
    server.disableThinking = platform::fields::member(json, "disableThinking") == Json(true);
    return server;
}

Json OpenAiServer::toJson() const {
    Json json = Json::object();
    json["baseUrl"] = platform::toStdString(baseUrl);
    json["apiKey"] = platform::toStdString(apiKey);
    json["model"] = platform::toStdString(model);
    json["kind"] = platform::toStdString(serverKindName(kind));
    json["maxCtx"] = maxCtx;
    json["disableThinking"] = disableThinking;
    return json;
}

// Works on a copy, so the saved server keeps its own model and label. An empty otherModel that is
// present still replaces the model.
OpenAiServer OpenAiServer::withUsage(const QString& label, const std::optional<QString>& otherModel) const {
    OpenAiServer copy = *this;
    copy.usage = label;
    if (otherModel)
        copy.model = *otherModel;
    return copy;
}

} // namespace harlune
