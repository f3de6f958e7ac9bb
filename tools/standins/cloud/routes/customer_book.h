#pragma once

#include "platform/json/json.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::http {
class Request;
}

namespace cloud_standin {

class CloudState;

// What one customer of the market has: laid from the fixture, changed by the customer routes.
struct CustomerAccountBook {
    Json orders = Json::array();
    Json bookings = Json::array();
    Json prefs = Json::object();
    // The whole answer of the default place route.
    Json defaultPlace = Json{{"default", nullptr}};
    Json consent = Json{{"asked", false}, {"analytics", false}};
    Json addresses = Json::array();
    QStringList favourites{};
    // Place id to the stored basket.
    QHash<QString, Json> baskets{};
    // Places that already welcomed this customer (attribution and restaurant codes).
    QSet<QString> welcomedAt{};
    std::optional<QString> referredBy{};
};

struct CustomerGuestOrder {
    Json order = Json::object();
    QString token{};
    // Empty while nobody claimed it.
    QString claimedBy{};
};

// Whether the next browse (or device-token) requests are answered with a challenge.
struct CustomerChallenge {
    int times = 0;
    // None: the refusal carries no "challenge" text.
    std::optional<QString> text{};
    bool onDeviceToken = false;
    // The text of the last challenge sent; an answer must repeat it.
    QString lastSent{};
};

// The customer side of the market for the stand-in's run, kept in the process's memory.
struct CustomerBook {
    Json places = Json::array();
    QHash<QString, QString> restaurantCodes{};
    QHash<QString, CustomerAccountBook> accounts{};
    QList<CustomerGuestOrder> guestOrders{};
    QHash<QString, Json> receipts{};
    QSet<QString> claimedReceipts{};
    // Live device tokens and when they were issued (stand-in clock, ms).
    QHash<QString, qint64> deviceTokens{};
    // Arrival tokens handed out for a code: token to place id; each is spent once.
    QHash<QString, QString> arrivals{};
    // Places laid to be answered as the bare place object rather than {"place": ...}.
    QSet<QString> bareAnswers{};
    CustomerChallenge challenge{};
};

// The book, filled from the built-in fixture on first use.
CustomerBook& customerBook();
// The place with that id (or, with bySite, that site), or nullptr.
const Json* customerPlace(const QString& key, bool bySite = false);
// The signed-in customer's own part of the book; 401 without a valid bearer token.
CustomerAccountBook& customerAccount(CloudState& state, const platform::http::Request& request);
// The place as a customer sees it: without the stand-in's own "sig".
Json customerPlaceView(const Json& place);

class CloudRoutes;
// The customer's own data routes (customer_me.cpp), added with the browse routes.
void addCustomerDataRoutes(CloudRoutes& routes, CloudState& state);

} // namespace cloud_standin
