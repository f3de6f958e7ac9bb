/*
 * Tests the tools a signed-in customer's assistant gets: which ones are listed, whose details they
 * use, which orders they reach, and what the allergen and payment tools answer. The fixture loads
 * the pizzeria layout and seven dishes before each test, and tools then run as a given Customer
 * through call() or refusal(). Orders are mostly written directly with store() and read back with
 * stored(), so a test can check the saved row as well as the sentence. A test that calls
 * useLayout() again changes the layout while the dishes already stored stay in place.
 */
#include "harlune_apps/public_mcp/customer_tools.h"

#include "harlune_apps/app_server/mcp/data_tools.h"
#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/dietary.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace harlune::testing::customer_tools_test {
namespace {

using platform::testing::runTask;
using namespace harlune::testing::mcp_fixture;

// A pizzeria that takes orders (paid by card or on collection) with the customer's phone and e-mail, and
// has a menu of five pizzas among other dishes.
const char* const kPizzeria = R"j({"name": "Bella Cucina",
  "site": {"currency": "£", "pay_online": "yes", "phone": "0113 496 0000"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [
     {"id": "name", "label": "Dish", "required": true},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "allergens", "label": "Allergens"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Your name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "email", "label": "Email", "type": "email", "required": true},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true, "required": true},
     {"id": "notes", "label": "Notes", "type": "longtext"},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Cooking", "Done", "Cancelled"],
      "manager_only": true}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "access": "see", "fields": [
     {"id": "opens", "label": "Opens", "type": "time"}]}]})j";

// The same without a site phone.
const char* const kPizzeriaWithoutPhone = R"j({"name": "Bella Cucina",
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [
     {"id": "name", "label": "Dish", "required": true},
     {"id": "price", "label": "Price", "type": "money"}]}]})j";

