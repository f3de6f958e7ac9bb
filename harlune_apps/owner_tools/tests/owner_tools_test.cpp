/*
 * Drives the owner tools' dispatcher over a real app server: which tools it offers, how it turns
 * raw arguments into a call, and what comes back when a handler fails. Handlers that fail or echo
 * stand in for real ones where only the passing on of results and errors matters. The catalogue
 * depends on three things, the layout's tables, its settings and the hooks set on the server, so
 * the tests change one of them and ask again. Building a new layout also builds a new server, so
 * hooks have to be given after it.
 */
#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/owner_tools/owner_tools.h"
#include "harlune_apps/owner_tools/tests/owner_layouts.h"
#include "harlune_apps/owner_tools/tests/owner_tools_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::owner_tools_test {
namespace {

// Both layouts used here carry this name, so the expected sentences hold for either. The
// apostrophe is the typographic one, and a plain one would not match.
const QString kSite = QStringLiteral("Rosa’s Kitchen");

// The co_return is not reached, but it makes this function a coroutine: the exception then travels
// in the task and surfaces where that is awaited. Without it the throw would leave the plain call
// itself.
QCoro::Task<QString> failsAsDelivery(OwnerCall) {
    throw DeliveryError(QStringLiteral("That delivery is on its way already."), QStringLiteral("conflict"));
    co_return QString();
}

QCoro::Task<QString> failsAsData(OwnerCall) {
    throw AppDataError(QStringLiteral("No orders record with id 7."));
    co_return QString();
}

// Stands for a fault that is no refusal, which has to keep its own type on the way out.
QCoro::Task<QString> failsOtherwise(OwnerCall) {
    throw std::runtime_error("disk full");
    co_return QString();
}

// Gives back the name and the compact arguments, so a test can see what a handler was handed; no
// arguments show as {}.
QCoro::Task<QString> echoesCall(OwnerCall call) {
    co_return call.name + u' ' + platform::toQString(call.args.dump());
}

class OwnerToolsDispatchTest : public OwnerToolsTest {};

// The bare layout has no tables, so names that a restaurant's layout would offer get the same
// sentence as unknown ones and the empty name. A confirm of true does not get past this.
TEST_F(OwnerToolsDispatchTest, ToolsNotOfferedAreRefusedWithTheSiteName) {
    const QString refused = QStringLiteral("That isn’t available for ") + kSite + u'.';
    for (const char* name : {"team_set_access", "team_cancel_invite", "menu_set_available",
                             "deliveries_board", "orders_find", "no_such_tool", ""})
        EXPECT_EQ(refusal(name, Json{{"person", "x"}, {"confirm", true}}), refused) << name;
    // A refused call must leave no trace in the activity log.
    EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(OwnerToolsDispatchTest, HiddenArgumentsAreTakenOutAndConfirmIsOnlyTheValueTrue) {
    // The raw arguments, followed by what the built call should hold. An empty picture means that
    // none was sent, which differs from a picture with an empty text.
    struct Case {
        Json arguments;
        const char* by;
        std::optional<const char*> picture;
        bool confirm;
        Json args;
    };
    // The name is trimmed, "  Sam  " to "Sam". A name or picture of the wrong type counts as
    // missing, and so does an empty picture. Confirm stays among the arguments as it came, but the
    // text "true" and the number 1 do not count as a yes. Arguments that are no object, such as
    // [1, 2], become an empty one.
    const std::vector<Case> cases = {
        {Json{{"_by", "  Sam  "}, {"_picture", "data:image/png;base64,AAAA"}, {"confirm", true}, {"x", 1}},
         "Sam", "data:image/png;base64,AAAA", true, Json{{"confirm", true}, {"x", 1}}},
        {Json{{"_picture", ""}, {"confirm", "true"}}, "", std::nullopt, false, Json{{"confirm", "true"}}},
        {Json{{"_by", 5}, {"_picture", 7}, {"confirm", 1}}, "", std::nullopt, false, Json{{"confirm", 1}}},
        {Json{{"confirm", false}}, "", std::nullopt, false, Json{{"confirm", false}}},
        {Json{{"confirm", nullptr}}, "", std::nullopt, false, Json{{"confirm", nullptr}}},
        {Json::object(), "", std::nullopt, false, Json::object()},
        {Json::array({1, 2}), "", std::nullopt, false, Json::object()},
        {Json("text"), "", std::nullopt, false, Json::object()},
    };
    for (const Case& c : cases) {
        // This only builds the call and hands it to no handler, so a confirmed team_remove removes
        // nobody here.
        const OwnerCall call = OwnerTools::callOf(*server, QStringLiteral("team_remove"), c.arguments);
        EXPECT_EQ(call.name, QStringLiteral("team_remove"));
        EXPECT_EQ(call.by, QString::fromLatin1(c.by)) << c.arguments.dump();
        EXPECT_EQ(call.picture.has_value(), c.picture.has_value()) << c.arguments.dump();
        // A mismatch is reported just above; reading an empty optional here would be undefined
        // behaviour.
        if (c.picture && call.picture) {
            EXPECT_EQ(*call.picture, QString::fromLatin1(*c.picture));
        }
        EXPECT_EQ(call.confirm, c.confirm) << c.arguments.dump();
        // Comparing the dumps keeps "true", true and 1 apart.
        EXPECT_EQ(call.args.dump(), c.args.dump()) << c.arguments.dump();
        // The call must refer to this very server, not to a copy of it.
        EXPECT_EQ(&call.server, server.get());
    }
}

TEST_F(OwnerToolsDispatchTest, ADeliveryRefusalReachesTheModelAsItsSentenceAlone) {
    OwnerCall call = OwnerTools::callOf(*server, QStringLiteral("deliveries_assign"), Json::object());
    try {
        platform::testing::runTask(OwnerTools::hand(&failsAsDelivery, call));
        FAIL() << "no refusal";
    } catch (const DeliveryError&) {
        // Callers of the dispatcher expect refusals as AppDataError, so a delivery error with its
        // "conflict" code must not come through as it was thrown.
        FAIL() << "the delivery error passed on with its code";
    } catch (const AppDataError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("That delivery is on its way already."));
    }
    // A refusal that already has the right type keeps its sentence, another fault keeps its type,
    // and a plain answer passes unchanged.
    EXPECT_EQ(refusalOf(OwnerTools::hand(&failsAsData, call)), QStringLiteral("No orders record with id 7."));
    EXPECT_THROW(platform::testing::runTask(OwnerTools::hand(&failsOtherwise, call)), std::runtime_error);
    EXPECT_EQ(platform::testing::runTask(OwnerTools::hand(&echoesCall, call)),
              QStringLiteral("deliveries_assign {}"));
}

TEST_F(OwnerToolsDispatchTest, TheCatalogueFollowsTheLayoutAtEveryRequest) {
    // What a layout without tables and a server without hooks still offer.
    const QStringList always = {"team_list",        "team_invite",    "team_set_section", "team_remove",
                                "website_settings", "website_change", "website_look",     "website_publish",
                                "website_update",   "money_info",     "delete_records"};
    EXPECT_EQ(offered(), always);
    for (const AppTool& tool : OwnerTools::tools(*server)) {
        EXPECT_FALSE(tool.autoApprove) << tool.name.toStdString();
        EXPECT_TRUE(tool.description.contains(kSite)) << tool.name.toStdString();
    }
    // A menu table added to the layout brings the menu tools at the next request, and their calls go through.
    Json layout = restaurantLayout();
    // The layout changes under the running server, so a catalogue worked out once when the server
    // was made would fail the checks below.
    data->setSpec(AppSpec::fromJson(layout));
    EXPECT_FALSE(always.contains(QStringLiteral("menu_set_available")));
    // Four team tools and five website tools fill positions 0 to 8, so the menu tools start at 9,
    // ahead of money_info.
    EXPECT_EQ(offered().mid(9, 3),
              (QStringList{"menu_needs_fixing", "menu_set_dietary", "menu_set_available"}));
    // The menu has no rows yet, so there is nothing to fix; what counts is that the dispatcher now
    // lets the call through.
    EXPECT_EQ(call("menu_needs_fixing"), QStringLiteral("Nothing to fix: every dish of ") + kSite +
                                             QStringLiteral(" has its allergy info, diets and a picture."));
    // clang-format off
    EXPECT_EQ(descriptor("team_list").dump(),
              R"js({"name":"team_list","description":"Shows the team of Rosa’s Kitchen: everyone on it (owner, admins, staff), their section (kitchen, counter, waiting staff, delivery) and role, and whether their sign-in is on. Use it before changing someone.","inputSchema":{"type":"object","properties":{}},"annotations":{"readOnlyHint":true}})js");
    // Confirm is described but not required, so a first call without it is valid and can be
    // answered with the question.
    EXPECT_EQ(descriptor("team_remove")["inputSchema"].dump(),
              R"js({"type":"object","properties":{"person":{"type":"string","description":"Who: their name, email (or id from team_list)"},"confirm":{"type":"boolean","description":"true only after the owner said yes to doing it"}},"required":["person"]})js");
    EXPECT_EQ(descriptor("team_invite")["inputSchema"]["properties"]["sections"].dump(),
              R"js({"type":"array","items":{"type":"string","enum":["kitchen","counter","waiter","driver"]},"description":"Several sections, when they work in more than one (e.g. kitchen and driver)"})js");
    // clang-format on
}

// Every hook the apps manager gives an app.
void giveEveryHook(AppServer& server) {
    server.hooks.decideOrder = [](QString, qint64, bool, QString,
                                  QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    server.hooks.readReceipt = [](QStringList) -> QCoro::Task<ReceiptDraft> { co_return ReceiptDraft{}; };
    server.hooks.appAsk = [](QList<ChatMessage>, QString, bool) -> QCoro::Task<QString> {
        co_return QString();
    };
}

// The hooks add three tools to the eleven: requests_waiting, requests_decide and marketing_write.
// The receipt hook is set too, yet receipt_from_photo stays away without tables.
TEST_F(OwnerToolsDispatchTest, AnAppWithoutTablesGetsFourteenTools) {
    giveEveryHook(*server);
    EXPECT_EQ(offered(), (QStringList{"team_list", "team_invite", "team_set_section", "team_remove",
                                      "website_settings", "website_change", "website_look", "website_publish",
                                      "website_update", "requests_waiting", "requests_decide",
                                      "marketing_write", "money_info", "delete_records"}));
    EXPECT_EQ(descriptor("delete_records")["inputSchema"]["properties"]["list"]["enum"],
              Json::array({"calls"}));
    // Without the hooks their tools go too.
    server->hooks = AppServerHooks{};
    // The same server falls back from 14 to 11, so hooks are looked at on each request as well.
    EXPECT_EQ(offered().size(), 11);
}

TEST_F(OwnerToolsDispatchTest, AnAppWithEverythingGetsAllTwentySixInCatalogueOrder) {
    Json layout = restaurantLayout();
    layout["tables"].push_back(
        Json::parse(R"js({"id": "bookings", "title": "Bookings", "access": "add", "fields": [
        {"id": "name", "type": "text"}, {"id": "date", "type": "date"}, {"id": "time", "type": "time"},
        {"id": "status", "type": "choice", "manager_only": true, "options": ["Booked", "Cancelled"]}]})js"));
    // The printers setting is a text that itself holds JSON, not a nested list.
    layout["site"] =
        Json{{"printers",
              R"js([{"id": "kitchen", "name": "Kitchen", "link": "network", "address": "192.168.1.50"}])js"}};
    useLayout(layout);
    // Has to follow useLayout, which replaces the server and its hooks.
    giveEveryHook(*server);
    const QStringList all = {"team_list",
                             "team_invite",
                             "team_set_section",
                             "team_remove",
                             "website_settings",
                             "website_change",
                             "website_look",
                             "website_publish",
                             "website_update",
                             "menu_needs_fixing",
                             "menu_set_dietary",
                             "menu_set_available",
                             "orders_find",
                             "orders_print",
                             "deliveries_board",
                             "deliveries_assign",
                             "deliveries_best_order",
                             "requests_waiting",
                             "requests_decide",
                             "receipt_from_photo",
                             "import_from_photo",
                             "report",
                             "sales_insights",
                             "marketing_write",
                             "money_info",
                             "delete_records"};
    // Compares the order too, so a tool added to the catalogue needs its place in this list.
    EXPECT_EQ(offered(), all);
    for (const AppTool& tool : OwnerTools::tools(*server))
        EXPECT_FALSE(tool.toJson()["annotations"].contains("harluneAutoApprove")) << tool.name.toStdString();
    // An unreadable printer setting offers no printing, and its calls are refused.
    layout["site"] = Json{{"printers", "not a list"}};
    useLayout(layout);
    giveEveryHook(*server);
    EXPECT_FALSE(offered().contains(QStringLiteral("orders_print")));
    // The dispatcher goes by the same conditions as the catalogue, so knowing a tool's name is not
    // enough to call it.
    EXPECT_EQ(refusal("orders_print", Json{{"order", 1}}),
              QStringLiteral("That isn’t available for ") + kSite + u'.');
}

// The phrase is set between "Shall I " and a question mark, so callers pass it without a capital
// or closing punctuation.
TEST_F(OwnerToolsDispatchTest, TheConfirmAnswer) {
    EXPECT_EQ(OwnerTools::askFirst(QStringLiteral("update the website now")),
              QStringLiteral(
                  "NOT DONE YET: this needs the owner’s yes. Ask them: \"Shall I update the website now?\" "
                  "Only when they say yes, call this tool again with the same details and confirm: true."));
}

TEST_F(OwnerToolsDispatchTest, TheActivityLogLineNamesTheAssistantAndTheSite) {
    // The caller gives only what was done; the assistant's name and the closing "in" with the
    // site's name are added to it.
    platform::testing::runTask(OwnerTools::audit(*server, QStringLiteral("took the website offline")));
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral("The owner’s assistant | took the website offline in ") + kSite});
}

} // namespace
} // namespace harlune::testing::owner_tools_test
