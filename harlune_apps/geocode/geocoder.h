#pragma once

#include "harlune_apps/geocode/geo_hit.h"
#include "harlune_apps/store/keyed_lock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {
class Clock;
}
namespace platform::http {
class HttpClient;
}

namespace harlune {

// Where the geocoder asks and how politely. The services' addresses are settings so that tests can
// point them at loopback peers.
struct GeocoderSettings {
    // The UK postcode service; "/postcodes/<postcode>" is asked under it.
    QUrl postcodeService{QStringLiteral("https://api.postcodes.io")};
    // The Nominatim server; its "/search" endpoint is asked.
    QUrl nominatim{QStringLiteral("https://nominatim.openstreetmap.org")};
    // Nominatim's usage policy wants a product name and a way to reach its makers.
    QByteArray userAgent = "Brenvik/1.0 (maps@brenvik.app)";
    // For one request including its whole answer.
    std::chrono::milliseconds timeout{12'000};
    // Between the end of one Nominatim request and the start of the next.
    std::chrono::milliseconds requestGap{1'000};
    // Outside look-ups per key and day of the computer's own calendar.
    int dailyLimit = 500;
    // When the cache holds more entries than this, storing another drops the oldest first.
    qsizetype cacheLimit = 2000;
    // Real answers are a few kilobytes; anything much longer is not one of them.
    qsizetype maxAnswerBytes = 512 * 1024;
};

// Turns an address, with or without a UK postcode, into a map point: the postcode service first (exact
// and cheap), then a Nominatim search, which must be asked politely: one request at a time across all
// callers, in the order they asked, a gap after the previous one ended. Answers and sure misses are
// cached; look-ups are counted per key and day. Service failures never reach the caller: they are none.
// One geocoder serves the whole engine; it must outlive the calls made on it.
class Geocoder {
public:
    // Waits for a duration; tests replace it so that nothing really sleeps.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    // What one service said: a point or none, and whether that was definite (found or surely not
    // found) rather than a failed or unusable request.
    struct Answer {
        std::optional<GeoHit> hit{};
        bool sure = false;
    };

    // The clock must outlive the geocoder. Without `sleep` a timer waits.
    explicit Geocoder(GeocoderSettings settings = {}, const platform::Clock* clock = nullptr,
                      Sleep sleep = {});
    ~Geocoder();
    Geocoder(const Geocoder&) = delete;
    Geocoder& operator=(const Geocoder&) = delete;

    // The point of an address and/or postcode, or none; never throws. `key` is who is counted against
    // the daily limit. With byAddress off only the postcode service is asked.
    [[nodiscard]] QCoro::Task<std::optional<GeoHit>> locate(QString address, QString key,
                                                            std::optional<QString> postcode = std::nullopt,
                                                            bool byAddress = true);
    // One request to the postcode service for a normalised postcode.
    [[nodiscard]] QCoro::Task<Answer> postcodeCentre(QString postcode);
    // One Nominatim search, queued on the gate.
    [[nodiscard]] QCoro::Task<Answer> searchAddress(QString text);
    // Counts one outside look-up for the key; false, counting nothing, once it has had its day's limit.
    bool allow(const QString& key);

    // "SW1A 1AA" for any spelling of a UK postcode (case, spaces, punctuation); none for anything else.
    static std::optional<QString> normalisePostcode(const QString& text);
    // The last UK postcode written in a text, normalised; none when it holds none.
    static std::optional<QString> findPostcode(const QString& text);

    const GeocoderSettings& settings() const { return _settings; }
    qsizetype cacheSize() const { return _cache.size(); }

private:
    QCoro::Task<std::optional<GeoHit>> locateUnguarded(QString address, QString key,
                                                       std::optional<QString> postcode, bool byAddress);
    QCoro::Task<Answer> askNominatim(QString text);
    void store(const QString& cacheKey, std::optional<GeoHit> hit);
    QString today() const;

    GeocoderSettings _settings;
    const platform::Clock& _clock;
    Sleep _sleep;
    std::unique_ptr<platform::http::HttpClient> _client;

    // Insertion-ordered: the map holds the entries, the queue their order of first storing.
    QHash<QString, std::optional<GeoHit>> _cache;
    std::deque<QString> _cacheOrder;
    // Key -> (local day "YYYY-MM-DD", look-ups that day).
    QHash<QString, std::pair<QString, int>> _daily;

    // The Nominatim gate: one request at a time, first come first served.
    KeyedLock<int> _gate;
    std::optional<qint64> _lastEndMs;
};

} // namespace harlune