// Bookings only: no menu, no orders.
const char* const kBookingsOnly = R"j({"name": "Studio Nine",
  "tables": [
  {"id": "visits", "title": "Visits", "access": "add", "fields": [
     {"id": "name", "label": "Name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true}]}]})j";

// anOrder() stores this same number as "+44 7700 900123", so a find that works here has also
// matched the national spelling with the international one.
const char* const kSharedPhone = "07700 900123";

// A card-payment set-up that gives one fixed link.
class FixedLinkPayments : public CardPayments {
public:
    // The row id goes into the link, so a test can tell that the link was made for its own order:
    // id 12 gives a link that ends in /12.
    QCoro::Task<Json> start(AppData&, TableSpec, qint64 id) override {
        co_return Json{{"url", "https://pay.example/" + std::to_string(id)}};
    }
};

// Runs the customer tools directly with a Customer value, without tokens or HTTP requests, so
// these tests depend on the tools' own rules and not on signing in.
class CustomerToolsTest : public McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        useLayout(kPizzeria);
        // Five of the names hold "pizza", in three spellings of upper and lower case, for the
        // allergen search. The order matters: tests pick dishes by position (0 Margherita, 1
        // Garlic Bread, 4 Tiramisu), and the search test expects the first three pizzas, so a new
        // dish belongs at the end.
        for (const char* name : {"Margherita Pizza", "Garlic Bread", "Pepperoni Pizza", "Funghi pizza",
                                 "Tiramisu", "Quattro Formaggi Pizza", "Marinara PIZZA"}) {
            Json dish = {{"name", name}, {"price", 9.5}};
            // The list is empty only in the first round, so Margherita is the one dish with
            // declared allergens and the other six stand for undeclared ones.
            if (dishes.empty())
                dish["allergens"] = "gluten, milk";
            dishes.push_back(store(QStringLiteral("menu"), dish));
        }
    }

    // An empty phone string makes an account without a phone. The id is what an order's
    // "_customer" is compared with.
    static Customer account(qint64 id, const char* name, const char* phone, const char* email) {
        Customer customer;
        customer.id = id;
        customer.data = Json{{"name", name}, {"phone", phone}, {"email", email}};
        return customer;
    }

    // A refusal leaves this as an AppDataError, so a test that expects one uses refusal() or
    // catches it itself.
    QString call(const char* tool, const Json& arguments, const Customer& customer) {
        return runTask(runCustomerTool(*server, QString::fromUtf8(tool), arguments, customer));
    }
    QString refusal(const char* tool, const Json& arguments, const Customer& customer) {
        return refusalOf(runCustomerTool(*server, QString::fromUtf8(tool), arguments, customer));
    }

    // An order of today on the shared phone, with one dish, made by `customer` (none: by phone).
    qint64 anOrder(qint64 number, std::optional<qint64> customer, qint64 dish, Json more = Json::object()) {
        // The defaults describe one order of Ann's, so two calls without `more` differ only in
        // number, dish and owner. The row is stored directly and passes none of the add tool's
        // checks.
        Json order = {{"name", "Ann Baker"},
                      {"phone", "+44 7700 900123"},
                      {"email", "ann@example.com"},
                      {"items", Json::array({Json{{"id", dish}, {"qty", 1}}})},
                      {"status", "New"},
                      {"_no", number},
                      {"_day", "2026-12-01"}};
        // This key alone ties the order to an account. Without it the order counts as taken by
        // phone, even when its name and number match the account's.
        if (customer)
            order["_customer"] = *customer;
        // Merged last, so `more` wins over the defaults: {"name": "Bob Stone"} replaces Ann's name
        // and leaves the other fields as they are.
        order.update(more);
        return store(QStringLiteral("orders"), order);
    }

    // Takes the highest id as the latest order. After an add that was refused this would give the
    // order before it, so check the add's answer as well.
    qint64 newestOrder() {
        const QList<DbRow> rows = db->select(
            QStringLiteral("SELECT MAX(id) AS id FROM app_rows WHERE app_id = 1 AND tbl = 'orders'"), {});
        return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("id"));
    }

    // Covers the whole audit table in the order it was written, so lines from earlier calls in the
    // same test are included.
    QStringList auditWho() {
        QStringList who;
        for (const DbRow& row : db->select(QStringLiteral("SELECT who FROM audit ORDER BY id"), {}))
            who << row.text(QStringLiteral("who"));
        return who;
    }

    // Keeps the order of the list, so comparing the result also checks where each tool stands.
    static QStringList namesOf(const std::vector<AppTool>& tools) {
        QStringList names;
        for (const AppTool& tool : tools)
            names << tool.name;
        return names;
    }
    // The result points into `tools`, so the caller must keep that vector alive while using it; a
    // list passed as a temporary would be gone after the statement.
    static const AppTool& named(const std::vector<AppTool>& tools, const char* name) {
        for (const AppTool& tool : tools)
            if (tool.name == QLatin1String(name))
                return tool;
        // A missing name is recorded as a failure and the test goes on with an empty tool, so the
        // remaining checks still run and nothing reads past the list.
        ADD_FAILURE() << "no tool " << name;
        static const AppTool none;
        return none;
    }
    // Keys come in the object's own order. The expected lists in these tests are not alphabetical,
    // so they also fix the order in which the fields are offered.
    static QStringList keysOf(const Json& object) {
        QStringList keys;
        for (const auto& [key, value] : object.items())
            keys << QString::fromStdString(key);
        return keys;
    }

    // Row ids of the menu in the order of SetUp()'s names, used to link an order to its dish.
    std::vector<qint64> dishes;
    // Account 7 is the customer most tests act for; orders with "_customer" 8 belong to somebody
    // else, though they carry the same phone and name.
    const Customer ann = account(7, "Ann Baker", kSharedPhone, "ann@example.com");
};

TEST_F(CustomerToolsTest, TheListIsThePlainSetForTheCustomerWithDishAllergensLast) {
    // The phone-call payment tools are there to be left out.
    const QStringList plain = namesOf(dataTools(*data, false));
    // Without these two checks, the absence of both tools from the customer's list below would
    // prove nothing.
    ASSERT_TRUE(plain.contains(QStringLiteral("text_pay_orders")));
    ASSERT_TRUE(plain.contains(QStringLiteral("check_pay_orders")));

    const std::vector<AppTool> tools = customerTools(*server);
    EXPECT_EQ(namesOf(tools),
              (QStringList{"list_menu", "find_my_orders", "change_my_orders", "cancel_my_orders",
                           "chase_my_orders", "add_orders", "get_hours", "dish_allergens"}));

    // The account supplies the phone and name, so the assistant must not be offered them as
    // arguments, and the descriptions must not speak of a caller. Two wordings are accepted
    // because the four tools do not share one sentence.
    for (const char* name : {"find_my_orders", "change_my_orders", "cancel_my_orders", "chase_my_orders"}) {
        const AppTool& tool = named(tools, name);
        EXPECT_FALSE(tool.properties.contains("phone")) << name;
        EXPECT_FALSE(tool.properties.contains("name")) << name;
        EXPECT_FALSE(tool.required.contains(QStringLiteral("phone"))) << name;
        EXPECT_FALSE(tool.description.contains(QStringLiteral("caller"))) << name;
        EXPECT_TRUE(tool.description.contains(QStringLiteral("customer's own")) ||
                    tool.description.contains(QStringLiteral("customer's EXISTING")))
            << name;
    }
    const AppTool& find = named(tools, "find_my_orders");
    EXPECT_EQ(keysOf(find.properties), QStringList{"order_number"});
    EXPECT_TRUE(find.readOnly);
    EXPECT_TRUE(named(tools, "cancel_my_orders").autoApprove);
    EXPECT_EQ(keysOf(named(tools, "chase_my_orders").properties),
              (QStringList{"id", "order_number", "note", "callback"}));

    // The table requires name, phone, email and items, but only the items are asked for, as the
    // account fills in the rest. A name may still be sent; phone and email are not offered, and
    // neither are the manager_only fields total and status.
    const AppTool& add = named(tools, "add_orders");
    EXPECT_EQ(keysOf(add.properties), (QStringList{"name", "items", "notes"}));
    EXPECT_EQ(add.required, QStringList{"items"});
    EXPECT_EQ(add.description,
              QStringLiteral("Adds a new record to the orders of Bella Cucina (e.g. a customer "
                             "order or booking). Their name, phone and email come from their "
                             "account."));
    EXPECT_TRUE(add.autoApprove);

    // Compares the whole definition, so a change to any word of the description fails here. That
    // text is what tells an assistant not to work out allergens by itself.
    EXPECT_EQ(named(tools, "dish_allergens").toJson(), Json::parse(R"j({"name": "dish_allergens",
      "description": "A dish's allergens exactly as Bella Cucina declared them, with what to tell the customer. Use it for every allergen or allergy question; never work allergens out from a dish's name or description, and never say a dish is safe for someone's allergy.",
      "inputSchema": {"type": "object", "properties": {"dish": {"type": "string",
        "description": "The dish's name (or part of it)"}}, "required": ["dish"]},
      "annotations": {"readOnlyHint": true}})j"));
}

// Tool names follow the table id, so "visits" gives find_my_visits. With no menu table there is no
// dish_allergens, and with no hours table no get_hours.
TEST_F(CustomerToolsTest, ASiteWithoutAMenuHasNoDishAllergens) {
    useLayout(kBookingsOnly);
    EXPECT_EQ(namesOf(customerTools(*server)),
              (QStringList{"find_my_visits", "change_my_visits", "cancel_my_visits", "chase_my_visits",
                           "add_visits"}));
}

TEST_F(CustomerToolsTest, ACardSetUpListsPayLastAndTellsTheAddTool) {
    // The layout already says pay_online "yes", yet the list in the first test has no pay_orders:
    // it is the provider that brings the tool in. It has to be set before customerTools() builds
    // the list.
    server->payProvider = [](const AppSpec&, bool) { return std::make_shared<FixedLinkPayments>(); };
    const std::vector<AppTool> tools = customerTools(*server);
    ASSERT_FALSE(tools.empty());
    EXPECT_EQ(tools.back().toJson(), Json::parse(R"j({"name": "pay_orders",
      "description": "A secure page to pay for one of the customer's own orders by card (or, where Bella Cucina allows it, to pay on collection instead). Give the link to the customer: never ask for card details.",
      "inputSchema": {"type": "object", "properties": {
        "id": {"type": "integer", "description": "Its id (from find_my_orders or add_orders)"},
        "later": {"type": "boolean", "description": "True to pay on collection instead of by card"}},
        "required": ["id"]}, "annotations": {"readOnlyHint": false}})j"));
    EXPECT_TRUE(
        named(tools, "add_orders")
            .description.endsWith(QStringLiteral("Their name, phone and email come from their account. "
                                                 "Card payments: the answer has a secure link to pay on.")));
}

TEST_F(CustomerToolsTest, AnAddTakesTheAccountsDetailsWhateverWasSent) {
    struct Case {
        const char* what;
        Json sent;
        const char* savedName;
    };
    // Each case sends something the account should override, except the fourth: a real name is the
    // one personal detail a customer may choose for an order. A name of two spaces counts as none,
    // so Ann's own is saved.
    const std::vector<Case> cases = {
        {"another email and phone",
         {{"email", "someone@else.example"}, {"phone", "07700 900999"}},
         "Ann Baker"},
        {"an empty name", {{"name", "  "}}, "Ann Baker"},
        {"no name", Json::object(), "Ann Baker"},
        {"a name of their own choosing", {{"name", "Tom Baker"}}, "Tom Baker"},
        {"hidden keys", {{"_customer", 99}, {"_via", "phone"}}, "Ann Baker"},
    };
    int quantity = 0;
    for (const Case& c : cases) {
        Json sent = c.sent;
        // A different order each time, so that none is taken for a repeat of the one before.
        sent["items"] = Json::array({Json{{"item", "Margherita Pizza"}, {"qty", ++quantity}}});
        const QString answer = call("add_orders", sent, ann);
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Done. Added to orders with id ")))
            << c.what << answer.toStdString();
        // Reads the saved row and not the answer, since the answer would look the same with the
        // wrong details. In the last case the sent 99 and "phone" must have given way to 7 and
        // "website".
        const Json saved = stored(newestOrder());
        EXPECT_EQ(saved.value("email", ""), "ann@example.com") << c.what;
        EXPECT_EQ(saved.value("phone", ""), kSharedPhone) << c.what;
        EXPECT_EQ(saved.value("name", ""), c.savedName) << c.what;
        EXPECT_EQ(saved.value("_customer", Json()), Json(7)) << c.what;
        EXPECT_EQ(saved.value("_via", Json()), Json("website")) << c.what;
    }
}

TEST_F(CustomerToolsTest, AnAddWithoutAnAccountPhoneMeetsTheTablesOwnChecks) {
    const Customer noPhone = account(8, "Bo Lind", "", "bo@example.com");
    // The phone sent here is dropped even though the account has none to put in its place. The
    // table's own required check then refuses the order, so a number typed by the assistant never
    // fills the gap.
    const Json sent = {{"phone", "07700 900999"}, {"items", Json::array({Json{{"item", "Tiramisu"}}})}};
    const QString refused = refusal("add_orders", sent, noPhone);
    EXPECT_EQ(refused, QStringLiteral("Phone is required."));
    EXPECT_EQ(rowCount("orders"), 0);
}

TEST_F(CustomerToolsTest, CallerToolsNeedAnAccountPhone) {
    const Customer noPhone = account(8, "Bo Lind", "", "bo@example.com");
    // Gives account 8 an order of its own, so the refusals below come from the missing phone and
    // not from there being nothing to find.
    anOrder(1, 8, dishes[0]);
    // The arguments carry a phone and name that match the stored order, which must not help: the
    // phone has to come from the account.
    for (const char* tool : {"find_my_orders", "change_my_orders", "cancel_my_orders", "chase_my_orders"})
        EXPECT_EQ(
            refusal(tool, {{"phone", kSharedPhone}, {"name", "Ann Baker"}, {"callback", true}}, noPhone),
            QStringLiteral("Add your phone number to your Bella Cucina account first (on the website): "
                           "bookings and orders are found by it."))
            << tool;
}

TEST_F(CustomerToolsTest, ACustomerReachesOnlyTheirOwnOrders) {
    // Three orders on one phone under one name: Ann's own, one taken by phone, one of another account.
    const qint64 own = anOrder(1, 7, dishes[0]);                                         // Margherita
    const qint64 byPhone = anOrder(2, std::nullopt, dishes[1], {{"name", "Bob Stone"}}); // Garlic Bread
    const qint64 others = anOrder(3, 8, dishes[4]);                                      // Tiramisu

    // The assistant sends another name and phone to prove the phone order: the account's count.
    const QString found = call("find_my_orders", {{"name", "Bob Stone"}, {"phone", "07700 900999"}}, ann);
    // One of three orders on the number is found. Bob's name would fit the phone order, so a count
    // of 2, or Garlic Bread in the text, would mean that the sent name had been used.
    EXPECT_TRUE(found.startsWith(QStringLiteral("Found 1 "))) << found.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("Margherita"))) << found.toStdString();
    EXPECT_FALSE(found.contains(QStringLiteral("Garlic"))) << found.toStdString();
    EXPECT_FALSE(found.contains(QStringLiteral("Tiramisu"))) << found.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("They are verified to change or cancel it.")))
        << found.toStdString();

    // Number 3 exists but belongs to account 8, so knowing an order number must not open it.
    const QString byNumber = call("find_my_orders", {{"order_number", "3"}}, ann);
    EXPECT_FALSE(byNumber.contains(QStringLiteral("Tiramisu"))) << byNumber.toStdString();

    struct Attempt {
        const char* tool;
        Json arguments;
    };
    // The three tools that change something are each tried on both foreign orders, with the
    // details that would fit them: Bob's name for the phone order, the order number for the other
    // account's.
    const std::vector<Attempt> attempts = {
        {"cancel_my_orders", {{"id", byPhone}, {"name", "Bob Stone"}}},
        {"cancel_my_orders", {{"id", others}}},
        {"change_my_orders", {{"id", byPhone}, {"name", "Bob Stone"}, {"notes", "No onions"}}},
        {"change_my_orders", {{"id", others}, {"notes", "No onions"}}},
        {"chase_my_orders", {{"id", byPhone}, {"name", "Bob Stone"}, {"note", "Where is it?"}}},
        {"chase_my_orders", {{"id", others}, {"order_number", "3"}, {"callback", true}}},
    };
    // Copies taken before the attempts, to compare the complete rows after each one.
    const Json phoneOrder = stored(byPhone);
    const Json otherOrder = stored(others);
    for (const Attempt& a : attempts) {
        // A tool may turn the attempt down with a sentence or with an AppDataError, and both are
        // accepted. What counts is that no answer claims success and that neither row has changed.
        try {
            const QString answer = call(a.tool, a.arguments, ann);
            EXPECT_FALSE(answer.startsWith(QStringLiteral("Done"))) << a.tool << " " << answer.toStdString();
            EXPECT_FALSE(answer.startsWith(QStringLiteral("Cancelled")))
                << a.tool << " " << answer.toStdString();
        } catch (const AppDataError&) {
        }
        // Comparing whole rows also catches changes no answer mentions, such as an entry in "_log"
        // or a new status.
        EXPECT_EQ(stored(byPhone), phoneOrder) << a.tool << " " << a.arguments.dump();
        EXPECT_EQ(stored(others), otherOrder) << a.tool << " " << a.arguments.dump();
    }

    // A chase runs on the account's phone whatever phone is sent.
    const QString chased =
        call("chase_my_orders", {{"phone", "07700 900999"}, {"note", "Running late?"}}, ann);
    EXPECT_TRUE(chased.startsWith(QStringLiteral("Done: the team has the urgent note now")))
        << chased.toStdString();
    // No id was sent, so the note had to find Ann's order by her account. Exactly one entry also
    // shows that none of the attempts above was logged on her order instead.
    EXPECT_EQ(stored(own)["_log"].size(), 1u) << stored(own).dump();

    // Their own order is changed at once: the assistant asked them before calling.
    const QString cancelled = call("cancel_my_orders", {{"id", own}, {"name", "Someone Else"}}, ann);
    EXPECT_TRUE(cancelled.startsWith(QStringLiteral("Cancelled. "))) << cancelled.toStdString();
    EXPECT_EQ(stored(own).value("status", ""), "Cancelled");
    // Both checks are needed: customer calls must be logged as the website's, and none of them
    // under the name the phone-call tools use.
    EXPECT_TRUE(auditWho().contains(QStringLiteral("Website tools")));
    EXPECT_FALSE(auditWho().contains(QStringLiteral("Phone AI")));
}

