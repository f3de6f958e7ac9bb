/*
 * Finds a map point for an address by asking web services, with a cache and a daily count in front
 * of them. locate turns exceptions into no point around locateUnguarded, which picks a postcode,
 * looks in the cache, spends one count per outside look-up, tries the postcode centre and then the
 * address search. Searches queue on _gate and are spaced through _lastEndMs. The `sure` flag of an
 * answer travels back with it and decides whether a miss may be stored.
 */
#include "harlune_apps/geocode/geocoder.h"

#include "platform/async/clock.h"
#include "platform/http/bounded_fetch.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <exception>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcGeocoder, "harlune.apps.geocode")

const QRegularExpression& postcodeShape() {
    // Expects upper case without a gap. SW1A1AA splits into SW1A and 1AA; M11AA splits into M1 and
    // 1AA, because the optional character is given back when the second half would otherwise lack
    // its digit.
    static const QRegularExpression shape(QStringLiteral("^([A-Z]{1,2}[0-9][A-Z0-9]?)([0-9][A-Z]{2})$"));
    return shape;
}

// The gap between the two halves may be any white space, the Unicode spaces of pasted text included.
const QRegularExpression& postcodeInText() {
    // Without the Unicode option \s covers ASCII white space alone, hence the listed code points.
    // The word boundaries stop a match inside a longer run of letters and digits.
    static const QRegularExpression pattern(
        QStringLiteral("\\b([A-Z]{1,2}[0-9][A-Z0-9]?)[\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}"
                       "\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]*([0-9][A-Z]{2})\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QCoro::Task<void> geocoderTimerSleep(std::chrono::milliseconds duration) {
    co_await QCoro::sleepFor(duration);
}

// A URL under a service's base address, whose own path (if any) is kept.
QUrl geocoderUrl(const QUrl& base, const QString& encodedPath, const QString& encodedQuery = {}) {
    // Joined as encoded text, so escapes already made in the path and query are not encoded twice.
    // Stripping the slash makes a base path of /api/ plus /search into /api/search.
    QString text = QString::fromLatin1(
        base.toEncoded(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment));
    text += encodedPath;
    if (!encodedQuery.isEmpty())
        text += QLatin1Char('?') + encodedQuery;
    return QUrl(text, QUrl::StrictMode);
}

QString geocoderEncoded(const QString& text) {
    // Reserved characters are escaped too, so an "&" or "#" in an address stays inside its query
    // value.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// One request to a geocoding service, read whole within the time-out and at most `limit` bytes long.
QCoro::Task<platform::http::ClientResponse> geocoderFetch(platform::http::HttpClient* client, QUrl url,
                                                          QByteArray userAgent,
                                                          std::chrono::milliseconds timeout,
                                                          qsizetype limit) {
    platform::http::ClientRequest request;
    request.url = std::move(url);
    request.setHeader("User-Agent", userAgent);
    request.setHeader("Accept", "application/json");
    co_return co_await platform::http::fetchBounded(*client, std::move(request), timeout, limit);
}

// A point from two stored coordinates, when they read as numbers and lie on the globe.
std::optional<GeoHit> geocoderPoint(const Json& lat, const Json& lng, const char* src, const QString& q) {
    const std::optional<double> latitude = storedNumber(lat);
    const std::optional<double> longitude = storedNumber(lng);
    if (!latitude || !longitude || !GeoHit::isValidPoint(*latitude, *longitude))
        return std::nullopt;
    return GeoHit{.lat = *latitude, .lng = *longitude, .src = QString::fromLatin1(src), .q = q};
}

} // namespace

Geocoder::Geocoder(GeocoderSettings settings, const platform::Clock* clock, Sleep sleep)
    : _settings(std::move(settings))
    , _clock(clock ? *clock : platform::systemClock())
    , _sleep(sleep ? std::move(sleep) : Sleep(geocoderTimerSleep))
    , _client(std::make_unique<platform::http::HttpClient>()) {}

Geocoder::~Geocoder() = default;

std::optional<QString> Geocoder::normalisePostcode(const QString& text) {
    const QString upper = text.toUpper();
    QString compact;
    compact.reserve(upper.size());
    for (const QChar c : upper) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            compact.append(c);
    }
    // The shape is anchored, so the text must be a postcode and nothing else: "sw1a-1aa" compacts
    // to SW1A1AA and matches, while "10 High St SW1A 1AA" does not and needs findPostcode.
    const QRegularExpressionMatch match = postcodeShape().match(compact);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + QLatin1Char(' ') + match.captured(2);
}

std::optional<QString> Geocoder::findPostcode(const QString& text) {
    QRegularExpressionMatchIterator matches = postcodeInText().globalMatch(text);
    QString last;
    bool found = false;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        last = match.captured(1) + match.captured(2);
        found = true;
    }
    if (!found)
        return std::nullopt;
    return normalisePostcode(last);
}

