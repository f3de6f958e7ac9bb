// The quote of one basket on a busy site: fifty offers, some for first orders or customers coming back
// and some with use limits, over an order history of a thousand or ten thousand orders. The quote reads
// the history and the uses afresh every time, so its cost must grow no faster than the history.

#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/offers/offers.h"
#include "platform/testing/run_task.h"

#include <QDateTime>

#include <random>
#include <string>
#include <vector>

namespace {

using harlune::CustomerKeys;
using harlune::Db;
using harlune::OfferQuote;
using harlune::Offers;
using harlune::TableSpec;

const char* const kLayout = R"({"name": "Harbour Grill", "site": {"currency": "£", "delivery_fee": "£2.50"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "category", "label": "Category", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "phone", "label": "Phone", "type": "phone"}, {"id": "email", "label": "Email", "type": "email"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done", "Cancelled"]},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

constexpr int kDishes = 60;
constexpr int kPeople = 2000;
constexpr int kBasketLines = 30;
// The customer being quoted: person 77, account 78.
constexpr int kShopper = 77;

// A fixed instant, so the age of the rows that fill writes does not change with the day of the
// run. No zone is given, so it is noon in the machine's own time zone.
qint64 benchNowMs() {
    return QDateTime(QDate(2026, 4, 1), QTime(12, 0)).toMSecsSinceEpoch();
}

std::string phoneOf(int person) {
    return "07700 " + std::to_string(900000 + person);
}
std::string emailOf(int person) {
    return "Guest" + std::to_string(person) + "@Example.com";
}

// Fifty offers of every shape; ten of them count their uses and five look at the order history.
Json offersList() {
    Json list = Json::array();
    const char* const categories[] = {"Starters", "Grill", "Wraps", "Sides", "Drinks", "Desserts"};
    // What an offer gets depends on i alone, so the list is the same at each call and fill can
    // pick offers by their position in it.
    for (int i = 0; i < 50; ++i) {
        Json offer{{"id", "of" + std::to_string(1000 + i)}, {"created", 1}};
        if (i % 3 == 0) {
            offer["kind"] = "percent";
            offer["value"] = 5 + i % 20;
        } else if (i % 3 == 1) {
            offer["kind"] = "amount";
            offer["value"] = 100 + 10 * i;
            offer["min_spend_pence"] = 200 + 10 * i;
        } else {
            offer["kind"] = "free_delivery";
        }
        if (i % 5 == 1) {
            offer["on"] = "items";
            offer["categories"] = Json::array({categories[i % 6]});
        }
        // The special offers take separate ranges of i: first order 0 to 2, lapsed 3 and 4 (30 and
        // 60 days), limited 5 to 14. No offer both needs the history and has a limit, so
        // shopperWith can time the two groups apart.
        if (i < 3)
            offer["first_order"] = true;
        else if (i < 5)
            offer["lapsed_days"] = 30 * (i - 2);
        if (i >= 5 && i < 10)
            offer["max_uses"] = 100 * (i - 4);
        else if (i >= 10 && i < 15)
            offer["per_customer"] = i - 9;
        if (i % 7 == 3)
            offer["days"] = Json::array({1, 3, 5});
        if (i % 11 == 4) {
            offer["from"] = "16:00";
            offer["until"] = "18:00";
        }
        // Codes go to i = 0, 9, 18, 27, 36 and 45. The quote sends the code of i = 9 in small
        // letters, an offer that also has a max_uses of 500.
        if (i % 9 == 0)
            offer["code"] = "CODE" + std::to_string(i);
        offer["combine"] = i % 4 == 0;
        list.push_back(std::move(offer));
    }
    return list;
}