TEST_F(CustomerToolsTest, ThePhoneCallToolsStillFindEveryOrderOnTheNumber) {
    // The same mix as in the test before, one order of an account and one taken by phone. Here
    // run() reaches both, which shows that the limit to one's own orders belongs to the customer
    // tools and was not put on the shared lookup.
    anOrder(1, 7, dishes[0]);
    anOrder(2, std::nullopt, dishes[1]);
    const QString found =
        run("find_my_orders", {{"phone", kSharedPhone}, {"name", "Ann Baker"}, {"_confirmed", true}});
    EXPECT_TRUE(found.startsWith(QStringLiteral("Found 2 "))) << found.toStdString();
    EXPECT_TRUE(auditWho().contains(QStringLiteral("Phone AI")));
}

TEST_F(CustomerToolsTest, DishAllergensAnswerForAtMostThreeDeclaredDishes) {
    // Trimmed, " a " is a single letter, which is too short to search by and is refused just like
    // a missing name.
    EXPECT_EQ(refusalOf(dishAllergens(*server, QStringLiteral(" a "))),
              QStringLiteral("Give the dish's name."));
    EXPECT_EQ(refusal("dish_allergens", Json::object(), ann), QStringLiteral("Give the dish's name."));

    // Spaces around the word and its case do not matter, so five dishes match. The answer takes
    // the first three in menu order: Margherita, Pepperoni and Funghi, passing over Garlic Bread,
    // which does not match. Quattro Formaggi would be the fourth.
    const QString three = call("dish_allergens", {{"dish", " PIZZA "}}, ann);
    const QStringList lines = three.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << three.toStdString();
    // The declared "gluten" is spelled out as "cereals containing gluten", while the business's
    // own words follow in quotes, so the customer sees both the reading and its source.
    EXPECT_EQ(lines[0],
              QStringLiteral(
                  "Margherita Pizza: contains cereals containing gluten, milk (as the business lists it: "
                  "“gluten, milk”). This is the business’s own information, not a guarantee: please ask "
                  "Bella Cucina on 0113 496 0000 before ordering if you have an allergy."));
    // An undeclared dish must say that nothing was declared, since silence could be taken to mean
    // that it has no allergens.
    EXPECT_EQ(lines[1],
              QStringLiteral("Bella Cucina hasn’t declared allergens for Pepperoni Pizza: please ask "
                             "Bella Cucina on 0113 496 0000 before ordering if you have an allergy."));
    EXPECT_TRUE(
        lines[2].startsWith(QStringLiteral("Bella Cucina hasn’t declared allergens for Funghi pizza:")));
    EXPECT_FALSE(three.contains(QStringLiteral("Quattro")));

    EXPECT_EQ(
        call("dish_allergens", {{"dish", " sushi "}}, ann),
        QStringLiteral("No dish called “ sushi ” on Bella Cucina's menu. For allergens, please ask Bella "
                       "Cucina on 0113 496 0000."));
    // This layout has no site phone, so the "on" and the number drop out of the sentence while the
    // rest stays. Tiramisu is still found, because the dishes stored under the first layout
    // remain.
    useLayout(kPizzeriaWithoutPhone);
    EXPECT_EQ(runTask(dishAllergens(*server, QStringLiteral("sushi"))),
              QStringLiteral("No dish called “sushi” on Bella Cucina's menu. For allergens, please ask Bella "
                             "Cucina."));
    EXPECT_TRUE(
        runTask(dishAllergens(*server, QStringLiteral("tiramisu")))
            .endsWith(QStringLiteral("please ask Bella Cucina before ordering if you have an allergy.")));
}

