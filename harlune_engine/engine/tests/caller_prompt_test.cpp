#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/caller/times_from_words.h"
#include "harlune_engine/engine/business_guidance.h"
#include "harlune_engine/engine/caller_prompt.h"
#include "harlune_engine/engine/tests/caller_prompt_goldens.h"
#include "harlune_engine/engine/tests/choice_fixture.h"
#include "harlune_engine/engine/turn_context.h"
#include "platform/async/clock.h"

#include <QDateTime>
#include <QMap>

#include <stdexcept>

namespace harlune::testing {
namespace {

ToolBindingPtr appTool(qint64 server, const QString& app, const QString& name,
                       const Json& schema = Json::object(), bool readOnly = false) {
    // The function name joins app and tool: "Bistro Bella" and "list_menu" give
    // bistro_bella__list_menu.
    const QString fn = app.toLower().replace(u' ', u'_') + QStringLiteral("__") + name;
    return makeBinding(server, app, McpTool::make(name, QStringLiteral("A tool"), schema, readOnly, false),
                       fn);
}

Json describedAs(const char* description) {
    return Json{{"description", description}};
}

// A restaurant app that checks tables, takes bookings, orders and pre-orders and finds the caller's own.
ToolBindings bistroTools() {
    // Uneven on purpose of coverage: "name" has no description, and "required" lists a field that
    // is not among the properties. The guidance has to be built from such a schema all the same.
    const Json booking{{"type", "object"},
                       {"properties",
                        {{"date", describedAs("Day (YYYY-MM-DD)")},
                         {"time", describedAs("Time (HH:MM, 24-hour)")},
                         {"people", describedAs("Number of people")},
                         {"notes", describedAs("Anything else")},
                         {"name", Json::object()}}},
                       {"required", Json::array({"date", "time", "people", "name", "not_a_property"})}};
    // Has no "required" list; that address and postcode are needed for a delivery stands only in
    // their descriptions. "status" carries a manager mark, unlike the fields a caller would fill
    // in.
    const Json order{
        {"type", "object"},
        {"properties",
         {{"items", describedAs("Items with quantities")},
          {"status", Json{{"description", "Status"}, {"enum", {"new", "done"}}, {"manager", true}}},
          {"method", Json{{"description", "collection or delivery"}, {"enum", {"collection", "delivery"}}}},
          {"address", describedAs("Delivery address, only for delivery (then required)")},
          {"postcode", describedAs("Postcode, only for delivery (then required)")},
          {"notes", describedAs("Notes for the kitchen")}}}};
    const Json findMine{{"properties", {{"order_number", describedAs("The order number")}}}};
    const QString app = QStringLiteral("Bistro Bella");
    // The names tell the tools apart: list_menu is the one marked read-only, and three of them
    // have an empty schema.
    return {appTool(5, app, QStringLiteral("list_menu"), Json::object(), true),
            appTool(5, app, QStringLiteral("check_tables")),
            appTool(5, app, QStringLiteral("add_booking"), booking),
            appTool(5, app, QStringLiteral("add_order"), order),
            appTool(5, app, QStringLiteral("find_my_booking"), findMine),
            appTool(5, app, QStringLiteral("preorder_my_food"))};
}

// The callbacks read the members at the time they are called, so a test can change tools, secrets,
// specs or factsFail after the fixture has built its CallerPrompt.
class CallerPromptTest : public ChoiceFixture {
protected:
    CallerPromptDeps deps() {
        CallerPromptDeps d;
        d.customerAppTools = [this](QSet<QString> scopes,
                                    std::optional<QString> number) -> QCoro::Task<ToolBindings> {
            // Notes the scopes and number of each request, so that a test can check what was asked
            // for.
            asked << qMakePair(scopes, number);
            // A copy: co_return would move the fixture's own list away.
            ToolBindings offered = tools;
            co_return offered;
        };
        // Makes one server for each key of secrets, in rising id order, so a test adds or removes
        // a server by changing that map alone.
        d.servers = [this] {
            QList<McpServer> list;
            for (qint64 id : secrets.keys())
                list << McpServer(DbRow{{QStringLiteral("id"), id}});
            return list;
        };
        d.secretOf = [this](const McpServer& server) { return secrets.value(server.id()); };
        d.app = [this](qint64 id) -> QCoro::Task<std::optional<BuiltApp>> {
            // An id without a layout stands for an app that is gone.
            if (!specs.contains(id))
                co_return std::nullopt;
            // The layout is passed on as JSON text inside the object, not as nested JSON, so a
            // layout that parses to something else than an object can be tried too.
            co_return BuiltApp{Json{{"id", id}, {"spec", specs.value(id).toStdString()}}};
        };
        d.orderFacts = [this](qint64 id) -> QCoro::Task<QString> {
            // Inside a coroutine the exception is kept and thrown where the result is awaited, so
            // the code under test meets it at its co_await.
            if (factsFail)
                throw std::runtime_error("orders table is gone");
            // Starts with a space, like the other pieces, because the prompt joins them without
            // adding one. It answers for any id, known or not.
            co_return QStringLiteral(" Orders for app ") + QString::number(id) +
                QStringLiteral(": collection only.");
        };
        d.clock = &clock;
        return d;
    }

