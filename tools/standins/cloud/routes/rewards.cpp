// A business's rewards under "/api/t/{tenant}/growth/": its stamp cards with its places and their menus,
// the till's scan of a customer's rewards code and the sales that add stamps and pay out free items, and
// the reward customers with their detail. Members read and use them; those who may change growth save
// cards. Each business's book is made from the seeds at first use and kept while the process runs; the
// control route "/_standin/rewards" lays what tests need over it. Customers' phones and e-mail addresses
// never reach the log.

#include "tools/standins/cloud/routes/rewards.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/router.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/control/standin_gate.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/rewards_seeds.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace cloud_standin {

namespace {
namespace rewards_routes {

using platform::http::Request;
using platform::http::Response;

constexpr qsizetype kLongestCode = 240;
constexpr qsizetype kShortestSaleKey = 8;
// Inclusive, and like the shortest length it applies to the trimmed key.
constexpr qsizetype kLongestSaleKey = 120;
constexpr qsizetype kLongestText = 200;
constexpr std::size_t kMostSaleLines = 200;
constexpr std::size_t kMostTargets = 200;
constexpr qint64 kPageSize = 50;
// Thirty days are 2,592,000,000 ms, more than a 32-bit int holds, so the LL on the first factor is
// needed to make the whole product 64-bit.
constexpr qint64 kRecentMs = 30LL * 24 * 60 * 60 * 1000;

// One book per business id, shared by the routes, the control route and the two functions that
// read and set the enabled flag.
QHash<QString, RewardsBook>& rewardsBooks() {
    static QHash<QString, RewardsBook> books;
    return books;
}

// Returns a reference into the hash, which holds only until another book is inserted, so handlers
// fetch it anew for each request. The "seeded" flag decides and not the entry's presence, because
// layRewardsEnabled can create an entry that has no seeds yet.
RewardsBook& bookOf(CloudState& state, const QString& business) {
    RewardsBook& book = rewardsBooks()[business];
    if (!book.seeded)
        seedRewardsBook(book, state.nowMs());
    return book;
}

// A value of another type reads as empty text, so callers that must tell a wrong type from an
// empty text check is_string() themselves.
QString textOf(const Json& value) {
    return value.is_string() ? platform::toQString(value.get<std::string>()) : QString();
}

// As the client reads "growth.change": the owner, an admin, or staff holding "payments".
Member stampCardChanger(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    const MembershipRecord& membership = member.membership;
    const bool allowed = membership.role == u"owner" || membership.role == u"admin" ||
                         (membership.permissions && membership.permissions->contains(u"payments"));
    if (!allowed)
        throw CloudError(403, QStringLiteral("forbidden"), QStringLiteral("You can't change stamp cards."));
    return member;
}

// The pointer leads into the book's own list and is valid only while that list isn't changed. The
// same goes for dishAt, cardIn and customerIn below.
const Json* placeIn(const RewardsBook& book, const QString& id) {
    for (const Json& place : book.places) {
        if (textOf(place.value("id", Json())) == id)
            return &place;
    }
    return nullptr;
}

const Json* dishAt(const Json& place, const QString& id) {
    // Reads "items" directly on a const value, so each place in the book must carry that member.
    for (const Json& dish : place["items"]) {
        if (textOf(dish.value("id", Json())) == id)
            return &dish;
    }
    return nullptr;
}

Json* cardIn(RewardsBook& book, const QString& id) {
    for (Json& card : book.cards) {
        if (textOf(card.value("id", Json())) == id)
            return &card;
    }
    return nullptr;
}

Json* customerIn(RewardsBook& book, const QString& id) {
    for (Json& customer : book.customers) {
        if (textOf(customer.value("customer_id", Json())) == id)
            return &customer;
    }
    return nullptr;
}

// No value, a value that isn't text and an unreadable time all come back as nullopt. A caller that
// treats null differently from a bad time has to look at the raw value too, as checkedCard does
// for "ends_at".
std::optional<QDateTime> parsedIsoTime(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(textOf(value), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// A number with a fraction counts as not whole: 2.5 gives the fallback and not 2.
qint64 wholeOr(const Json& value, qint64 otherwise) {
    return value.is_number_integer() ? value.get<qint64>() : otherwise;
}

// ---- stamp cards

Response stampCards(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    RewardsBook& book = bookOf(state, member.business().id);
    // The cards go out whole, switched-off ones included; only the scan leaves those out.
    return Response::json(Json{{"enabled", book.enabled}, {"places", book.places}, {"cards", book.cards}});
}

// The card as sent, checked member by member; a 400 names the first wrong one.
Json checkedCard(const RewardsBook& book, const Json& body) {
    // The place comes first because the earning dishes and the free item are checked against its
    // menu. The result holds just the ten members listed at the end, so anything else in the body,
    // an "id" for instance, is dropped.
    const QString placeId = textOf(body.value("place_id", Json()));
    const Json* place = placeIn(book, placeId);
    if (!place)
        throw badRequest(QStringLiteral("Choose one of this business's restaurants."), "place_id");
    const Json& name = body.value("name", Json());
    // Trimming is only for the blank check; the name's length is measured, and the name kept, as
    // sent.
    if (!name.is_string() || textOf(name).trimmed().isEmpty() || textOf(name).size() > kLongestText)
        throw badRequest(QStringLiteral("Give the card a name of at most 200 characters."), "name");
    static const QStringList scopes{QStringLiteral("item"), QStringLiteral("items"), QStringLiteral("group"),
                                    QStringLiteral("category"), QStringLiteral("menu")};
    const QString scope = textOf(body.value("scope", Json()));
    if (!scopes.contains(scope))
        throw badRequest(QStringLiteral("\"scope\" must be item, items, group, category or menu."), "scope");
    // Leaving "targets" out means an empty list, which only a "menu" card may have. A null is
    // refused, since it isn't a list.
    const Json& targets = body.value("targets", Json::array());
    if (!targets.is_array() || targets.size() > kMostTargets ||
        !std::all_of(targets.begin(), targets.end(), [](const Json& target) { return target.is_string(); }))
        throw badRequest(QStringLiteral("\"targets\" must be a list of texts."), "targets");
    if (scope != u"menu" && targets.empty())
        throw badRequest(QStringLiteral("Choose what earns stamps on this card."), "targets");
    if (scope == u"item" && targets.size() != 1)
        throw badRequest(QStringLiteral("A card for one item names exactly one dish."), "targets");
    // For the item scopes each target must be a dish id of this place. Category targets are names
    // that earningQty compares with a dish's "category", and they are not checked against the
    // menu.
    if (scope != u"menu" && scope != u"category") {
        for (const Json& target : targets) {
            if (!dishAt(*place, textOf(target)))
                throw badRequest(QStringLiteral("Every earning dish must be on this restaurant's menu."),
                                 "targets");
        }
    }
    const Json& every = body.value("every_items", Json());
    if (!every.is_number_integer() || every.get<qint64>() < 2 || every.get<qint64>() > 100)
        throw badRequest(QStringLiteral("\"every_items\" must be a whole number from 2 to 100."),
                         "every_items");
    const Json& reward = body.value("reward_item_id", Json());
    if (!reward.is_string() || !dishAt(*place, textOf(reward)))
        throw badRequest(QStringLiteral("Choose the free item from this restaurant's menu."),
                         "reward_item_id");
    // Null or missing means no limit per customer; addStamps reads that as -1.
    const Json& most = body.value("max_per_customer", Json());
    if (!most.is_null() &&
        (!most.is_number_integer() || most.get<qint64>() < 1 || most.get<qint64>() > 10000))
        throw badRequest(
            QStringLiteral("\"max_per_customer\" must be a whole number from 1 to 10000 or empty."),
            "max_per_customer");
    const Json& active = body.value("active", Json());
    if (!active.is_boolean())
        throw badRequest(QStringLiteral("\"active\" must be true or false."), "active");
    const std::optional<QDateTime> starts = parsedIsoTime(body.value("starts_at", Json()));
    if (!starts)
        throw badRequest(QStringLiteral("\"starts_at\" must be an ISO 8601 date and time."), "starts_at");
    // The raw value is kept beside the parsed one: null means the card has no end, while a text
    // that doesn't parse is an error, and both parse to nullopt.
    const Json& endsValue = body.value("ends_at", Json());
    const std::optional<QDateTime> ends = parsedIsoTime(endsValue);
    if (!endsValue.is_null() && !ends)
        throw badRequest(QStringLiteral("\"ends_at\" must be an ISO 8601 date and time or null."), "ends_at");
    // An end equal to the start is allowed. QDateTime compares instants, so times written with
    // different offsets are ordered correctly.
    if (ends && *ends < *starts)
        throw badRequest(QStringLiteral("The card cannot end before it starts."), "ends_at");
    return Json{{"place_id", body["place_id"]}, {"name", name},         {"scope", body["scope"]},
                {"targets", targets},           {"every_items", every}, {"reward_item_id", reward},
                {"max_per_customer", most},     {"active", active},     {"starts_at", body["starts_at"]},
                {"ends_at", endsValue}};
}

Response createCard(CloudState& state, const Request& request) {
    const Member member = stampCardChanger(state, request);
    RewardsBook& book = bookOf(state, member.business().id);
    // The body is checked before the card number is taken, so a refused card uses up no number.
    Json card = checkedCard(book, bodyObject(request));
    Json stored{{"id", "card_new_" + std::to_string(book.nextCard++)}};
    // The checked card has no "id" member, so this merge can't overwrite the one just given.
    stored.update(card);
    book.cards.push_back(stored);
    return Response::json(Json{{"card", stored}}, 201);
}

Response updateCard(CloudState& state, const Request& request) {
    const Member member = stampCardChanger(state, request);
    RewardsBook& book = bookOf(state, member.business().id);
    // The client encodes the id as one path segment.
    const QString id = QUrl::fromPercentEncoding(request.param(QStringLiteral("id")).toUtf8());
    // An unknown card is answered with 404 before the body is looked at.
    Json* card = cardIn(book, id);
    if (!card)
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("This stamp card no longer exists."));
    // The body is a whole card and not a set of changes: leaving out "name" gives a 400 instead of
    // keeping the old name.
    const Json checked = checkedCard(book, bodyObject(request));
    // A card keeps its restaurant: stamps already given count there.
    if (checked["place_id"] != (*card)["place_id"])
        throw badRequest(QStringLiteral("A card stays with its restaurant; create a new card instead."),
                         "place_id");
    // The new card is put together apart from the old one and takes its place only after all
    // checks. It keeps its id, under which customers' standings are stored, so their stamps carry
    // over when the card is edited.
    Json stored{{"id", platform::toStdString(id)}};
    stored.update(checked);
    *card = stored;
    return Response::json(Json{{"card", stored}});
}

// ---- scan and sale

Json customerCards(const RewardsBook& book, const Json& customer) {
    Json cards = Json::array();
    for (const Json& card : book.cards) {
        // Only the "active" switch counts here; the start and end dates are left to cardRunsAt
        // when a sale adds stamps.
        if (!card.value("active", false))
            continue;
        const std::string id = card["id"].get<std::string>();
        // A customer who never earned on this card has no standing, and the empty object makes
        // both counts 0. The lookup adds nothing to the customer.
        const Json standing = customer["standings"].value(id, Json::object());
        const Json* place = placeIn(book, textOf(card["place_id"]));
        // If the place or the dish isn't found, the card is still listed, with a null reward name.
        const Json* reward = place ? dishAt(*place, textOf(card["reward_item_id"])) : nullptr;
        cards.push_back(Json{{"card_id", id},
                             {"name", card["name"]},
                             {"reward_name", reward ? (*reward)["name"] : Json()},
                             {"place_id", card["place_id"]},
                             {"stamps", wholeOr(standing.value("stamps", Json()), 0)},
                             {"rewards_ready", wholeOr(standing.value("rewards_ready", Json()), 0)}});
    }
    return cards;
}

Response scan(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    RewardsBook& book = bookOf(state, member.business().id);
    const Json body = bodyObject(request);
    // The code is trimmed before this test, so a line break at its end is harmless, while a tab or
    // another control character inside it means it is no rewards code.
    static const QRegularExpression controls(QStringLiteral("[\\x{0}-\\x{1F}\\x{7F}]"));
    const Json& codeValue = body.value("code", Json());
    const QString code = textOf(codeValue).trimmed();
    if (!codeValue.is_string() || code.isEmpty())
        throw badRequest(QStringLiteral("Scan the customer's rewards code."), "code");
    if (code.size() > kLongestCode || code.contains(controls))
        throw badRequest(QStringLiteral("This is not a rewards code."), "code");
    // An unknown code gives an empty id. A known one may still name a customer who is gone,
    // because the control route can replace the customers and leave the codes, so both lookups
    // must succeed.
    const QString customerId = book.codes.value(code);
    Json* customer = customerId.isEmpty() ? nullptr : customerIn(book, customerId);
    if (!customer)
        throw CloudError(
            404, QStringLiteral("not_found"),
            QStringLiteral("No customer has this rewards code. Ask them to open their code again."));
    // Each scan opens a session of its own, even for the same customer. recordSale finds the
    // customer through it and removes it once the sale counts.
    const QString session = QStringLiteral("scan_%1").arg(book.nextSession++);
    book.sessions.insert(session, customerId);
    return Response::json(Json{{"scan_session", platform::toStdString(session)},
                               {"first_name", (*customer)["first_name"]},
                               {"cards", customerCards(book, *customer)}});
}

struct SaleLine {
    // Points into the book's place, so the lines may be used only while the places stay unchanged,
    // as they do during a sale.
    const Json* dish = nullptr;
    qint64 qty = 0;
};

// An empty list passes and gives no lines: such a sale earns no stamps and sums to 0 pence. The
// same dish sent twice stays two lines, whose quantities earningQty adds up.
std::vector<SaleLine> saleLines(const Json& place, const Json& items) {
    if (!items.is_array() || items.size() > kMostSaleLines)
        throw badRequest(QStringLiteral("\"items\" must be a list of at most 200 purchases."), "items");
    std::vector<SaleLine> lines;
    for (const Json& item : items) {
        const Json* dish = item.is_object() ? dishAt(place, textOf(item.value("id", Json()))) : nullptr;
        if (!dish)
            throw badRequest(QStringLiteral("Every purchase must be a dish of this restaurant."), "items");
        // The fallback 0 lies below the smallest quantity, so a missing, fractional or textual
        // "qty" is refused by the same check.
        const qint64 qty = wholeOr(item.value("qty", Json()), 0);
        if (qty < 1 || qty > 1000)
            throw badRequest(QStringLiteral("Each quantity must be a whole number from 1 to 1000."), "items");
        lines.push_back(SaleLine{dish, qty});
    }
    return lines;
}

bool cardRunsAt(const Json& card, qint64 nowMs) {
    if (!card.value("active", false))
        return false;
    const std::optional<QDateTime> starts = parsedIsoTime(card.value("starts_at", Json()));
    const std::optional<QDateTime> ends = parsedIsoTime(card.value("ends_at", Json()));
    // Both ends are inclusive, to the millisecond. A date that is missing or unreadable sets no
    // bound on its side.
    return (!starts || starts->toMSecsSinceEpoch() <= nowMs) && (!ends || ends->toMSecsSinceEpoch() >= nowMs);
}

// Counts dishes and not lines. With 2 of dish A and 3 of dish B, a "menu" card gets 5 and an
// "item" card for A gets 2.
qint64 earningQty(const Json& card, const std::vector<SaleLine>& lines) {
    const QString scope = textOf(card["scope"]);
    qint64 qty = 0;
    for (const SaleLine& line : lines) {
        // A category card compares the dish's category and the item scopes its id. A dish without
        // a category gives null, which matches none of the texts that checkedCard lets through as
        // targets.
        const Json& key = scope == u"category" ? line.dish->value("category", Json()) : (*line.dish)["id"];
        const bool earns = scope == u"menu" || std::find(card["targets"].begin(), card["targets"].end(),
                                                         key) != card["targets"].end();
        if (earns)
            qty += line.qty;
    }
    return qty;
}

// Stamps for the paid purchases on every running card of the place, a free item for each full card up to
// the card's limit.
void addStamps(RewardsBook& book, Json& customer, const QString& placeId, const std::vector<SaleLine>& lines,
               qint64 nowMs) {
    for (const Json& card : book.cards) {
        if (textOf(card["place_id"]) != placeId || !cardRunsAt(card, nowMs))
            continue;
        const qint64 qty = earningQty(card, lines);
        // Leaves before the standing is touched, so a card that earned nothing doesn't get an
        // empty entry on the customer.
        if (qty == 0)
            continue;
        // Here the lookup does create a missing standing, and the check after it turns the fresh
        // null into an object so that value() can be called on it.
        Json& standing = customer["standings"][card["id"].get<std::string>()];
        if (!standing.is_object())
            standing = Json::object();
        // The floor of 2 keeps the loop below finite: with 0, subtracting would never bring the
        // stamps down on a card without a limit.
        const qint64 every = std::max<qint64>(2, wholeOr(card["every_items"], 10));
        // Below 0: no limit (a plain number keeps g++ from doubting an optional's initialisation).
        const qint64 most =
            card["max_per_customer"].is_number_integer() ? card["max_per_customer"].get<qint64>() : -1;
        qint64 stamps = wholeOr(standing.value("stamps", Json()), 0) + qty;
        qint64 ready = wholeOr(standing.value("rewards_ready", Json()), 0);
        // Counts each free item ever earned on the card and isn't lowered when one is paid out,
        // unlike "rewards_ready". The limit therefore covers the customer's whole time with the
        // card.
        qint64 earned = wholeOr(standing.value("earned", Json()), 0);
        // One sale can fill the card several times. With every = 5, 3 old stamps and 9 new ones
        // make 12, so two rounds leave 2 stamps and add 2 to both ready and earned.
        while (stamps >= every && (most < 0 || earned < most)) {
            stamps -= every;
            ++ready;
            ++earned;
        }
        // Once the limit is reached the stamps stop one short of a full card. In the same example
        // with a limit of 1, one round leaves 7 stamps, which are cut to 4.
        if (most >= 0 && earned >= most)
            stamps = std::min(stamps, every - 1);
        standing = Json{{"stamps", stamps}, {"rewards_ready", ready}, {"earned", earned}};
    }
}

Response recordSale(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    RewardsBook& book = bookOf(state, member.business().id);
    // The flag is cleared before the throw, so exactly one sale fails. This comes before the body
    // is read and records nothing, so the same sale can be sent again with the same key and scan.
    if (book.failNextSale) {
        book.failNextSale = false;
        throw CloudError(500, QStringLiteral("server_error"),
                         QStringLiteral("The sale could not be recorded. Try again."));
    }
    const Json body = bodyObject(request);
    const Json& keyValue = body.value("sale_key", Json());
    const QString saleKey = textOf(keyValue).trimmed();
    if (!keyValue.is_string() || saleKey.size() < kShortestSaleKey || saleKey.size() > kLongestSaleKey)
        throw badRequest(QStringLiteral("The till receipt reference must have 8 to 120 characters."),
                         "sale_key");
    // Before the scan is checked: a sale sent again after its answer was lost is told it already counts.
    if (book.saleKeys.contains(saleKey))
        throw CloudError(409, QStringLiteral("duplicate_sale"),
                         QStringLiteral("This till receipt reference was already recorded; no second sale "
                                        "was made."));
    // An unknown or already used session gives an empty id. A session whose customer was replaced
    // through the control route ends in the same 400.
    const QString session = textOf(body.value("scan_session", Json()));
    const QString customerId = book.sessions.value(session);
    Json* customer = customerId.isEmpty() ? nullptr : customerIn(book, customerId);
    if (!customer)
        throw badRequest(QStringLiteral("This scan has expired. Scan the customer's code again."),
                         "scan_session");
    const Json* place = placeIn(book, textOf(body.value("place_id", Json())));
    if (!place)
        throw badRequest(QStringLiteral("Choose one of this business's restaurants."), "place_id");
    const std::vector<SaleLine> lines = saleLines(*place, body.value("items", Json()));
    const Json& total = body.value("total_pence", Json());
    // From 0 to 100,000,000 pence, that is up to one million pounds. Null or missing means that
    // the till leaves the sum to the menu prices below.
    if (!total.is_null() &&
        (!total.is_number_integer() || total.get<qint64>() < 0 || total.get<qint64>() > 100'000'000))
        throw badRequest(QStringLiteral("\"total_pence\" must be a whole number of pence or null."),
                         "total_pence");
    if (!body.value("paid", Json()).is_boolean())
        throw badRequest(QStringLiteral("\"paid\" must be true or false."), "paid");
    // Only a plain true will do; a missing member, the text "true" or the number 1 is refused.
    if (body.value("confirmed", Json()) != Json(true))
        throw badRequest(QStringLiteral("Confirm the sale before it is recorded."), "confirmed");
    Json freeItems = Json::array();
    Json* redeemed = nullptr;
    // The member's mere presence asks for a free item, so a null there is refused like an unknown
    // card.
    if (body.contains("redeem_card_id")) {
        const QString cardId = textOf(body["redeem_card_id"]);
        redeemed = cardIn(book, cardId);
        // Reads the standing as it was before this sale, so a free item that these very purchases
        // earn can be redeemed only on a later one. The lookup doesn't create a standing for a
        // customer who has none.
        const Json standing = (*customer)["standings"].value(cardId.toStdString(), Json::object());
        if (!redeemed || (*redeemed)["place_id"] != (*place)["id"] ||
            wholeOr(standing.value("rewards_ready", Json()), 0) < 1)
            throw badRequest(QStringLiteral("This customer has no free item ready on that card here."),
                             "redeem_card_id");
        const Json* reward = dishAt(*place, textOf((*redeemed)["reward_item_id"]));
        freeItems.push_back(Json{{"name", reward ? (*reward)["name"] : Json()}});
    }
    // A total that was sent is taken as it is. Without one, two dishes at 450 and one at 300 give
    // 1200 pence, and a dish with no whole-number price adds 0. The redeemed item is not part of
    // the sum.
    qint64 pence = 0;
    if (total.is_number_integer()) {
        pence = total.get<qint64>();
    } else {
        for (const SaleLine& line : lines)
            pence += wholeOr(line.dish->value("price_pence", Json()), 0) * line.qty;
    }
    // Every check passed: the sale counts once.
    book.saleKeys.insert(saleKey);
    // A scan serves one recorded sale; a further sale needs a new scan. Sales refused above keep
    // theirs, so the till can correct the body and send it again.
    book.sessions.remove(session);
    if (redeemed) {
        Json& standing = (*customer)["standings"][(*redeemed)["id"].get<std::string>()];
        // Takes one off the ready items and leaves "earned" alone. The check above made sure that
        // at least one is ready, so the count can't fall below 0.
        standing["rewards_ready"] = wholeOr(standing["rewards_ready"], 1) - 1;
    }
    // Cards are judged at the time the sale is recorded. Each running card of the place earns on
    // its own, so one dish can add stamps to several cards, the redeemed one included.
    addStamps(book, *customer, textOf((*place)["id"]), lines, state.nowMs());
    Json items = Json::array();
    for (const SaleLine& line : lines)
        items.push_back(Json{{"qty", line.qty}, {"name", (*line.dish)["name"]}, {"id", (*line.dish)["id"]}});
    // The customer's contact details are copied into the order. It is put at the front of the
    // orders, which keeps the newest first for the pages that customerDetail cuts from the list.
    Json order{{"id", "ord_till_" + std::to_string(book.nextOrder++)},
               {"created_at", rewardsIsoTime(state.nowMs())},
               {"paid", body["paid"]},
               {"reversed", false},
               {"total_pence", pence},
               {"currency", "gbp"},
               {"status", "completed"},
               {"channel", "till"},
               {"items", std::move(items)},
               {"name", (*customer)["name"]},
               {"phone", (*customer)["phone"]},
               {"email", (*customer)["email"]},
               {"address", ""},
               {"postcode", ""},
               {"dropoffs", Json::array()}};
    (*customer)["orders"].insert((*customer)["orders"].begin(), std::move(order));
    (*customer)["visits"] = wholeOr((*customer)["visits"], 0) + 1;
    return Response::json(
        Json{{"receipt", Json{{"paid", body["paid"]}, {"total_pence", pence}, {"free_items", freeItems}}}});
}

// ---- reward customers

struct CustomerFigures {
    qint64 stamps = 0;
    qint64 ready = 0;
    qint64 totalPence = 0;
    bool unpaid = false;
    // The instant serves for comparing and stays unset when no order has a readable time; the text
    // beside it is that order's "created_at" as stored, for the answer.
    std::optional<qint64> lastVisitMs{};
    std::string lastVisit{};
};

CustomerFigures figuresOf(const Json& customer) {
    CustomerFigures figures;
    // Adds up all the customer's standings, including those on cards that are switched off or not
    // in the book.
    for (const auto& [cardId, standing] : customer["standings"].items()) {
        figures.stamps += wholeOr(standing.value("stamps", Json()), 0);
        figures.ready += wholeOr(standing.value("rewards_ready", Json()), 0);
    }
    for (const Json& order : customer["orders"]) {
        if (!order.is_object())
            continue;
        // A reversed order adds nothing to the total and never marks the customer as unpaid: 1200
        // pence paid and 500 reversed give a total of 1200. It still counts for the last visit
        // below.
        const bool reversed = order.value("reversed", false);
        if (!reversed)
            figures.totalPence += wholeOr(order.value("total_pence", Json()), 0);
        if (!reversed && !order.value("paid", false))
            figures.unpaid = true;
        const std::optional<QDateTime> at = parsedIsoTime(order.value("created_at", Json()));
        // The latest instant wins wherever its order stands in the list, so laid orders need no
        // particular sequence. On equal times the first one stays.
        if (at && (!figures.lastVisitMs || at->toMSecsSinceEpoch() > *figures.lastVisitMs)) {
            figures.lastVisitMs = at->toMSecsSinceEpoch();
            figures.lastVisit = order["created_at"].get<std::string>();
        }
    }
    return figures;
}

// Here "order_count" is the full length of the order list, reversed orders included, while
// "visits" is the customer's own counter, which recordSale raises by one. The two can differ for
// laid customers.
Json customerRow(const Json& customer, const CustomerFigures& figures) {
    return Json{{"customer_id", customer["customer_id"]},
                {"name", customer["name"]},
                {"first_name", customer["first_name"]},
                {"phone", customer["phone"]},
                {"email", customer["email"]},
                {"stamps", figures.stamps},
                {"rewards_ready", figures.ready},
                {"order_count", customer["orders"].size()},
                {"visits", customer["visits"]},
                {"points", customer["points"]},
                {"total_pence", figures.totalPence},
                {"last_visit", figures.lastVisitMs ? Json(figures.lastVisit) : Json()}};
}

bool matchesSearch(const Json& customer, const QString& search) {
    if (search.isEmpty())
        return true;
    // The search may stand anywhere inside one of these texts, in any case. It isn't split into
    // words, so a first and a last name are found together only if one member holds both.
    for (const char* key : {"name", "first_name", "email", "phone"}) {
        if (textOf(customer.value(key, Json())).contains(search, Qt::CaseInsensitive))
            return true;
    }
    // A phone number typed without its spaces.
    static const QRegularExpression spaces(QStringLiteral("[\\s-]"));
    // Spaces and hyphens are dropped on both sides: a search for "12-34" becomes "1234" and finds
    // the phone "0 123 456". A search of hyphens alone becomes empty, and without the isEmpty()
    // check it would match all customers.
    const QString digits = QString(search).remove(spaces);
    return !digits.isEmpty() &&
           QString(textOf(customer.value("phone", Json()))).remove(spaces).contains(digits);
}

bool matchesFilter(const QString& filter, const Json& customer, const CustomerFigures& figures,
                   qint64 nowMs) {
    if (filter == u"recent")
        return figures.lastVisitMs && *figures.lastVisitMs >= nowMs - kRecentMs;
    if (filter == u"frequent")
        return wholeOr(customer["visits"], 0) >= 3;
    if (filter == u"has_unpaid")
        return figures.unpaid;
    if (filter == u"rewards_ready")
        return figures.ready > 0;
    // Reached with "all", since rewardCustomers has already refused names that aren't in its list.
    return true;
}

// A missing offset means 0, but a null one is refused because it isn't a whole number. Both paged
// routes read it here.
qint64 offsetOf(const Json& body) {
    const Json& offset = body.value("offset", Json(0));
    if (!offset.is_number_integer() || offset.get<qint64>() < 0)
        throw badRequest(QStringLiteral("\"offset\" must be a whole number of 0 or more."), "offset");
    return offset.get<qint64>();
}

Response rewardCustomers(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    RewardsBook& book = bookOf(state, member.business().id);
    const Json body = bodyObject(request);
    const QString search = optionalText(body, "search").value_or(QString()).trimmed();
    if (search.size() > kLongestText)
        throw badRequest(QStringLiteral("The search may have at most 200 characters."), "search");
    static const QStringList filters{QStringLiteral("all"), QStringLiteral("recent"),
                                     QStringLiteral("frequent"), QStringLiteral("has_unpaid"),
                                     QStringLiteral("rewards_ready")};
    const QString filter = optionalText(body, "filter").value_or(QStringLiteral("all"));
    if (!filters.contains(filter))
        throw badRequest(
            QStringLiteral("\"filter\" must be all, recent, frequent, has_unpaid or rewards_ready."),
            "filter");
    const qint64 offset = offsetOf(body);
    const QString source = optionalText(body, "source").value_or(QStringLiteral("brenvik"));
    if (source != u"brenvik" && source != u"website" && source != u"guest")
        throw badRequest(QStringLiteral("\"source\" must be website or guest."), "source");
    Json customers = Json::array();
    qint64 matched = 0;
    // The order of the book's list is the order of the pages, with no sorting, so pages fit
    // together only while that list stays the same.
    for (const Json& customer : book.customers) {
        // Source and search are tested first, so the figures, which walk through all orders, are
        // worked out only for customers who pass.
        if (textOf(customer["source"]) != source || !matchesSearch(customer, search))
            continue;
        const CustomerFigures figures = figuresOf(customer);
        if (!matchesFilter(filter, customer, figures, state.nowMs()))
            continue;
        // Matches are counted even outside the page, because the offset refers to matches and not
        // to places in the list. With offset 50, the 51st to the 100th match go out.
        if (matched >= offset && matched < offset + kPageSize)
            customers.push_back(customerRow(customer, figures));
        ++matched;
    }
    return Response::json(Json{{"customers", std::move(customers)}});
}

Response customerDetail(CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    RewardsBook& book = bookOf(state, member.business().id);
    const Json body = bodyObject(request);
    const QString id = requiredText(body, "customer_id");
    const qint64 offset = offsetOf(body);
    // Looked up by id alone: the customer's source, which narrows the list route, plays no part
    // here.
    const Json* customer = customerIn(book, id);
    if (!customer)
        throw CloudError(404, QStringLiteral("not_found"),
                         QStringLiteral("This customer is not in your list."));
    Json cards = Json::array();
    for (const auto& [cardId, standing] : (*customer)["standings"].items()) {
        // A standing whose card isn't in the book has no name to show and is skipped. Cards that
        // are switched off are shown, unlike in the scan's answer.
        const Json* card = cardIn(book, QString::fromStdString(cardId));
        if (!card)
            continue;
        const qint64 stamps = wholeOr(standing.value("stamps", Json()), 0);
        // With 10 needed and 3 stamps, "to_next" is 7. If the card was edited to need 5 while the
        // customer holds 7 stamps, it stays at 0 and doesn't turn negative.
        cards.push_back(Json{{"name", (*card)["name"]},
                             {"stamps", stamps},
                             {"rewards_ready", wholeOr(standing.value("rewards_ready", Json()), 0)},
                             {"to_next", std::max<qint64>(0, wholeOr((*card)["every_items"], 10) - stamps)}});
    }
    const Json& orders = (*customer)["orders"];
    Json page = Json::array();
    // An offset at or past the end gives an empty page and no error.
    for (qint64 at = offset; at < offset + kPageSize && at < static_cast<qint64>(orders.size()); ++at)
        page.push_back(orders[static_cast<std::size_t>(at)]);
    // With 120 orders, "has_more" is true at offset 50, since 100 is below 120, and false at
    // offset 100.
    return Response::json(Json{{"name", (*customer)["name"]},
                               {"first_name", (*customer)["first_name"]},
                               {"phone", (*customer)["phone"]},
                               {"email", (*customer)["email"]},
                               {"points", (*customer)["points"]},
                               {"cards", std::move(cards)},
                               {"orders", std::move(page)},
                               {"has_more", offset + kPageSize < static_cast<qint64>(orders.size())}});
}

// ---- control

// POST "/_standin/rewards" {"business", "reset"? (the seeds again), "enabled"?, "codes"? ({"CODE":
// customer id}), "customers"? (the whole list from now on), "fail_next_sale"?}.
Response controlRewards(CloudState& state, const Request& request) {
    const Json body = bodyObject(request);
    const BusinessRecord business = controlBusiness(state, body);
    // Takes the entry directly and not through bookOf, because the seeding here also serves
    // "reset" and has to spare the enabled flag.
    RewardsBook& book = rewardsBooks()[business.id];
    if (!book.seeded || body.value("reset", false)) {
        // The flag is held over the seeding, so neither the first use nor a reset changes whether
        // rewards are on. Only "enabled" in the body does that, and it is read afterwards.
        const bool enabled = book.enabled;
        seedRewardsBook(book, state.nowMs());
        book.enabled = enabled;
    }
    if (body.contains("enabled")) {
        if (!body["enabled"].is_boolean())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"enabled\" must be a boolean."));
        book.enabled = body["enabled"].get<bool>();
    }
    if (body.contains("customers")) {
        if (!body["customers"].is_array())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"customers\" must be a list."));
        // The list is replaced and not merged. Codes and open scans stay in the book and refer to
        // customers by id, so they work again for a laid customer with the same id and otherwise
        // lead to no one.
        book.customers.clear();
        for (const Json& laid : body["customers"]) {
            if (!laid.is_object() || !laid.value("customer_id", Json()).is_string())
                return standinError(400, QStringLiteral("bad_request"),
                                    QStringLiteral("Each customer needs a \"customer_id\"."));
            // The other routes read members such as "standings", "orders" and "visits" straight
            // from a customer, so a laid one must pass through this call before it joins the book.
            book.customers.push_back(completedRewardsCustomer(laid));
        }
    }
    if (body.contains("codes")) {
        if (!body["codes"].is_object())
            return standinError(400, QStringLiteral("bad_request"),
                                QStringLiteral("\"codes\" must be an object."));
        // Codes are added to those already there, and a known code is pointed at the new id. An id
        // that isn't text is stored as empty, which the scan answers with 404.
        for (const auto& [code, customer] : body["codes"].items())
            book.codes.insert(platform::toQString(code), textOf(customer));
    }
    // Any value but true takes back a failure that was laid and hasn't happened yet.
    if (body.contains("fail_next_sale"))
        book.failNextSale = body["fail_next_sale"] == Json(true);
    return Response::json(Json{{"business", platform::toStdString(business.id)},
                               {"enabled", book.enabled},
                               {"customers", book.customers.size()},
                               {"codes", book.codes.size()},
                               {"cards", book.cards.size()}});
}