// A menu without an allergens field keeps the allergy checklist's answers as facts only: those are the
// business's declaration too, once the owner has confirmed them.
TEST_F(CustomerToolsTest, DishAllergensReadTheConfirmedChecklistWhereNoTextIsWritten) {
    // This layout's menu has no allergens field, so an answer can come only from "_allergy".
    useLayout(kPizzeriaWithoutPhone);
    // Builds the stored form of a checklist: the allergens it contains, whether the owner ticked
    // that there are none, and whether the answers are confirmed.
    const auto facts = [](std::vector<Allergen> contains, bool none, bool confirmed) {
        return AllergyInfo::make(std::move(contains), none, "", confirmed).toJson();
    };
    store(QStringLiteral("menu"), Json{{"name", "Zabaglione"},
                                       {"price", 6},
                                       {"_allergy", facts({Allergen::eggs, Allergen::milk}, false, true)}});
    store(QStringLiteral("menu"),
          Json{{"name", "Sorbet"}, {"price", 4}, {"_allergy", facts({}, true, true)}});
    store(QStringLiteral("menu"),
          Json{{"name", "Panna cotta"}, {"price", 5}, {"_allergy", facts({Allergen::milk}, false, false)}});
    // Only the start of each answer is compared. "panna" also shows that part of a name is enough,
    // and "Sorbet: " leaves the wording for a dish without allergens open.
    const struct {
        const char* dish;
        const char* starts;
    } cases[] = {
        {"zabaglione", "Zabaglione: contains eggs, milk (as the business lists it: “Eggs, Milk”)."},
        {"sorbet", "Sorbet: "},
        // Suggested from the description and never confirmed: not the business's declaration yet.
        {"panna", "Bella Cucina hasn’t declared allergens for Panna cotta"},
    };
    for (const auto& c : cases) {
        const QString answer = runTask(dishAllergens(*server, QString::fromLatin1(c.dish)));
        EXPECT_TRUE(answer.startsWith(QString::fromUtf8(c.starts))) << c.dish << ": " << answer.toStdString();
    }
    // A confirmed "none" is a declaration too. An empty list of allergens must not be mistaken for
    // a dish nobody has filled in.
    EXPECT_FALSE(runTask(dishAllergens(*server, QStringLiteral("sorbet")))
                     .contains(QStringLiteral("hasn’t declared")));
}