QString Geocoder::today() const {
    // With no zone given the conversion yields local time, so the count starts afresh at local
    // midnight.
    return QDateTime::fromMSecsSinceEpoch(_clock.nowMs()).date().toString(Qt::ISODate);
}

bool Geocoder::allow(const QString& key) {
    const QString day = today();
    const auto stored = _daily.constFind(key);
    // An entry from another day counts as zero, so no reset is needed. With a limit of 500, a
    // stored 499 passes and becomes 500, and the next call is refused.
    const int count = stored != _daily.constEnd() && stored->first == day ? stored->second : 0;
    if (count >= _settings.dailyLimit)
        return false;
    // Entries of other days would read as zero anyway, so dropping them loses no count. Today's
    // entries stay, even beyond this size.
    if (_daily.size() > 5000)
        _daily.removeIf([&day](const auto& entry) { return entry.value().first != day; });
    _daily.insert(key, {day, count + 1});
    return true;
}

void Geocoder::store(const QString& cacheKey, std::optional<GeoHit> hit) {
    // Checked before inserting: with a limit of 2000, a new key stored at 2000 entries makes 2001,
    // and from then on each new key drops one and adds one.
    if (_cache.size() > _settings.cacheLimit && !_cacheOrder.empty()) {
        _cache.remove(_cacheOrder.front());
        _cacheOrder.pop_front();
    }
    // A later answer for a key replaces the earlier one in its place.
    if (!_cache.contains(cacheKey))
        _cacheOrder.push_back(cacheKey);
    _cache.insert(cacheKey, std::move(hit));
}