    QString prompt(const QString& mode, const QString& language, const std::optional<RoomAgent>& agent,
                   const std::optional<QString>& number = QStringLiteral("+447700900123")) {
        return runTask(caller.callerPrompt(mode, language, agent, {QStringLiteral("all")}, number));
    }
    // Gives the part of the prompt that comes from the agent alone, so the tests spell out only
    // what CallerPrompt puts after it. Mind the order: here the agent comes before the language,
    // in prompt() after it.
    QString agentPrompt(const QString& mode, const std::optional<RoomAgent>& agent, const QString& language) {
        return runTask(
            prompts.agentPrompt(mode, agent ? std::optional(agent->agent) : std::nullopt, language));
    }
    // Saves the agent under the fixed id 1 and reads the row back, so call it once in a test. The
    // abilities are JSON text; brief and team go into the prompt as they are and need their own
    // leading space.
    RoomAgent agentWith(const char* abilities, const QString& brief = {}, const QString& team = {}) {
        addAgent(AgentRow{.id = 1,
                          .name = QStringLiteral("Ava"),
                          .handles = QStringLiteral("incoming"),
                          .access = QString::fromUtf8(abilities)});
        return RoomAgent{row(QStringLiteral("agents"), 1), brief, {}, team};
    }
    // Uses the local date of the clock's moment. The clock stands at midnight UTC, so in a time
    // zone west of that the date is 31 December 2025.
    QString dates() const { return datesNote(QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date()); }