// A database with `orders` past orders of 2000 people over a year, each tenth of them using a limited
// offer, and a points ledger for the customer quoted.
void fill(Db& db, qint64 orders) {
    harlune::bench::RowWriter rows(db);
    // Id of the row written last; a use names its order by it, so the use is written straight
    // after the order.
    qint64 lastId = 0;
    auto add = [&](const char* table, const std::string& data, qint64 at) {
        lastId = rows.add(table, data, at);
    };

    const qint64 now = benchNowMs();
    // The LL keeps the product in 64 bits, as a year in milliseconds overflows 32. A thousand
    // orders lie 31,536,000 ms apart, nearly nine hours; orders must not be 0.
    const qint64 spacing = 365LL * 24 * 3600 * 1000 / orders;
    const char* const categories[] = {"Starters", "Grill", "Wraps", "Sides", "Drinks", "Desserts"};
    // The dishes go in before the other rows, because orders and basket name them by ids 1 to 60
    // and count on the writer numbering rows from 1.
    for (int dish = 1; dish <= kDishes; ++dish)
        add("menu",
            R"({"name":"Dish )" + std::to_string(dish) + R"(","category":")" + categories[dish % 6] +
                R"(","price":)" + std::to_string(2 + (dish * 37 % 120) / 10.0) + "}",
            0);

    const Json offers = offersList();
    // The fixed seed repeats the same history in each run. All draws share this generator, so an
    // extra draw in the loop changes the orders after it.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> dishOf(1, kDishes), linesOf(1, 4), qtyOf(1, 3), who(0, kPeople - 1);
    for (qint64 i = 0; i < orders; ++i) {
        const int person = who(random);
        Json order{{"name", "Guest " + std::to_string(person)}};
        // Collects the keys of the contact details this order carries, for its use row below.
        // Person 3 has no phone, email or account, so a use of theirs has an empty k. The customer
        // quoted, person 77, has a phone and an account in the history but no email.
        CustomerKeys keys;
        if (person % 3 != 0) {
            order["phone"] = phoneOf(person);
            keys.merge(Offers::keysOf({}, QString::fromStdString(phoneOf(person))));
        }
        if (person % 2 == 0) {
            order["email"] = emailOf(person);
            keys.merge(Offers::keysOf(QString::fromStdString(emailOf(person)), {}));
        }
        Json items = Json::array();
        for (int line = linesOf(random); line > 0; --line)
            items.push_back({{"id", dishOf(random)}, {"qty", qtyOf(random)}});
        order["items"] = std::move(items);
        order["type"] = i % 3 ? "Collection" : "Delivery";
        // Cancelled orders have an i ending in 7 and those with an offer one ending in 0, so no
        // use belongs to a cancelled order.
        order["status"] = i % 50 == 7 ? "Cancelled" : "Done";
        order["total"] = 12.5;
        if (person % 4 == 1) {
            order["_customer"] = person + 1;
            keys.insert(QStringLiteral("c:") + QString::number(person + 1));
        }
        if (i % 10 == 0)
            order["_offer"] = {{"offers", Json::array({{{"id", offers[5 + i / 10 % 10]["id"]}}})}};
        // Order 0 is about a year old and the last is one spacing before now, so orders are
        // written oldest first and none lies in the future.
        add("orders", order.dump(), now - (orders - i) * spacing);
        if (i % 10 == 0) {
            // The ten limited offers take turns: i = 120 gives position 5 + 12 % 10 = 7, the same
            // expression as in the order's _offer. With 1,000 orders each is used 10 times, with
            // 10,000 orders 100 times, which equals the max_uses of the offer at 5.
            Json use{{"o", offers[5 + i / 10 % 10]["id"]}, {"r", lastId}, {"k", Json::array()}};
            for (const QString& key : keys)
                use["k"].push_back(key.toStdString());
            add("_offer_uses", use.dump(), now - (orders - i) * spacing);
        }
    }
    // 32 entries of 30 and 8 of -100 add up to 160 points, above the 100 of reward_points, and the
    // oldest entry is 40 days old.
    for (int entry = 0; entry < 40; ++entry) {
        const Json points{
            {"c", kShopper + 1}, {"k", entry % 5 ? "earn" : "redeem"}, {"n", entry % 5 ? 30 : -100}};
        add("_points", points.dump(), now - (40 - entry) * 86'400'000LL);
    }
    rows.commit();

    const qint64 appId = 1;
    db.setSetting(QStringLiteral("app.%1.offers").arg(appId), QString::fromStdString(offers.dump()));
    const Json loyalty{{"on", true},           {"earn_per_pound", 1}, {"reward", "points"},
                       {"reward_points", 100}, {"reward_pence", 500}, {"expiry_months", 12}};
    db.setSetting(QStringLiteral("app.%1.loyalty").arg(appId), QString::fromStdString(loyalty.dump()));
}

