/*
 * Sends requests to the offers endpoints of a café site with customer accounts: the public list,
 * basket quotes, and the manager's offers, loyalty rules and points. The tests create offers
 * through the manager's route, but write loyalty rules straight to the settings and some points
 * straight through Offers. Time comes from a test clock that starts at noon UTC on 1 December 2026
 * and moves only when a test moves it, so end days and waiting times come out exactly. Several
 * answers are compared as whole text, so their wording and key order count too.
 */
#include "harlune_apps/app_server/tests/customer_site.h"
#include "harlune_apps/offers/offers.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace harlune::testing::offer_routes_test {
namespace {

using namespace customer_site;
using namespace std::chrono_literals;
using platform::testing::runTask;

// Compared with the body byte for byte, so spacing counts as well as wording.
const char* const kManagerOnly = R"({"error":"Only the manager can do that."})";

QByteArray bodyOf(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

// Lists the keys in the object's own order, without sorting. The comparisons below therefore fail
// when a key is added, removed or moved.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

class OfferRoutesTest : public CustomerSiteTest {
protected:
    void SetUp() override {
        CustomerSiteTest::SetUp();
        serve(cafeWithAccounts());
    }

    // Creates or changes an offer as the manager and returns it as the server answered it, with
    // its id. The status check is not fatal, because gtest's ASSERT macros work only in functions
    // that return void.
    Json saved(const Json& offer) {
        const Answer answer = asManager("POST", QStringLiteral("_offers/manage"), bodyOf(offer));
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return jsonOf(answer)["offer"];
    }
    // Writes the rules directly to the settings and so passes by the checks the manager's route
    // makes. The caller has to supply a complete and sensible set.
    void loyalty(const Json& rules) {
        db->setSetting(QStringLiteral("app.1.loyalty"), platform::dumpJsonQ(rules));
    }
    // One point for each pound, and 100 points are worth 500 pence. The sums in the tests rest on
    // these figures: 230 points make two rewards, or £10, with 30 points left over.
    static Json pointsRules(bool on) {
        return Json{{"on", on},
                    {"earn_per_pound", 1},
                    {"reward", "points"},
                    {"reward_points", 100},
                    {"reward_pence", 500},
                    {"stamps", 10},
                    {"stamp_items", Json::array()},
                    {"expiry_months", 0}};
    }
    // Without headers the quote comes from someone who isn't signed in.
    Answer quote(const Json& body, const Headers& headers = {}) {
        return send("POST", QStringLiteral("_offers/quote"), headers, bodyOf(body));
    }
};

TEST_F(OfferRoutesTest, WhoMayReachWhat) {
    // Without the key even an unknown path answers 403, so the role is checked before the path and
    // a stranger can't learn which paths exist. For the manager, the thirteen-digit id is no valid
    // path ("Not found"), while 1 is a possible id that belongs to nobody ("No such customer.").
    const struct {
        const char* method;
        const char* path;
        bool manager;
        int status;
        const char* body;
    } cases[] = {
        {"POST", "_offers/manage", false, 403, kManagerOnly},
        {"GET", "_offers/manage", false, 403, kManagerOnly},
        {"PUT", "_offers/loyalty", false, 403, kManagerOnly},
        {"GET", "_offers/points/1", false, 403, kManagerOnly},
        {"GET", "_offers/quote", false, 403, kManagerOnly},
        {"GET", "_offers/nothing", false, 403, kManagerOnly},
        {"GET", "_offers/nothing", true, 404, R"({"error":"Not found"})"},
        {"GET", "_offers/quote", true, 404, R"({"error":"Not found"})"},
        {"POST", "_offers", true, 404, R"({"error":"Not found"})"},
        {"DELETE", "_offers/points/1", true, 405, R"({"error":"Not allowed"})"},
        {"GET", "_offers/points/1234567890123", true, 404, R"({"error":"Not found"})"},
        {"GET", "_offers/points/1", true, 404, R"({"error":"No such customer."})"},
    };
    for (const auto& c : cases) {
        const Headers headers = c.manager ? Headers{{"x-key", kSitePin.toUtf8()}} : Headers{};
        const Answer answer = send(c.method, QString::fromLatin1(c.path), headers, "{}");
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path << " manager " << c.manager;
        EXPECT_EQ(answer.body, c.body) << c.method << " " << c.path;
    }
    EXPECT_EQ(send("GET", QStringLiteral("_offersx")).status, 404) << "not a path of the offers";
}

TEST_F(OfferRoutesTest, PublicListKeepsActiveCodelessOffersUntilTheirUkEndDay) {
    // 1 December 2026, 12:00 UTC, is the same day in the UK.
    const Json today =
        saved({{"title", "Today only"}, {"kind", "percent"}, {"value", 10}, {"ends", "2026-12-01"}});
    // This offer and the next two must stay off the list: one ended the day before, one needs a
    // code and one is switched off.
    saved({{"title", "Ended"}, {"kind", "percent"}, {"value", 10}, {"ends", "2026-11-30"}});
    saved({{"title", "Secret"}, {"kind", "percent"}, {"value", 10}, {"code", "WELCOME10"}});
    saved({{"title", "Off"}, {"kind", "percent"}, {"value", 10}, {"active", false}});
    // An offer that hasn't started yet is listed all the same, together with its start date.
    const Json soon = saved({{"title", "Soon"},
                             {"kind", "amount"},
                             {"value", 500},
                             {"min_spend_pence", 600},
                             {"starts", "2026-12-20"}});

    const Answer answer = send("GET", QStringLiteral("_offers"));
    ASSERT_EQ(answer.status, 200);
    const Json listed = jsonOf(answer);
    // There is no "mine" key, because nobody is signed in.
    EXPECT_EQ(keysOf(listed), (std::vector<std::string>{"offers", "loyalty"}))
        << "no card without a customer";
    // The loyalty key is there but null while no rules are switched on.
    EXPECT_EQ(listed["loyalty"], Json());
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(listed["offers"].size(), 2u) << listed.dump();
    EXPECT_EQ(listed["offers"][0]["id"], today["id"]);
    EXPECT_EQ(listed["offers"][1]["id"], soon["id"]);
    EXPECT_EQ(listed["offers"][1]["starts"], "2026-12-20");
    EXPECT_FALSE(listed["offers"][0].contains("code")) << "the public form";

    // After midnight UK time the offer that ended "today" is gone.
    clock.setNowMs(QDateTime(QDate(2026, 12, 2), QTime(0, 0, 30), QTimeZone::utc()).toMSecsSinceEpoch());
    // The UK is on UTC in winter, so 00:00:30 UTC is already 2 December there. Of the two listed
    // offers only "Soon" is left.
    EXPECT_EQ(jsonOf(send("GET", QStringLiteral("_offers")))["offers"].size(), 1u);

    loyalty(pointsRules(true));
    const QByteArray token = signUp("ann@cafe.test");
    const Json withCard = jsonOf(send("GET", QStringLiteral("_offers"), signedIn(token)));
    // The 500 pence of the rules must read as "£5" and the single point as "1 point", not "1
    // points".
    EXPECT_EQ(
        withCard["loyalty"].dump(),
        R"({"on":true,"reward":"points","earn":"1 point for every £1","reward_text":"100 points = £5 off","expiry_months":0})");
    // A new customer has no points, so the whole 100 are still to go and the history is empty.
    EXPECT_EQ(
        withCard["mine"].dump(),
        R"({"on":true,"balance":0,"reward":"points","earn":"1 point for every £1","reward_text":"100 points = £5 off","expiry_months":0,"value_pence":0,"to_next":100,"history":[]})");
}

TEST_F(OfferRoutesTest, QuotePricesTheBasketWithTheCustomerAndCode) {
    // Five at 3.20 make the 1600 pence the figures below start from.
    const qint64 dish = store(QStringLiteral("menu"), Json{{"name", "Flat white"}, {"price", 3.2}});
    saved({{"title", "Welcome"}, {"kind", "percent"}, {"value", 10}, {"code", "WELCOME10"}});
    const Json order{{"items", Json::array({{{"id", dish}, {"qty", 5}}})}};

    const Answer plain = quote({{"order", order}});
    ASSERT_EQ(plain.status, 200) << plain.body.toStdString();
    const Json priced = jsonOf(plain);
    // There is no "code" key, because no code was sent. The offer with a code must not be applied
    // unasked, so the total stays at 1600.
    EXPECT_EQ(keysOf(priced),
              (std::vector<std::string>{"subtotal_pence", "delivery_fee_pence", "offers",
                                        "food_discount_pence", "delivery_discount_pence", "discount_pence",
                                        "total_pence", "free", "notes", "points"}));
    EXPECT_EQ(priced["subtotal_pence"], 1600);
    EXPECT_EQ(priced["total_pence"], 1600);
    EXPECT_EQ(priced["points"]["linked"], false);

    // Spaces around the code and small letters don't matter. Ten percent of 1600 is 160, which
    // leaves 1440.
    const Answer coded = quote({{"order", order}, {"code", " welcome10 "}});
    ASSERT_EQ(coded.status, 200);
    EXPECT_EQ(jsonOf(coded)["code"]["ok"], true);
    EXPECT_EQ(jsonOf(coded)["discount_pence"], 160);
    EXPECT_EQ(jsonOf(coded)["total_pence"], 1440);

    loyalty(pointsRules(true));
    const QByteArray token = signUp("ann@cafe.test");
    const Customer ann = customerByEmail(QStringLiteral("ann@cafe.test"));
    Offers offers(*data);
    // Gives the points without going through the manager's route; runTask runs the coroutine to
    // its end before the quote is asked for.
    runTask(offers.addPoints(ann.id, QStringLiteral("adjust"), 230));
    // Points are spent in whole rewards only: of 230, two hundreds are used, worth 2 x 500 = 1000
    // pence, and 1600 - 1000 leaves 600 to pay.
    const Json withPoints = jsonOf(quote({{"order", order}, {"points", true}}, signedIn(token)));
    EXPECT_EQ(withPoints["points"]["linked"], true);
    EXPECT_EQ(withPoints["points"]["balance"], 230);
    EXPECT_EQ(withPoints["points"]["used"], 200);
    EXPECT_EQ(withPoints["points"]["pence"], 1000);
    EXPECT_EQ(withPoints["total_pence"], 600);
    // "points" as text is not a yes.
    EXPECT_EQ(jsonOf(quote({{"order", order}, {"points", "true"}}, signedIn(token)))["points"]["used"], 0);

    // Hostile orders: a list for the object prices nothing; a value that does not fit answers its sentence.
    EXPECT_EQ(jsonOf(quote({{"order", Json::array({order})}}))["subtotal_pence"], 0);
    const Answer badValue = quote({{"order", {{"status", Json::object({{"a", 1}})}}}});
    EXPECT_EQ(badValue.status, 400) << badValue.body.toStdString();
    EXPECT_TRUE(jsonOf(badValue)["error"].is_string());
    // The refusals above must not be reported as failures of the server. The message after << is
    // evaluated only when the check fails, so front() isn't called on an empty list.
    EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
}

TEST_F(OfferRoutesTest, CodeTriesAndQuotesHaveTheirOwnLimits) {
    // An unknown code still gets a priced answer with status 200, but each try counts. Twenty are
    // let through and the next one is refused.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(quote({{"code", "NOPE1"}}).status, 200) << i;
    const Answer codeRefused = quote({{"code", "NOPE2"}});
    EXPECT_EQ(codeRefused.status, 429);
    EXPECT_EQ(codeRefused.body, R"({"error":"Too many codes tried. Please wait a few minutes."})");
    // The refused code try did not count as a quote: 20 counted, 100 more fit.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(quote({{"code", "  "}}).status, 200) << "a blank code is no code " << i;
    // 20 quotes with a code and 100 without make 120, so this one is the 121st. The clock has
    // stood still, so they all fall within the same window.
    const Answer quoteRefused = quote({});
    EXPECT_EQ(quoteRefused.status, 429);
    EXPECT_EQ(quoteRefused.body, R"({"error":"Please wait a moment."})");
    // One millisecond past ten minutes, when quotes are allowed again. The limit on codes runs
    // longer and still holds.
    clock.advance(600s + 1ms);
    EXPECT_EQ(quote({}).status, 200);
    EXPECT_EQ(quote({{"code", "NOPE3"}}).status, 429) << "codes wait 15 minutes";
    // Now 900 seconds and a millisecond have passed since the first tries, just over the fifteen
    // minutes for codes.
    clock.advance(300s);
    EXPECT_EQ(quote({{"code", "NOPE3"}}).status, 200);
}

TEST_F(OfferRoutesTest, QuoteOnASiteWithoutOrdersIsNotFoundBeforeTheBodyIsRead) {
    AppSpec spec = cafeWithAccounts(false);
    // Takes out the second table by its position, so this test depends on the order in which
    // cafeWithAccounts lists its tables.
    spec.tables.erase(spec.tables.begin() + 1);
    serve(spec);
    // The body is broken JSON. An answer of "Not found" instead of a complaint about the body
    // shows which check comes first.
    const Answer answer = send("POST", QStringLiteral("_offers/quote"), {}, "{not json");
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, R"({"error":"Not found"})");
}

TEST_F(OfferRoutesTest, ManagerKeepsOffersAndLoyaltyRules) {
    const Json made =
        saved({{"title", "Welcome"}, {"kind", "percent"}, {"value", 10}, {"code", "welcome10"}});
    // Codes are stored in capitals, which is why "WELCOME10" collides with this offer in the
    // refusals below.
    EXPECT_EQ(made["code"], "WELCOME10");
    // The first body has no id and so counts as another offer, even though its code is the same.
    // The last one names an id that isn't there and must be refused, not saved as a new offer.
    const struct {
        Json body;
        const char* error;
    } refusals[] = {
        {{{"kind", "percent"}, {"value", 5}, {"code", "WELCOME10"}}, "Another offer has the code WELCOME10."},
        {{{"kind", "percent"}, {"value", 5}, {"code", "x!"}},
         "A code is 3 to 20 letters and numbers (and -), e.g. WELCOME10."},
        {{{"id", "of-gone"}, {"kind", "percent"}, {"value", 5}}, "That offer isn’t there any more."},
    };
    for (const auto& c : refusals) {
        const Answer answer = asManager("POST", QStringLiteral("_offers/manage"), bodyOf(c.body));
        EXPECT_EQ(answer.status, 400) << c.body.dump();
        EXPECT_EQ(jsonOf(answer)["error"], c.error) << c.body.dump();
    }

    const Answer view = asManager("GET", QStringLiteral("_offers/manage"));
    ASSERT_EQ(view.status, 200);
    const Json manage = jsonOf(view);
    EXPECT_EQ(keysOf(manage), (std::vector<std::string>{"offers", "loyalty", "templates", "currency"}));
    // Still one offer, so none of the refused bodies was stored.
    ASSERT_EQ(manage["offers"].size(), 1u);
    EXPECT_EQ(manage["currency"], "£");
    std::vector<std::string> templates;
    for (const Json& entry : manage["templates"])
        templates.push_back(entry["id"].get<std::string>());
    // The order counts as well as the ids.
    EXPECT_EQ(templates, (std::vector<std::string>{"first_app", "free_delivery_20", "five_off_30",
                                                   "happy_hour", "come_back"}));

    // Deleting an offer that isn't there answers 404, while saving over one answers 400, both with
    // the same sentence.
    const Answer missing = asManager("DELETE", QStringLiteral("_offers/manage/of-nothing"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"error":"That offer isn’t there any more."})");
    const Answer removed = asManager("DELETE", QStringLiteral("_offers/manage/") +
                                                   QString::fromStdString(made["id"].get<std::string>()));
    EXPECT_EQ(removed.body, R"({"ok":true})");
    // Asks a new Offers object, so the removal is checked in the data and not just in the answer.
    EXPECT_TRUE(Offers(*data).all().empty());

    // The kind of reward and the expiry are left out, and the rules are accepted without them.
    const Answer rules = asManager(
        "PUT", QStringLiteral("_offers/loyalty"),
        bodyOf({{"on", true}, {"earn_per_pound", 2}, {"reward_points", 50}, {"reward_pence", 250}}));
    ASSERT_EQ(rules.status, 200) << rules.body.toStdString();
    EXPECT_EQ(jsonOf(rules)["loyalty"]["earn_per_pound"], 2);
    EXPECT_TRUE(Offers(*data).loadLoyalty().on);
    // Stamps need at least one dish or drink that earns them, and none is given here.
    const Answer badRules = asManager("PUT", QStringLiteral("_offers/loyalty"),
                                      bodyOf({{"on", true}, {"reward", "stamps"}, {"stamps", 10}}));
    EXPECT_EQ(badRules.status, 400);
    EXPECT_EQ(badRules.body, R"({"error":"Choose the dishes or drinks that get a stamp."})");
    // The 2 was saved by the good request just before, so the refused one must not have written
    // part of its values.
    EXPECT_EQ(Offers(*data).loadLoyalty().earnPerPound, 2) << "a refused change keeps the rules";
}

TEST_F(OfferRoutesTest, ManagerAdjustsPoints) {
    loyalty(pointsRules(true));
    signUp("ann@cafe.test");
    const Customer ann = customerByEmail(QStringLiteral("ann@cafe.test"));
    const QString path = QStringLiteral("_offers/points/") + QString::number(ann.id);

    // Points are whole numbers, and a fraction is rounded: 5.6 becomes 6, both in the balance and
    // in the history.
    const Answer added = asManager("POST", path, bodyOf({{"points", 5.6}, {"note", "Sorry for the wait"}}));
    ASSERT_EQ(added.status, 200) << added.body.toStdString();
    const Json card = jsonOf(added);
    EXPECT_EQ(keysOf(card),
              (std::vector<std::string>{"customer", "on", "balance", "reward", "earn", "reward_text",
                                        "expiry_months", "value_pence", "to_next", "history"}));
    EXPECT_EQ(card["customer"]["email"], "ann@cafe.test");
    EXPECT_EQ(card["balance"], 6);
    ASSERT_EQ(card["history"].size(), 1u);
    EXPECT_EQ(card["history"][0].dump(),
              R"({"kind":"adjust","points":6,"note":"Sorry for the wait","at":"2026-12-01T12:00:00Z"})");

    // Json() is sent as null and refused like the text. The last case is a proper number, but 6 -
    // 7 would leave -1, so it gets its own sentence with the present balance.
    const struct {
        Json points;
        const char* error;
    } refusals[] = {
        {"lots", "Give a number of points to add or take off."},
        {Json(), "Give a number of points to add or take off."},
        {1e308, "Give a number of points to add or take off."},
        {1000001, "Give a number of points to add or take off."},
        {-7, "They have 6 points: that would take them below 0."},
    };
    for (const auto& c : refusals) {
        const Answer answer = asManager("POST", path, bodyOf({{"points", c.points}}));
        EXPECT_EQ(answer.status, 400) << c.points.dump();
        EXPECT_EQ(jsonOf(answer)["error"], c.error) << c.points.dump();
    }
    // Gives the next entry a later time than the first. Without this both would carry the same
    // time, and "newest first" couldn't be told from it.
    clock.advance(1min);
    const Answer text = asManager("POST", path, bodyOf({{"points", "12"}}));
    // Digits sent as text are accepted. 6 + 12 = 18 also shows that none of the refused changes
    // touched the balance.
    EXPECT_EQ(jsonOf(text)["balance"], 18);
    EXPECT_EQ(jsonOf(text)["history"][0]["points"], 12) << "newest first";
    EXPECT_EQ(jsonOf(asManager("GET", path))["balance"], 18);
}

TEST_F(OfferRoutesTest, LoyaltyCardFigures) {
    signUp("ann@cafe.test");
    const Customer ann = customerByEmail(QStringLiteral("ann@cafe.test"));
    const QString path = QStringLiteral("_offers/points/") + QString::number(ann.id);

    // With loyalty off and a balance of zero, the card leaves out the reward, its worth and the
    // way to the next one.
    EXPECT_EQ(keysOf(jsonOf(asManager("GET", path))),
              (std::vector<std::string>{"customer", "on", "balance", "history"}))
        << "off with nothing saved up";

    Offers offers(*data);
    runTask(offers.addPoints(ann.id, QStringLiteral("adjust"), 230));
    const Json off = jsonOf(asManager("GET", path));
    // Points already saved up keep their worth while loyalty is off, so the reward text and value
    // are shown. How to earn more and how many are missing are left out. The 230 points hold two
    // full rewards, hence 1000 pence.
    EXPECT_EQ(keysOf(off), (std::vector<std::string>{"customer", "on", "balance", "reward_text",
                                                     "value_pence", "history"}));
    EXPECT_EQ(off["value_pence"], 1000);

    loyalty(pointsRules(true));
    const Json on = jsonOf(asManager("GET", path));
    EXPECT_EQ(on["value_pence"], 1000);
    // 230 points are past the second reward, and the third comes at 300, so 70 are missing.
    EXPECT_EQ(on["to_next"], 70);

    Json stamps = pointsRules(true);
    stamps["reward"] = "stamps";
    // The manager's route refuses stamp rules without items. These rules are written past that
    // check, so the item has to be put in here.
    stamps["stamp_items"] = Json::array({"1"});
    loyalty(stamps);
    // Brings the balance to 230 - 220 = 10, exactly one full card.
    runTask(offers.addPoints(ann.id, QStringLiteral("adjust"), -220));
    const Json card = jsonOf(asManager("GET", path));
    EXPECT_EQ(card["balance"], 10);
    // A full card has earned its free one, so counting starts again and the next takes another 10,
    // not 0.
    EXPECT_EQ(card["to_next"], 10);
    EXPECT_FALSE(card.contains("value_pence")) << "stamps are worth a dish, not money";
    EXPECT_EQ(card["reward_text"], "Every 10th one free");
}

} // namespace
} // namespace harlune::testing::offer_routes_test
