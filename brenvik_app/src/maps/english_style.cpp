/*
 * Fetches a style document and what it refers to, and builds the MapStyle that a renderer is
 * handed. loadEnglishStyle() settles which client is used, and loadWith() then works through the
 * steps one at a time: the style, its label rewrite, the TileJSON of each source that names one,
 * and the sprite index. Every document passes through fetchJsonObject(), which checks address,
 * status, size, character set and JSON shape, so later steps can rely on having an object. The
 * first exception ends the whole load, and no partial style is returned. The sprite image is left
 * to a loader that the style carries.
 */
#include "brenvik_app/src/maps/english_style.h"

#include "brenvik_app/src/maps/map_style_error.h"
#include "brenvik_app/src/maps/vector_tile_renderer.h"
#include "platform/http/bounded_fetch.h"
#include "platform/http/http_client.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

namespace brenvik {

namespace {

using platform::http::ClientRequest;
using platform::http::ClientResponse;
using platform::http::HttpClient;

// The whole text is a name key, or the text refers to one in braces. "\z" and the explicit class keep
// the ECMAScript meaning of "$" and "." (no match before or across a line end).
const QRegularExpression& namePattern() {
    // Matches "name", "name:en" and "name_int" as whole texts, and "{name:latin}" anywhere inside
    // a longer text. "names" and "{ref}" do not match.
    static const QRegularExpression pattern(
        QStringLiteral("^(name([:_][^\\n\\r\\x{2028}\\x{2029}]*)?)\\z|\\{name([:_][^}]*)?\\}"));
    return pattern;
}

// Searches nested expressions to any depth: in ["concat", ["get", "name"], " "] the inner "name"
// is found. Objects, numbers and other values count as naming nothing.
bool mentionsName(const Json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Most label texts name no field at all: skip the pattern for them.
        if (text.find("name") == std::string::npos)
            return false;
        return namePattern().match(platform::toQString(text)).hasMatch();
    }
    if (value.is_array())
        return std::any_of(value.begin(), value.end(), [](const Json& item) { return mentionsName(item); });
    return false;
}

// The expression yields its first non-null value, so a place without "name:en" falls back to
// "name:latin" and then to "name".
Json englishName() {
    return Json::array({"coalesce", Json::array({"get", "name:en"}), Json::array({"get", "name:latin"}),
                        Json::array({"get", "name"})});
}

// Only web addresses are fetched: a style from outside must not reach local files.
void requireWebAddress(const QUrl& uri) {
    const QString scheme = uri.scheme().toLower();
    // An address without a scheme is refused too, so relative addresses have to be resolved before
    // they get here.
    if (!uri.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw MapStyleError(QStringLiteral("The map address is not a web address."), uri);
}

// Takes the character set from the Content-Type, without its quotes if it has them, so
// charset="utf-8" gives utf-8. Without one, application/json is read as UTF-8 and everything else,
// a missing header included, as ISO 8859-1.
QString decodeBody(const QByteArray& body, const QByteArray& contentType, const QUrl& uri) {
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        charset = parameter.mid(equals + 1).trimmed();
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
    }
    if (charset.isEmpty())
        charset = mime == "application/json" ? QByteArray("utf-8") : QByteArray("iso-8859-1");
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        throw MapStyleError(QStringLiteral("The map document has an unknown character set."), uri);
    // decode() does its work only when its result is converted to a QString. Naming that type here
    // makes the error check below see the outcome.
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw MapStyleError(QStringLiteral("The map document is not valid text."), uri);
    return text;
}

// The address is taken by value because the coroutine still uses it after the await. The client is
// only borrowed and must outlive the task.
QCoro::Task<ClientResponse> fetchCapped(HttpClient* client, QUrl uri, std::chrono::milliseconds timeout,
                                        qsizetype limit) {
    requireWebAddress(uri);
    ClientRequest request;
    request.url = uri;
    auto fetching = platform::http::fetchBounded(*client, std::move(request), timeout, limit);
    ClientResponse response = co_await std::move(fetching);
    // Other success codes fail as well: a 204 has no document to read.
    if (response.status != 200)
        throw MapStyleError(QStringLiteral("HTTP %1").arg(response.status), uri);
    co_return response;
}

QCoro::Task<Json> fetchJsonObject(HttpClient* client, QUrl uri, StyleFetchOptions options) {
    auto fetching = fetchCapped(client, uri, options.timeout, options.maxDocumentBytes);
    ClientResponse response = co_await std::move(fetching);
    std::optional<Json> json =
        platform::parseJson(decodeBody(response.body, response.header("Content-Type"), uri));
    if (!json)
        throw MapStyleError(QStringLiteral("The map document is not JSON."), uri);
    if (!json->is_object())
        throw MapStyleError(QStringLiteral("The map document is not a JSON object."), uri);
    co_return std::move(*json);
}

// Each image fetch has a client of its own: the style's client is gone once the style is loaded.
QCoro::Task<QByteArray> fetchSpriteImage(QUrl uri, std::chrono::milliseconds timeout, qsizetype limit) {
    // Held in the coroutine's frame, so it lives until the response has arrived.
    HttpClient client;
    auto fetching = fetchCapped(&client, uri, timeout, limit);
    ClientResponse response = co_await std::move(fetching);
    co_return response.body;
}

// Gives none for types such as "geojson"; the caller then skips that source instead of failing the
// style.
std::optional<QString> sourceType(const Json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string())
        return std::nullopt;
    const std::string& text = type->get_ref<const std::string&>();
    if (text == "vector" || text == "raster" || text == "raster-dem")
        return platform::toQString(text);
    return std::nullopt;
}

