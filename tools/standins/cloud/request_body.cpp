#include "tools/standins/cloud/request_body.h"

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_state.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace cloud_standin {

namespace {

// The pointer refers into body, so it holds only while body lives unchanged; the readers copy the
// value out before they return.
const Json* presentMember(const Json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || found->is_null())
        return nullptr;
    return &*found;
}

} // namespace

Json bodyObject(const platform::http::Request& request) {
    const QByteArray& bytes = request.body();
    // A body of nothing but whitespace counts as empty too; it would otherwise fail to parse.
    if (bytes.trimmed().isEmpty())
        return Json::object();
    std::optional<Json> parsed = platform::parseJson(bytes);
    if (!parsed)
        throw badRequest(QStringLiteral("The request body is not valid JSON."));
    // Valid JSON such as [] or 5 gets this far and is refused here, so the member readers can rely
    // on an object.
    if (!parsed->is_object())
        throw badRequest(QStringLiteral("The request body must be a JSON object."));
    return std::move(*parsed);
}

std::optional<QString> optionalText(const Json& body, const char* key) {
    const Json* value = presentMember(body, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw badRequest(QStringLiteral("\"%1\" must be text.").arg(QLatin1String(key)), key);
    return platform::toQString(value->get<std::string>());
}

QString requiredText(const Json& body, const char* key) {
    std::optional<QString> text = optionalText(body, key);
    // Empty text is refused like a missing member, but "  " passes: a caller that trims must test
    // for empty again.
    if (!text || text->isEmpty())
        throw badRequest(QStringLiteral("\"%1\" is required.").arg(QLatin1String(key)), key);
    return *text;
}

std::optional<bool> optionalBool(const Json& body, const char* key) {
    const Json* value = presentMember(body, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        throw badRequest(QStringLiteral("\"%1\" must be true or false.").arg(QLatin1String(key)), key);
    return value->get<bool>();
}

QByteArray base64Photo(const Json& body) {
    constexpr qsizetype mostPhotoBytes = 3'000'000;
    const Json* value = presentMember(body, "photo");
    const QString wrong = QStringLiteral("\"photo\" must be the photo in base64.");
    if (!value || !value->is_string())
        throw badRequest(wrong, "photo");
    // The abort option makes a stray character fail the whole decoding; by default Qt skips such
    // characters and would return a damaged photo.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value->get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw badRequest(wrong, "photo");
    // The limit counts decoded bytes, not the base64 text, which is a third longer: 3,000,000
    // bytes take 4,000,000 characters.
    if (decoded.decoded.size() > mostPhotoBytes)
        throw badRequest(QStringLiteral("A photo is at most 3 MB."), "photo");
    return decoded.decoded;
}

QStringList optionalTextList(const Json& body, const char* key, int maxItems) {
    const Json* value = presentMember(body, key);
    if (!value)
        return {};
    if (!value->is_array())
        throw badRequest(QStringLiteral("\"%1\" must be a list of texts.").arg(QLatin1String(key)), key);
    // Counted before the loop, so an overlong list is refused without converting its entries.
    if (int(value->size()) > maxItems)
        throw badRequest(
            QStringLiteral("\"%1\" holds more than %2 entries.").arg(QLatin1String(key)).arg(maxItems), key);
    QStringList texts;
    for (const Json& item : *value) {
        // One wrong entry refuses the whole list; nothing is skipped or returned in part.
        if (!item.is_string())
            throw badRequest(QStringLiteral("\"%1\" must be a list of texts.").arg(QLatin1String(key)), key);
        texts.append(platform::toQString(item.get<std::string>()));
    }
    return texts;
}

BusinessRecord controlBusiness(CloudState& state, const Json& body) {
    const QString name = requiredText(body, "business");
    const std::optional<BusinessRecord> business = state.business(name);
    if (!business)
        throw CloudError(404, QStringLiteral("not_found"), QStringLiteral("No business \"%1\".").arg(name));
    return *business;
}

QString loopbackPageAddress(const platform::http::Request& request, const char* path, const QString& token) {
    // Anchored at both ends and with a required port: "localhost:8080" matches, while "localhost"
    // and "localhost:8080.example.com" do not.
    static const QRegularExpression loopback(
        QStringLiteral("^(127\\.0\\.0\\.1|localhost|\\[::1\\]):[0-9]{1,5}$"));
    const QString host = QString::fromLatin1(request.header("host"));
    // The Host header is the client's own text, so it must pass this test before it becomes part
    // of the address.
    if (!loopback.match(host).hasMatch())
        throw badRequest(QStringLiteral("The stand-in answers on its loopback address only."));
    QUrl address(QStringLiteral("%1://%2%3")
                     .arg(request.isSecure() ? QStringLiteral("https") : QStringLiteral("http"), host,
                          QLatin1String(path)));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), token);
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

} // namespace cloud_standin