// The request is a parameter by value, so it lives in the coroutine's frame for as long as the
// lambda refers to it.
QCoro::Task<Response> controlRewardsRoute(CloudState* state, Request request) {
    const auto work = [&] { return controlRewards(*state, request); };
    co_return controlAnswer(work);
}

} // namespace rewards_routes
} // namespace

bool rewardsEnabled(const QString& business) {
    using namespace rewards_routes;
    // Reads from a copy, so asking about a business without a book creates none and gives a new
    // book's default flag.
    return rewardsBooks().value(business).enabled;
}

// No value switches rewards off. The entry this may create is not seeded here; the first route
// that needs the book does that.
void layRewardsEnabled(const QString& business, std::optional<bool> on) {
    using namespace rewards_routes;
    rewardsBooks()[business].enabled = on.value_or(false);
}

void addRewardsRoutes(CloudRoutes& routes, CloudState& state) {
    using namespace rewards_routes;
    addStateRoute(routes, state, "GET", "/api/t/{tenant}/growth/stamp-cards", stampCards);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/growth/stamp-cards", createCard);
    addStateRoute(routes, state, "PUT", "/api/t/{tenant}/growth/stamp-cards/{id}", updateCard);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/growth/rewards-scan", scan);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/growth/rewards-sales", recordSale);
    // The list and the detail are POST routes that change nothing: search text and customer ids
    // travel in the body and stay out of the path.
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/growth/reward-customers", rewardCustomers);
    addStateRoute(routes, state, "POST", "/api/t/{tenant}/growth/reward-customers/detail", customerDetail);
}

void addRewardsControlRoutes(platform::http::Router& router, CloudState& state) {
    using namespace rewards_routes;
    // The pointer is copied into the handler, so the state must live at least as long as the
    // router.
    CloudState* s = &state;
    router.post(QStringLiteral("/_standin/rewards"),
                [s](Request request) { return controlRewardsRoute(s, std::move(request)); });
}

} // namespace cloud_standin
