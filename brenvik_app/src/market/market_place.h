#pragma once

#include "brenvik_app/src/market/market_booking_rules.h"
#include "brenvik_app/src/market/market_closure.h"
#include "brenvik_app/src/market/market_deal.h"
#include "brenvik_app/src/market/market_loyalty.h"
#include "brenvik_app/src/market/market_menu_item.h"
#include "brenvik_app/src/market/market_offer.h"
#include "brenvik_app/src/market/market_opening_hours.h"
#include "brenvik_app/src/market/market_ordering.h"
#include "brenvik_app/src/market/market_place_social.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik::market {

// One place of the market (a restaurant or another business) with its menu, offers, hours and ordering
// rules. Built only by its reader and never changed afterwards, so places are shared as PlacePtr.
struct Place {
    QString id = QStringLiteral("null");
    QString country = QStringLiteral("GB");
    QString language = QStringLiteral("en");
    QString name{};
    QString kind{}; // kind of business
    QString about{};
    QString cuisine{};
    QString address{};
    QString postcode{};
    std::optional<double> lat{};
    std::optional<double> lng{};
    std::optional<QString> phone{};
    std::optional<QString> email{};
    QString currency = QStringLiteral("GBP");
    std::optional<QString> photo{};
    QString timezone = QStringLiteral("Europe/London");
    std::vector<OpeningHours> hours{};
    std::vector<Closure> closures{};
    Ordering ordering{};
    BookingRules booking{};
    std::vector<MenuItem> items{}; // in menu order, without the dishes the place hides
    std::vector<Deal> deals{};
    std::optional<double> distanceM{};
    std::optional<bool> openNow{}; // only a JSON boolean counts
    std::optional<QString> hoursToday{};
    std::optional<QString> siteUrl{};
    std::optional<QString> site{};
    std::optional<quint32> brandSeed{}; // opaque ARGB (0xFFrrggbb)
    bool canOrder = false;
    std::optional<double> rating{};
    qint64 ratingCount = 0;
    bool demo = false;
    bool demoOrdering = false;
    std::vector<Offer> offers{}; // never an offer of the "website" channel
    bool hasOffers = false;
    std::optional<Loyalty> loyalty{};
    std::optional<QString> verifiedAt{};
    std::optional<QString> sellerName{};
    std::optional<QString> sellerAddress{};
    std::optional<PlaceSocial> social{};
    std::optional<QString> serviceChargeNotice{};
    std::optional<qint64> refundPreparingPercent{};

    // Dishes that are off and not back yet (by the clock) are left out when the place hides them. Throws
    // platform::RecordError ("Please check the dish option groups and choices.") when a dish's option groups
    // are malformed: callers treat it like a failed request.
    static Place fromJson(const Json& object, const platform::Clock& clock = platform::systemClock());
    // Reading the result back gives an equal place.
    Json toJson() const;

    bool operator==(const Place&) const = default;
};

using PlacePtr = std::shared_ptr<const Place>;

} // namespace brenvik::market