TEST_F(CustomerToolsTest, PayRefusesWhatItCannotDo) {
    // One order for each situation: unpaid, already paid, another account's, and taken by phone.
    // The last two are unpaid as well, so only their owner can be the reason they are refused.
    const qint64 awaiting = anOrder(1, 7, dishes[0], {{"_pay", {{"state", "awaiting"}}}});
    const qint64 paid = anOrder(2, 7, dishes[0], {{"_pay", {{"state", "paid"}}}});
    const qint64 others = anOrder(3, 8, dishes[0], {{"_pay", {{"state", "awaiting"}}}});
    const qint64 byPhone = anOrder(4, std::nullopt, dishes[0], {{"_pay", {{"state", "awaiting"}}}});
    struct Case {
        const char* what;
        Json arguments;
        const char* refusal;
    };
    // No provider is set here, so whatever reaches the card step ends in "aren't available right
    // now". That shows how far a call got: an id sent as text is accepted, and "later" as the text
    // "true" is not taken as true, so it goes to the card step.
    const std::vector<Case> cases = {
        {"no id", Json::object(), "Give the orders id."},
        {"a word", {{"id", "first"}}, "Give the orders id."},
        {"a list", {{"id", Json::array({awaiting})}}, "Give the orders id."},
        {"another account's", {{"id", others}, {"later", true}}, "That isn’t one of your orders."},
        {"one taken by phone", {{"id", byPhone}, {"later", true}}, "That isn’t one of your orders."},
        {"a paid one later", {{"id", paid}, {"later", true}}, "This one can only be paid by card."},
        {"by card",
         {{"id", std::to_string(awaiting)}},
         "Card payments aren’t available right now. Please call "
         "Bella Cucina."},
        {"later as text",
         {{"id", awaiting}, {"later", "true"}},
         "Card payments aren’t available right now. "
         "Please call Bella Cucina."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal("pay_orders", c.arguments, ann), QString::fromUtf8(c.refusal)) << c.what;
    // None of the refused calls may have moved an order on. This has to be checked before the call
    // below, which does change the first one.
    EXPECT_EQ(stored(awaiting)["_pay"].value("state", ""), "awaiting");
    EXPECT_EQ(stored(others)["_pay"].value("state", ""), "awaiting");

    // A number with a fraction is cut, not rounded: id 8 sent as 8.7 still means order 8. This is
    // also the one case that succeeds, as paying on collection needs no provider.
    EXPECT_EQ(call("pay_orders", {{"id", double(awaiting) + 0.7}, {"later", true}}, ann),
              QStringLiteral("Done: #") + QString::number(awaiting) +
                  QStringLiteral(" is sent to Bella Cucina, to pay on collection."));
    EXPECT_EQ(stored(awaiting)["_pay"].value("state", ""), "later");
}

TEST_F(CustomerToolsTest, PayByCardWithASetUpGivesItsLink) {
    server->payProvider = [](const AppSpec&, bool) { return std::make_shared<FixedLinkPayments>(); };
    // The order starts without any "_pay", so the "awaiting" state checked at the end was written
    // by this call.
    const qint64 order = anOrder(1, 7, dishes[0]);
    const QString answer = call("pay_orders", {{"id", order}}, ann);
    // The order's id in the link shows that the provider was started with this row and that its
    // link reached the customer's answer.
    EXPECT_TRUE(answer.contains(QStringLiteral("https://pay.example/") + QString::number(order)))
        << answer.toStdString();
    EXPECT_EQ(stored(order)["_pay"].value("state", ""), "awaiting");
}

} // namespace
} // namespace harlune::testing::customer_tools_test
