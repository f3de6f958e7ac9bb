// The rewards every business starts from at the stand-in: enough customers for three pages, names in both
// directions of writing, cards of every scope and orders of every payment state.

#include "tools/standins/cloud/routes/rewards_seeds.h"

#include "tools/standins/cloud/offset_clock.h"

#include <QDateTime>

#include <array>

namespace cloud_standin {

namespace {
namespace rewards_seeds {

constexpr int kSeededCustomers = 120;
// Customers 106 to 115 came by the website, 116 to 120 ordered as guests.
constexpr int kFirstWebsite = 106;
constexpr int kFirstGuest = 116;

Json seedDish(const char* id, const char* name, const char* category, qint64 pence) {
    return Json{{"id", id},       {"name", name},         {"category", category},
                {"price", pence}, {"price_pence", pence}, {"tags", Json::array()}};
}

Json seededPlaces() {
    Json harbour{{"id", "place_harbour"},
                 {"name", "Harbour Kitchen"},
                 {"items", Json::array({seedDish("dish_flat_white", "Flat white", "Coffee", 320),
                                        seedDish("dish_latte", "Latte", "Coffee", 350),
                                        seedDish("dish_croissant", "Croissant", "Bakery", 280),
                                        seedDish("dish_sourdough", "Sourdough loaf", "Bakery", 450),
                                        seedDish("dish_soup", "Soup of the day", "Lunch", 600)})}};
    Json market{{"id", "place_market"},
                {"name", "Market Hall"},
                {"items", Json::array({seedDish("dish_wrap", "Falafel wrap", "Lunch", 750),
                                       seedDish("dish_tea", "Mint tea", "Tea", 250),
                                       seedDish("dish_baklava", "Baklava", "Sweets", 300)})}};
    return Json::array({std::move(harbour), std::move(market)});
}

Json seedCard(const char* id, const char* place, const char* name, const char* scope, Json targets,
              qint64 every, const char* reward, bool active, const std::string& startsAt) {
    return Json{{"id", id},
                {"place_id", place},
                {"name", name},
                {"scope", scope},
                {"targets", std::move(targets)},
                {"every_items", every},
                {"reward_item_id", reward},
                {"max_per_customer", nullptr},
                {"active", active},
                {"starts_at", startsAt},
                {"ends_at", nullptr}};
}

Json seededCards(qint64 nowMs) {
    const std::string start = rewardsIsoTime(nowMs - 90 * kDayMs);
    Json cards = Json::array();
    cards.push_back(seedCard("card_menu", "place_harbour", "Harbour regulars", "menu", Json::array(), 5,
                             "dish_croissant", true, start));
    cards.push_back(seedCard("card_item", "place_harbour", "Coffee card", "item",
                             Json::array({"dish_flat_white"}), 8, "dish_flat_white", true, start));
    cards.push_back(seedCard("card_items", "place_harbour", "Hot drinks", "items",
                             Json::array({"dish_flat_white", "dish_latte"}), 10, "dish_latte", true, start));
    cards.push_back(seedCard("card_group", "place_harbour", "Bread club", "group",
                             Json::array({"dish_sourdough", "dish_croissant"}), 6, "dish_sourdough", true,
                             start));
    cards.push_back(seedCard("card_category", "place_market", "Lunch at the market", "category",
                             Json::array({"Lunch"}), 4, "dish_baklava", false, start));
    return cards;
}

struct SeedName {
    const char* name;
    const char* first;
};

// Latin names with Persian and Arabic ones, some mixed within one name.
const std::array<SeedName, 12>& seedNames() {
    static const std::array<SeedName, 12> names{{
        {"Ava Thompson", "Ava"},
        {"سارا Ahmadi", "سارا"},
        {"Oliver Hughes", "Oliver"},
        {"مریم رضایی", "مریم"},
        {"Noah Patel", "Noah"},
        {"Layla حسن", "Layla"},
        {"Isla Murray", "Isla"},
        {"علی Karimi", "علی"},
        {"Freya Collins", "Freya"},
        {"محمد العلي", "محمد"},
        {"Jack O'Neill", "Jack"},
        {"Zahra (زهرا) Moradi", "Zahra"},
    }};
    return names;
}

const std::array<const char*, 3>& seedChannels() {
    static const std::array<const char*, 3> channels{{"till", "website", "delivery"}};
    return channels;
}

Json seedOrder(const Json& customer, int number, int index, qint64 nowMs) {
    const char* channel = seedChannels()[static_cast<std::size_t>((number + index) % 3)];
    const qint64 createdMs = nowMs - (static_cast<qint64>(index) * 3 + number % 40) * kDayMs - 3600 * 1000;
    const qint64 qty = 1 + (index % 3);
    const qint64 total = qty * 320 + (number % 5) * 100;
    Json order{
        {"id", "ord_" + customer["customer_id"].get<std::string>() + "_" + std::to_string(index + 1)},
        {"created_at", rewardsIsoTime(createdMs)},
        {"paid", true},
        {"reversed", false},
        {"total_pence", total},
        {"currency", "gbp"},
        {"status", "completed"},
        {"channel", channel},
        {"items", Json::array({Json{{"qty", qty}, {"name", "Flat white"}, {"id", "dish_flat_white"}}})},
        {"name", customer["name"]},
        {"phone", customer["phone"]},
        {"email", customer["email"]},
        {"address", ""},
        {"postcode", ""},
        {"dropoffs", Json::array()}};
    // Every ninth customer left their newest order unpaid; every eleventh had one refunded.
    if (index == 0 && number % 9 == 0)
        order["paid"] = false;
    if (index == 1 && number % 11 == 0) {
        order["reversed"] = true;
        order["status"] = "refunded";
    }
    if (std::string(channel) == "delivery") {
        order["address"] = std::to_string(number) + " Marlow Street, York";
        order["postcode"] = "YO1 7HH";
        order["dropoffs"] = Json::array({Json{{"id", "drop_" + order["id"].get<std::string>()},
                                              {"handed_at", rewardsIsoTime(createdMs + 1800 * 1000)},
                                              {"accuracy", 8},
                                              {"note", "Left with the neighbour"},
                                              {"method", "photo"},
                                              {"lat", 53.9594},
                                              {"lng", -1.081},
                                              {"src", "gps"}}});
    }
    return order;
}

Json seedCustomer(int number, qint64 nowMs) {
    const SeedName& seedName = seedNames()[static_cast<std::size_t>((number - 1) % 12)];
    const QString id = QStringLiteral("cust_%1").arg(number, 3, 10, QChar('0'));
    const std::string digits = QStringLiteral("%1").arg(number, 3, 10, QChar('0')).toStdString();
    const bool guest = number >= kFirstGuest;
    Json customer{{"customer_id", id.toStdString()},
                  // Guests gave only a first name.
                  {"name", guest ? Json() : Json(std::string(seedName.name) + " " + digits)},
                  {"first_name", seedName.first},
                  {"phone", "+44 7700 900" + digits},
                  {"email", guest && number % 2 == 0 ? Json() : Json("customer" + digits + "@example.test")},
                  {"points", number % 4 == 0 ? Json() : Json(number * 10)},
                  {"source", guest ? "guest" : (number >= kFirstWebsite ? "website" : "brenvik")},
                  {"standings", Json::object()},
                  {"orders", Json::array()}};
    const int orderCount = number == 1 ? 120 : number % 7;
    for (int index = 0; index < orderCount; ++index)
        customer["orders"].push_back(seedOrder(customer, number, index, nowMs));
    // A customer who has not come back for a while gets a short visit history.
    customer["visits"] = orderCount;
    if (number % 3 == 0)
        customer["standings"]["card_menu"] =
            Json{{"stamps", number % 5}, {"rewards_ready", 0}, {"earned", 0}};
    if (number % 10 == 1)
        customer["standings"]["card_menu"] = Json{{"stamps", 2}, {"rewards_ready", 1}, {"earned", 1}};
    if (number % 4 == 2)
        customer["standings"]["card_item"] = Json{{"stamps", 3}, {"rewards_ready", 0}, {"earned", 0}};
    return customer;
}

} // namespace rewards_seeds
} // namespace

std::string rewardsIsoTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

Json completedRewardsCustomer(const Json& laid) {
    Json customer{{"customer_id", laid.value("customer_id", Json(""))},
                  {"name", laid.value("name", Json())},
                  {"first_name", laid.value("first_name", Json(""))},
                  {"phone", laid.value("phone", Json())},
                  {"email", laid.value("email", Json())},
                  {"points", laid.value("points", Json())},
                  {"source", laid.value("source", Json("brenvik"))},
                  {"visits", laid.value("visits", Json(0))},
                  {"standings", Json::object()},
                  {"orders", laid.value("orders", Json::array())}};
    if (laid.contains("cards") && laid["cards"].is_array()) {
        for (const Json& card : laid["cards"]) {
            if (!card.is_object() || !card.value("card_id", Json()).is_string())
                continue;
            customer["standings"][card["card_id"].get<std::string>()] =
                Json{{"stamps", card.value("stamps", Json(0))},
                     {"rewards_ready", card.value("rewards_ready", Json(0))},
                     {"earned", card.value("rewards_ready", Json(0))}};
        }
    }
    if (!customer["orders"].is_array())
        customer["orders"] = Json::array();
    return customer;
}

void seedRewardsBook(RewardsBook& book, qint64 nowMs) {
    using namespace rewards_seeds;
    book.seeded = true;
    book.places = seededPlaces();
    book.cards = seededCards(nowMs);
    book.customers.clear();
    book.codes.clear();
    book.sessions.clear();
    book.saleKeys.clear();
    for (int number = 1; number <= kSeededCustomers; ++number) {
        Json customer = seedCustomer(number, nowMs);
        book.codes.insert(QStringLiteral("RC%1").arg(number, 3, 10, QChar('0')),
                          QString::fromStdString(customer["customer_id"].get<std::string>()));
        book.customers.push_back(std::move(customer));
    }
}

} // namespace cloud_standin
