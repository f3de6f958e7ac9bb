#pragma once

#include "harlune_ui/ui/address_picker/address_hit.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class ClockTimers;
}

namespace harlune::ui {

/** @brief Query parameters in the order they are sent (not yet encoded). */
using GeoQuery = QList<QPair<QString, QString>>;

/**
 * @brief Turns typed text into address candidates in the United Kingdom, and finds the houses, businesses
 * and streets of a postcode, over Photon, Nominatim, the Overpass API and the UK postcode service (their
 * addresses: geoServices()). Holds nothing between calls. Failures are platform::UserError sentences;
 * time-outs and network errors come as the HTTP client reports them. The look-ups are virtual so that a
 * finder for another country can replace the typed search and the places near a postcode.
 */
class AddressFinder {
public:
    /** @brief Per-service time-outs of one request. */
    struct Timeouts {
        std::chrono::milliseconds photon{10'000};
        std::chrono::milliseconds overpass{10'000};
        std::chrono::milliseconds nominatim{12'000};
        std::chrono::milliseconds postcodes{12'000};
    };
    /** @brief Larger answers are failures: none of the services sends anything near it. */
    static constexpr qsizetype maxBodyBytes = 2 * 1024 * 1024;

    /** @brief Waits (`pace`) are measured on `timers`; on the system clock when null. Not owned. */
    explicit AddressFinder(platform::ClockTimers* timers = nullptr);
    virtual ~AddressFinder();
    AddressFinder(const AddressFinder&) = delete;
    AddressFinder& operator=(const AddressFinder&) = delete;

    platform::http::HttpClient client;
    /** @brief Between two Nominatim requests of one operation, and before the Overpass retry. */
    std::chrono::milliseconds pace{1100};
    Timeouts timeouts{};

    /** @brief A UK postcode, any case, with or without its space. */
    static const QRegularExpression& ukPostcode();

    /** @brief Photon's candidates for typed text (at most 8); none for fewer than 3 characters. */
    virtual QCoro::Task<std::vector<AddressHit>> search(QString text);
    /** @brief What Photon finds within 150 m of a point (at most 50). */
    virtual QCoro::Task<std::vector<AddressHit>> reverse(double lat, double lng);
    /** @brief The centre of a typed postcode: the UK service for a UK one, else Nominatim. */
    virtual QCoro::Task<std::optional<PostcodeCentre>> findPostcode(QString text);
    virtual QCoro::Task<std::optional<PostcodeCentre>> ukPostcodeCentre(QString postcode);
    virtual QCoro::Task<std::optional<PostcodeCentre>> nominatimPostcode(QString postcode);
    /** @brief The houses, businesses and streets of a postcode; never fails, always ends with its middle. */
    virtual QCoro::Task<std::vector<AddressHit>> placesNear(PostcodeCentre pc);
    /** @brief Up to five streets found by reverse look-ups around a point, in the order found. */
    virtual QCoro::Task<std::vector<StreetPoint>> streetsAround(double lat, double lng);
    /** @brief The "elements" list of an Overpass QL query's answer; one retry after `pace`. */
    virtual QCoro::Task<Json> overpass(QString query);
    /** @brief The decoded answer of a Nominatim "search" or "reverse"; null when it is not JSON. */
    virtual QCoro::Task<Json> nominatim(QString path, GeoQuery query);

    /** @brief A candidate from Photon-shaped place properties, or none without a usable name or street. */
    static std::optional<AddressHit> hitOf(const Json& properties, double lat, double lng,
                                           const QString& postcode = {});
    /** @brief The addressed buildings and businesses among Overpass elements: businesses first. */
    static std::vector<AddressHit> housesFrom(const Json& elements, const PostcodeCentre& pc);
    /** @brief One point per street name among Overpass ways: the nearest to the centre, nearest first. */
    static std::vector<StreetPoint> streetsFrom(const Json& elements, double lat0, double lng0);

    /** @brief "Area, POSTCODE", or the postcode alone. */
    static QString whereOf(const PostcodeCentre& pc);
    /** @brief The middle of the postcode as a candidate. */
    static AddressHit centreHit(const PostcodeCentre& pc);
    /** @brief Only such a postcode is put into an Overpass query. */
    static bool overpassSafe(const QString& postcode);
    static QString housesQuery(const PostcodeCentre& pc);
    static QString streetsQuery(double lat, double lng);

protected:
    /** @brief Completes after `delay` on the finder's clock. */
    QCoro::Task<void> wait(std::chrono::milliseconds delay);

private:
    QCoro::Task<Json> overpassOnce(QString query);
    // Photon's answer at `path`; fails with the service's status when it is not 200.
    QCoro::Task<Json> photon(QString path, GeoQuery query);

    platform::ClockTimers* _timers{nullptr};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
};

} // namespace harlune::ui