// Accepts whole numbers however JSON spells them: 14 and 14.0 both give 14, while 14.5, "14" and
// 3000000000 fail the load. A missing or null value gives the fallback.
int zoomOf(const Json& source, const char* key, int fallback, const QString& id) {
    const auto value = source.find(key);
    if (value == source.end() || value->is_null())
        return fallback;
    // Has to come before the signed test, which is true for unsigned numbers too. There
    // 18446744073709551615 would turn into -1 and pass the range check.
    if (value->is_number_unsigned()) {
        const std::uint64_t number = value->get<std::uint64_t>();
        if (number <= std::uint64_t(INT_MAX))
            return int(number);
    } else if (value->is_number_integer()) {
        const std::int64_t number = value->get<std::int64_t>();
        if (number >= INT_MIN && number <= INT_MAX)
            return int(number);
    } else if (value->is_number_float()) {
        const double number = value->get<double>();
        // The range is checked before the cast, since converting a double that does not fit an int
        // is undefined.
        if (std::isfinite(number) && number == std::floor(number) && number >= INT_MIN && number <= INT_MAX)
            return int(number);
    }
    throw MapStyleError(
        QStringLiteral("The map source %1 has a %2 that is not a whole number.").arg(id, QLatin1String(key)));
}

// The entry's first tile address, or none when it has no tiles.
std::optional<QString> firstTile(const Json& source, const QString& id) {
    // Missing, null and empty lists all mean that the source is skipped; a value of the wrong type
    // fails the load.
    const auto tiles = source.find("tiles");
    if (tiles == source.end() || tiles->is_null())
        return std::nullopt;
    if (!tiles->is_array())
        throw MapStyleError(QStringLiteral("The map source %1 has tiles that are not a list.").arg(id));
    if (tiles->empty())
        return std::nullopt;
    if (!tiles->front().is_string())
        throw MapStyleError(QStringLiteral("The map source %1 has a tile address that is not text.").arg(id));
    return platform::toQString(tiles->front().get_ref<const std::string&>());
}