QCoro::Task<std::optional<GeoHit>> Geocoder::locate(QString address, QString key,
                                                    std::optional<QString> postcode, bool byAddress) {
    try {
        // The co_await must stand inside the try, since a coroutine's exception surfaces where its
        // task is awaited.
        co_return co_await locateUnguarded(std::move(address), std::move(key), std::move(postcode),
                                           byAddress);
    } catch (const std::exception& error) {
        qCWarning(lcGeocoder) << "Geocoding failed:" << error.what();
    } catch (...) {
        qCWarning(lcGeocoder) << "Geocoding failed.";
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<GeoHit>>
Geocoder::locateUnguarded(QString address, QString key, std::optional<QString> postcode, bool byAddress) {
    const QString given = postcode.value_or(QString());
    std::optional<QString> found = normalisePostcode(given);
    if (!found)
        found = findPostcode(address);

    QStringList parts;
    const QString trimmedAddress = address.trimmed();
    if (!trimmedAddress.isEmpty())
        parts.append(trimmedAddress);
    // A given postcode that does not read as a UK one still helps the search: "1 Rue X" with
    // "75001" becomes "1 Rue X, 75001".
    if (!found && !given.trimmed().isEmpty())
        parts.append(given.trimmed());
    const QString text = parts.join(QStringLiteral(", "));

    // Address "10 High St" with postcode "sw1a1aa" gives "SW1A 1AA|10 high st", so spellings that
    // differ in case share an entry.
    const QString cacheKey = found.value_or(QString()) + QLatin1Char('|') + text.toLower();
    // The entry may itself be a remembered miss. Returning here spends nothing of the daily count.
    if (const auto cached = _cache.constFind(cacheKey); cached != _cache.constEnd())
        co_return *cached;

    std::optional<GeoHit> hit;
    bool sure = true;
    if (found) {
        // Counted before the request, so a failed one counts too, and a look-up that goes on to
        // the address search spends two. A refusal is not stored, which lets the same address be
        // asked again another day.
        if (!allow(key))
            co_return std::nullopt;
        const Answer answer = co_await postcodeCentre(*found);
        hit = answer.hit;
        sure = answer.sure;
    }
    if (!hit && !text.isEmpty() && byAddress) {
        if (!allow(key))
            co_return std::nullopt;
        const QString query = found ? text + QStringLiteral(", ") + *found : text;
        const Answer answer = co_await searchAddress(query);
        hit = answer.hit;
        // If the postcode request failed, `sure` stays false even when the search definitely found
        // nothing, so that miss is not cached.
        sure = sure && answer.sure;
    }
    // A definite miss of a full look-up is kept; misses of failed requests and of postcode-only look-ups
    // are asked again next time.
    if (hit || (sure && byAddress))
        store(cacheKey, hit);
    co_return hit;
}

QCoro::Task<Geocoder::Answer> Geocoder::postcodeCentre(QString postcode) {
    try {
        QString compact = postcode;
        compact.remove(QLatin1Char(' '));
        const QUrl url =
            geocoderUrl(_settings.postcodeService, QStringLiteral("/postcodes/") + geocoderEncoded(compact));
        const platform::http::ClientResponse response = co_await geocoderFetch(
            _client.get(), url, _settings.userAgent, _settings.timeout, _settings.maxAnswerBytes);
        // An unknown postcode is a definite miss; other statuses, such as 503, say nothing about
        // the postcode and leave the answer unsure.
        if (response.status == 404)
            co_return Answer{.hit = std::nullopt, .sure = true};
        if (response.status != 200)
            co_return Answer{};
        const std::optional<Json> body = platform::parseJson(response.body);
        if (!body)
            co_return Answer{};
        if (!body->is_object())
            co_return Answer{.hit = std::nullopt, .sure = true};
        const Json& result = platform::fields::member(*body, "result");
        if (!result.is_object())
            co_return Answer{.hit = std::nullopt, .sure = true};
        // A result whose coordinates are null or out of range gives no point but is still sure, so
        // repeating the request is not expected to help.
        co_return Answer{.hit = geocoderPoint(platform::fields::member(result, "latitude"),
                                              platform::fields::member(result, "longitude"), "postcode",
                                              postcode),
                         .sure = true};
    } catch (const std::exception& error) {
        qCInfo(lcGeocoder) << "The postcode service gave no answer:" << error.what();
    } catch (...) {
        qCInfo(lcGeocoder) << "The postcode service gave no answer.";
    }
    co_return Answer{};
}

QCoro::Task<Geocoder::Answer> Geocoder::searchAddress(QString text) {
    auto turn = [this, text](const LockHold&) -> QCoro::Task<Answer> {
        // Unset until a first search has ended, so that one starts without waiting. With a gap of
        // 1000 ms, a search ended at 5000 and a clock at 5300, the wait is 700 ms.
        if (_lastEndMs) {
            const qint64 waited = _clock.nowMs() - *_lastEndMs;
            const std::chrono::milliseconds remaining =
                _settings.requestGap - std::chrono::milliseconds(waited);
            if (remaining.count() > 0)
                co_await _sleep(remaining);
        }
        Answer answer;
        try {
            // Caught inside the turn so that the end time below is recorded after a failure too,
            // and the next search still keeps its gap.
            answer = co_await askNominatim(text);
        } catch (...) {
            answer = Answer{};
        }
        // Set while the turn still holds the gate, so the next one in the queue reads the new
        // time.
        _lastEndMs = _clock.nowMs();
        co_return answer;
    };
    try {
        // The constant key puts all searches in one queue.
        co_return co_await _gate.run(0, std::move(turn));
    } catch (const std::exception& error) {
        qCInfo(lcGeocoder) << "The address search gave no answer:" << error.what();
    }
    co_return Answer{};
}

QCoro::Task<Geocoder::Answer> Geocoder::askNominatim(QString text) {
    try {
        const QString query = QStringLiteral("format=jsonv2&limit=1&q=") + geocoderEncoded(text);
        const QUrl url = geocoderUrl(_settings.nominatim, QStringLiteral("/search"), query);
        const platform::http::ClientResponse response = co_await geocoderFetch(
            _client.get(), url, _settings.userAgent, _settings.timeout, _settings.maxAnswerBytes);
        if (response.status != 200)
            co_return Answer{};
        const std::optional<Json> body = platform::parseJson(response.body);
        if (!body || !body->is_array())
            co_return Answer{};
        // An empty list is the service's way of saying nothing matched, so it is sure, unlike a
        // body that is not a list.
        if (body->empty() || !body->front().is_object())
            co_return Answer{.hit = std::nullopt, .sure = true};
        const Json& first = body->front();
        // Longitude is named "lon" here, and Nominatim sends coordinates as texts, which
        // storedNumber parses.
        co_return Answer{.hit = geocoderPoint(platform::fields::member(first, "lat"),
                                              platform::fields::member(first, "lon"), "address", text),
                         .sure = true};
    } catch (const std::exception& error) {
        qCInfo(lcGeocoder) << "The address search gave no answer:" << error.what();
    } catch (...) {
        qCInfo(lcGeocoder) << "The address search gave no answer.";
    }
    co_return Answer{};
}

} // namespace harlune