struct Site : harlune::bench::BenchSite {
    explicit Site(qint64 orders)
        : BenchSite(benchNowMs(), QStringLiteral("Grill")) {
        fill(*db, orders);
        openApp(kLayout);
    }
};

// Thirty dishes, delivered, from the customer quoted.
Json basket() {
    Json items = Json::array();
    // The ids are odd, 1 to 59, and odd dishes fall in Grill, Sides and Desserts, so offers on
    // Starters, Wraps or Drinks find no dish here.
    for (int line = 0; line < kBasketLines; ++line)
        items.push_back({{"id", 1 + line * 2}, {"qty", 1 + line % 2}});
    return {{"name", "Guest 77"},
            {"phone", phoneOf(kShopper)},
            {"email", emailOf(kShopper)},
            {"items", std::move(items)},
            {"type", "Delivery"}};
}

void OffersQuote(benchmark::State& state) {
    Site& site = harlune::bench::onePerSize<Site>(state.range(0));
    const TableSpec orders = *site.data->spec().table("orders");
    const Json order = basket();
    CustomerKeys keys = Offers::customerKeys(orders, order);
    // The basket names no account, so its key is added by hand, in the same form that fill writes
    // into the uses.
    keys.insert(QStringLiteral("c:%1").arg(kShopper + 1));
    Offers offers(*site.data);
    for (auto _ : state) {
        const OfferQuote quote = platform::testing::runTask(
            offers.quote(orders, order, true, kShopper + 1, keys, QStringLiteral("code9"), true),
            std::chrono::minutes(1));
        benchmark::DoNotOptimize(quote);
        // Set again in each iteration, so the report shows the last quote; a discount of 0 would
        // mean the offers had taken nothing off.
        state.counters["discount"] = double(quote.foodDiscount + quote.deliveryDiscount + quote.pointsPence);
        state.counters["offers"] = double(quote.applied.size());
    }
}

// The parts of the quote that read rows: the history (with the first-order and lapsed offers only) and
// the uses (with the limited offers only).
void shopperWith(benchmark::State& state, bool history) {
    Site& site = harlune::bench::onePerSize<Site>(state.range(0));
    const TableSpec orders = *site.data->spec().table("orders");
    CustomerKeys keys = Offers::customerKeys(orders, basket());
    keys.insert(QStringLiteral("c:%1").arg(kShopper + 1));
    Offers offers(*site.data);
    std::vector<harlune::Offer> chosen;
    for (const harlune::Offer& offer : offers.all()) {
        const bool needsHistory = offer.firstOrder || offer.lapsedDays > 0;
        const bool limited = offer.maxUses > 0 || offer.perCustomer > 0;
        // Reads as history ? needsHistory : (limited && !needsHistory): the five offers at 0 to 4
        // for the history, the ten at 5 to 14 for the uses.
        if (history ? needsHistory : limited && !needsHistory)
            chosen.push_back(offer);
    }
    for (auto _ : state) {
        const harlune::Shopper shopper = platform::testing::runTask(
            offers.shopper(keys, std::nullopt, chosen, offers.loadLoyalty()), std::chrono::minutes(1));
        benchmark::DoNotOptimize(shopper);
        state.counters["orders"] = double(shopper.orders);
        state.counters["uses"] = double(shopper.usesByEveryone.size());
    }
}

void OffersShopperHistory(benchmark::State& state) {
    shopperWith(state, true);
}
void OffersShopperUses(benchmark::State& state) {
    shopperWith(state, false);
}

} // namespace

// Ten times the orders should take at most about ten times as long.
BENCHMARK(OffersQuote)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(OffersShopperHistory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(OffersShopperUses)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

HARLUNE_APPS_BENCHMARK_MAIN()