QCoro::Task<MapStyle> loadWith(HttpClient* client, QUrl styleUri, StyleFetchOptions options) {
    auto fetchingStyle = fetchJsonObject(client, styleUri, options);
    Json document = co_await std::move(fetchingStyle);
    // Must run before readMapTheme() below, or the theme would keep the local labels. It also
    // rejects a style without a layer list before anything more is fetched.
    preferEnglishLabels(document);

    MapStyle style;
    const auto sources = document.find("sources");
    if (sources != document.end() && !sources->is_null()) {
        if (!sources->is_object())
            throw MapStyleError(QStringLiteral("The map style's sources are not an object."), styleUri);
        // Iterators rather than a range: nothing temporary has to live across the awaits below.
        for (auto it = sources->cbegin(); it != sources->cend(); ++it) {
            const QString id = platform::toQString(it.key());
            const Json& entry = it.value();
            const std::optional<QString> type = sourceType(entry);
            if (!type)
                continue;
            Json source = entry;
            const auto url = entry.find("url");
            if (url != entry.end() && url->is_string()) {
                // A relative address such as "/planet" is taken from the style's own host; an
                // absolute one stays as it is.
                const QUrl tileJson =
                    styleUri.resolved(QUrl(platform::toQString(url->get_ref<const std::string&>())));
                auto fetchingTileJson = fetchJsonObject(client, tileJson, options);
                // The TileJSON takes the place of the entry, so tiles and zoom limits are read
                // from it. The type is still the one read from the entry.
                source = co_await std::move(fetchingTileJson);
            }
            const std::optional<QString> tile = firstTile(source, id);
            if (!tile)
                continue;
            TileSource tileSource;
            tileSource.type = *type;
            tileSource.urlTemplate = *tile;
            tileSource.minZoom = zoomOf(source, "minzoom", 1, id);
            tileSource.maxZoom = zoomOf(source, "maxzoom", 14, id);
            style.tileSources.insert(id, tileSource);
        }
    }
    // Also reached when sources were listed but each was skipped, for example a style with only
    // "geojson" sources.
    if (style.tileSources.isEmpty())
        throw MapStyleError(QStringLiteral("Map style has no tile sources"), styleUri);

    const auto sprite = document.find("sprite");
    // A sprite that is missing, empty or not text leaves the style without sprites. Once one is
    // named, a failing index fails the load.
    if (sprite != document.end() && sprite->is_string() && !sprite->get_ref<const std::string&>().empty()) {
        const QUrl base = styleUri.resolved(QUrl(platform::toQString(sprite->get_ref<const std::string&>())));
        // Both sprite addresses grow from this text: a base ending in "/light" gives "/light.json"
        // and "/light.png". The encoded form keeps percent escapes intact when the text is parsed
        // again.
        const QString baseText = base.toString(QUrl::FullyEncoded);
        auto fetchingIndex = fetchJsonObject(client, QUrl(baseText + QStringLiteral(".json")), options);
        const Json index = co_await std::move(fetchingIndex);
        MapSprites sprites;
        sprites.index = readSpriteIndex(index);
        const QUrl image(baseText + QStringLiteral(".png"));
        const std::chrono::milliseconds timeout = options.timeout;
        const qsizetype limit = options.maxImageBytes;
        // Captures copies, because the style outlives this coroutine. The lambda is no coroutine
        // itself: it passes its values on to one that keeps its own, so a running fetch does not
        // depend on the lambda.
        sprites.loadImage = [image, timeout, limit]() { return fetchSpriteImage(image, timeout, limit); };
        style.sprites = std::move(sprites);
    }

    const auto name = document.find("name");
    if (name != document.end() && name->is_string())
        style.name = platform::toQString(name->get_ref<const std::string&>());
    style.theme = readMapTheme(document);
    co_return style;
}

} // namespace

QCoro::Task<MapStyle> loadEnglishStyle(QUrl styleUri, StyleFetchOptions options) {
    // A client of the load's own closes when the load ends, whichever way it ends.
    std::unique_ptr<HttpClient> own;
    HttpClient* client = options.client;
    if (!client) {
        own = std::make_unique<HttpClient>();
        client = own.get();
    }
    auto loading = loadWith(client, std::move(styleUri), options);
    // Awaited here rather than handed back as a task: this frame owns the client, which would
    // otherwise be destroyed while requests still use it.
    co_return co_await std::move(loading);
}

void preferEnglishLabels(Json& document) {
    // A document that is not an object gets the end iterator, and so the same error as one without
    // layers.
    const auto layers = document.is_object() ? document.find("layers") : document.end();
    if (layers == document.end() || !layers->is_array())
        throw MapStyleError(QStringLiteral("The map style's layers are not a list."));
    for (Json& layer : *layers) {
        if (!layer.is_object())
            continue;
        const auto layout = layer.find("layout");
        if (layout == layer.end() || !layout->is_object())
            continue;
        const auto field = layout->find("text-field");
        // The whole field is replaced, not just the matching part: "{name:latin}\n{name:nonlatin}"
        // becomes one expression. A second run gives the same result, as the new expression names
        // "name:en" itself.
        if (field != layout->end() && mentionsName(*field))
            *field = englishName();
    }
}

} // namespace brenvik