    platform::ManualClock clock{1'767'225'600'000}; // 2026-01-01
    ToolBindings tools;
    // Server id to its secret, and app id to its layout (JSON text).
    QMap<qint64, Json> secrets{{5, Json{{"app", 11}, {"role", "customers"}}}};
    QMap<qint64, QString> specs{{11, QStringLiteral(R"({"site": {"currency": "GBP"}})")}};
    bool factsFail = false;
    QList<QPair<QSet<QString>, std::optional<QString>>> asked;
    // Stays last: deps() hands out this and the address of clock, so those members are built
    // before it and destroyed after it.
    CallerPrompt caller{prompts, deps()};
};

TEST_F(CallerPromptTest, ACallerOfARestaurantWithEveryToolGetsTheWholeGuidance) {
    tools = bistroTools();
    const RoomAgent agent = agentWith(R"({"abilities": ["message", "booking", "order"]})",
                                      QStringLiteral(" You have just been passed this call by Max."));
    // The agent may also take bookings and orders, but the app has tools that save both, so only
    // the message ability is still spelled out before the business part.
    const QString expected = agentPrompt(QStringLiteral("caller"), agent, QStringLiteral("en")) +
                             QStringLiteral(" You have just been passed this call by Max.") +
                             goldens::kNoTransfer + goldens::kTakeMessageOnly + goldens::kFullBusiness +
                             QStringLiteral(" Orders for app 11: collection only.") + goldens::kUkRule +
                             dates();
    EXPECT_EQ(prompt(QStringLiteral("caller"), QStringLiteral("en"), agent), expected);
    // value(0) gives an empty pair when nothing was asked, so a missing request fails the check
    // instead of reading past the list.
    EXPECT_EQ(asked.value(0).second, std::optional<QString>(QStringLiteral("+447700900123")));

    // The turn's system message adds the message-mode sentence for a room nobody could answer.
    TurnContext turn;
    // The turn repeats the values that prompt() passes, which lets both ways be compared with the
    // same text.
    turn.mode = QStringLiteral("caller");
    turn.language = QStringLiteral("en");
    turn.agent = agent;
    turn.scopes = {QStringLiteral("all")};
    turn.callerNumber = QStringLiteral("+447700900123");
    EXPECT_EQ(runTask(caller.systemMessage(turn, true)), expected + goldens::kMessageMode);
    EXPECT_EQ(runTask(caller.systemMessage(turn, false)), expected);
}

TEST_F(CallerPromptTest, ATeamReplacesTheNoTransferSentenceAndPersianReachesTheAgentPrompt) {
    const QString team = QStringLiteral(" Your team on this call: Max (bookings).");
    const RoomAgent agent = agentWith(R"({"abilities": ["booking"]})", QString(), team);
    const QString text = prompt(QStringLiteral("caller"), QStringLiteral("fa"), agent);
    // The tools are empty, so no app takes over the booking ability and it is named here. The rest
    // of that sentence is cut from the message-only text, starting at ". When". Without tools the
    // pound layout adds neither order facts nor a UK rule.
    EXPECT_EQ(text,
              agentPrompt(QStringLiteral("caller"), agent, QStringLiteral("fa")) + team +
                  QStringLiteral(" You can save things for the business with book (bookings)") +
                  goldens::kTakeMessageOnly.mid(goldens::kTakeMessageOnly.indexOf(QStringLiteral(". When"))) +
                  dates());
    // The Persian spoken-style line keeps its zero-width non-joiner.
    EXPECT_TRUE(text.contains(QString::fromUtf16(u"از جمله\u200cهای کوتاه")));
}

// The app tools are there, but an agent with only the message ability does not bring them into the
// owner's prompt. The no-transfer sentence is missing too, as it is for callers and outbound calls
// only in these tests.
TEST_F(CallerPromptTest, AnOwnerWithOnlyMessagesGetsNoBusinessPart) {
    tools = bistroTools();
    const RoomAgent agent = agentWith(R"({"abilities": ["message"]})");
    EXPECT_EQ(prompt(QStringLiteral("owner"), QStringLiteral("en"), agent, std::nullopt),
              agentPrompt(QStringLiteral("owner"), agent, QStringLiteral("en")) + goldens::kTakeMessageOnly +
                  dates());
}

// One more ability than in the test above, booking, is enough to bring in the business part and
// the order facts.
TEST_F(CallerPromptTest, AnOwnerWhoTakesBookingsGetsTheGuidanceWithoutThePostcodeRule) {
    tools = bistroTools();
    const RoomAgent agent = agentWith(R"({"abilities": ["booking", "message"]})");
    EXPECT_EQ(prompt(QStringLiteral("owner"), QStringLiteral("en"), agent, std::nullopt),
              agentPrompt(QStringLiteral("owner"), agent, QStringLiteral("en")) + goldens::kTakeMessageOnly +
                  goldens::kFullBusiness + QStringLiteral(" Orders for app 11: collection only.") + dates());
}

TEST_F(CallerPromptTest, WithoutAppToolsAnOutboundCallListsEveryAbility) {
    // With no app tools nothing replaces a built-in ability, so all three are listed.
    const RoomAgent agent = agentWith(R"({"abilities": ["booking", "order", "message"]})");
    EXPECT_EQ(prompt(QStringLiteral("outbound#3"), QStringLiteral("en"), agent),
              agentPrompt(QStringLiteral("outbound#3"), agent, QStringLiteral("en")) + goldens::kNoTransfer +
                  goldens::kEveryAbility + dates());
}

TEST_F(CallerPromptTest, WithoutAnAgentThereIsNoBriefAndNoAbility) {
    EXPECT_EQ(prompt(QStringLiteral("caller"), QStringLiteral("en"), std::nullopt),
              agentPrompt(QStringLiteral("caller"), std::nullopt, QStringLiteral("en")) +
                  goldens::kNoTransfer + dates());
}

// The phone number begins with +44, but the currency is given and is not the pound, so no UK rule
// may stand between the order facts and the dates. Only the end of the prompt is compared here.
TEST_F(CallerPromptTest, AShopThatOnlyTakesOrdersOutsideTheUk) {
    const Json order{
        {"properties", {{"items", describedAs("Items")}, {"day", describedAs("Day (YYYY-MM-DD)")}}}};
    tools = {appTool(6, QStringLiteral("Pizza Roma"), QStringLiteral("add_order"), order)};
    secrets = {{6, Json{{"app", 12}}}};
    specs = {{12, QStringLiteral(R"({"site": {"currency": "EUR", "phone": "+44 20 7946 0000"}})")}};
    const QString text = prompt(QStringLiteral("caller"), QStringLiteral("en"), std::nullopt);
    EXPECT_TRUE(text.endsWith(goldens::kOrderOnlyBusiness +
                              QStringLiteral(" Orders for app 12: collection only.") + dates()))
        << text.toStdString();
}

TEST_F(CallerPromptTest, BrokenAppDataLeavesOnlyThosePiecesOut) {
    tools = bistroTools();
    const QString base =
        agentPrompt(QStringLiteral("caller"), std::nullopt, QStringLiteral("en")) + goldens::kNoTransfer;
    // Facts that fail, and a layout that is not an object: no facts, no UK rule, the rest stays.
    factsFail = true;
    // This is valid JSON but a list, so parsing succeeds and the check for an object has to turn
    // it down.
    specs = {{11, QStringLiteral("[1, 2]")}};
    EXPECT_EQ(prompt(QStringLiteral("caller"), QStringLiteral("en"), std::nullopt),
              base + goldens::kFullBusiness + dates());
    // A secret that names no app by an integer id, or an app that is gone.
    factsFail = false;
    // Three ways to reach no app: the id as a string, no id, and 99, which has no layout. The
    // order facts would answer for 99 as well, so their absence shows that the app must be found
    // first.
    for (const Json& secret : {Json{{"app", "11"}}, Json::object(), Json{{"app", 99}}}) {
        secrets = {{5, secret}};
        // The layout is sound again, so what is left out in this loop is due to the secret alone.
        specs = {{11, QStringLiteral(R"({"site": {"currency": "GBP"}})")}};
        EXPECT_EQ(prompt(QStringLiteral("caller"), QStringLiteral("en"), std::nullopt),
                  base + goldens::kFullBusiness + dates())
            << secret.dump();
    }
}

// The only tool finds a booking, with none for orders or pre-orders, so the follow-up text speaks
// of bookings. An empty tool list gives no text at all.
TEST(BusinessGuidance, FollowUpsWithoutOrdersOrPreordersTakeTheBookingForms) {
    const ToolBindings tools{appTool(5, QStringLiteral("Spa"), QStringLiteral("find_my_booking"))};
    const QString text = BusinessGuidance::businessGuidance(tools);
    EXPECT_TRUE(text.contains(goldens::kBookingFollowUp)) << text.toStdString();
    EXPECT_TRUE(BusinessGuidance::businessGuidance({}).isEmpty());
}

TEST(BusinessGuidance, AppsThatSaveBookingsTakeTheBuiltInBookingAway) {
    const QSet<QString> all{QStringLiteral("message"), QStringLiteral("booking"), QStringLiteral("order")};
    // add_booking saves bookings, so "booking" leaves the built-in set, while "message" and
    // "order" stay because no tool here covers them.
    const ToolBindings bookings{appTool(5, QStringLiteral("Spa"), QStringLiteral("add_booking"))};
    EXPECT_EQ(BusinessGuidance::abilitiesWithoutApp(all, bookings),
              (QSet<QString>{QStringLiteral("message"), QStringLiteral("order")}));
    EXPECT_EQ(BusinessGuidance::abilitiesWithoutApp(all, {}), all);
    EXPECT_FALSE(BusinessGuidance::hasAppFor(bookings, QStringLiteral("message")));
    EXPECT_TRUE(BusinessGuidance::abilityGuidance({}).isEmpty());
}

TEST(BusinessGuidance, ASiteIsInTheUkByItsCurrencyElseItsAddressOrPhone) {
    struct Case {
        SiteSettings site;
        bool uk;
    };
    // A currency settles it alone: EUR beats both a UK phone and a UK postcode. Without one,
    // either a postcode in the address or a +44 phone is enough, and an empty site is not in the
    // UK.
    const Case cases[] = {
        {{{"currency", " GBP "}}, true},
        {{{"currency", "£"}}, true},
        {{{"currency", "EUR"}, {"phone", "+44 20 7946 0000"}, {"address", "1 High St, NN1 2AB"}}, false},
        {{{"address", "1 High Street, Northampton NN1 2AB"}}, true},
        {{{"address", "1 High Street, Northampton"}, {"phone", "+44 1604 000000"}}, true},
        {{{"address", "5 Rue de Rivoli, Paris"}, {"phone", "+33 1 00 00 00 00"}}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        AppSpec spec;
        spec.site = c.site;
        // The last case has no settings, and front() must not be called on an empty list.
        EXPECT_EQ(BusinessGuidance::ukSite(spec), c.uk) << (c.site.empty() ? "" : c.site.front().second);
    }
}

} // namespace
} // namespace harlune::testing
