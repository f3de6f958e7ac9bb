#pragma once

#include "harlune_ui/ui/map_picker/map_hit.h"
#include "harlune_ui/ui/map_picker/picked_place.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace platform::http {
class HttpClient;
}

namespace harlune::ui {

/** @brief The map search answered with a status other than 200. */
class MapSearchError : public platform::UserError {
public:
    explicit MapSearchError(int status);
    int status() const { return _status; }

private:
    int _status = 0;
};

/**
 * @brief A small client of the Nominatim service for the map: address search, reverse look-up, and the rule
 * that turns an answer into a short address line. The base address and website come from mapServices().
 */
class Nominatim {
public:
    static constexpr std::chrono::milliseconds timeout{12'000};
    /** @brief Answers larger than this are refused rather than decoded. */
    static constexpr qsizetype maxAnswerBytes = 2 * 1024 * 1024;

    explicit Nominatim(platform::http::HttpClient& client)
        : _client(client) {}

    /** @brief At most 5 hits for the trimmed text, in the service's order. */
    QCoro::Task<QList<MapHit>> search(QString text);
    /** @brief The address found at that very point, or none. */
    QCoro::Task<std::optional<PickedPlace>> reverse(double lat, double lng);
    /**
     * @brief GET "/<path>" with "format" "jsonv2", "addressdetails" "1" and then `query`; the decoded answer.
     * MapSearchError for a status other than 200; the client's errors for no answer or a body that is not
     * JSON.
     */
    QCoro::Task<Json> request(QString path, std::vector<std::pair<QString, QString>> query);

    /** @brief The short address line of one result. */
    static QString addressOf(const Json& result);
    /** @brief The place of one result, or none when its "lat" or "lon" is not a number in text. */
    static std::optional<PickedPlace> placeOf(const Json& result);

private:
    platform::http::HttpClient& _client;
};

} // namespace harlune::ui
