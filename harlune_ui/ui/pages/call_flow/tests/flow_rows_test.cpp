/*
 * Pins how stored agent and line rows turn into what the call flow page shows. Access text is
 * parsed first, and pass targets and card texts are then derived from it. Missing access falls
 * back to open defaults, whereas damaged access closes pass targets and systems, and several tests
 * guard that difference. The cleaning of shown text and the lenient integer are checked on their
 * own.
 */
#include "harlune_ui/ui/pages/call_flow/flow_rows.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

Json agentRow(qint64 id, const char* handles, Json access = nullptr, const char* when = nullptr) {
    Json row = {{"id", id}, {"name", "A" + std::to_string(id)}, {"handles", handles}, {"enabled", 1}};
    row["access"] = access;
    row["transfer_when"] = when ? Json(when) : Json(nullptr);
    return row;
}

// Keeps the order of the rows, which the default pass targets follow.
QList<FlowAgent> agentsOf(const std::vector<Json>& rows) {
    QList<FlowAgent> agents;
    for (const Json& row : rows)
        agents.append(FlowAgent::fromRow(row));
    return agents;
}

TEST(FlowAccess, ReadsObjectsAndMarksDamagedText) {
    struct Case {
        const char* name;
        Json value;
        bool damaged;
        std::size_t keys;
    };
    // Null and blank text count as no access given, not as damage. Valid JSON that is no object is
    // damaged just like junk, and in both cases the object is still an empty one, so callers can
    // look up keys without checking first.
    const Case cases[] = {
        {"null", nullptr, false, 0},
        {"empty text", "", false, 0},
        {"blank text", "  ", false, 0},
        {"object text", R"({"passTo":[2],"tools":[1]})", false, 2},
        {"object value", Json{{"a", 1}}, false, 1},
        {"junk", "{not json", true, 0},
        {"list text", "[1,2]", true, 0},
        {"number text", "42", true, 0},
    };
    for (const Case& c : cases) {
        const AccessRead read = accessRead(c.value);
        EXPECT_EQ(read.damaged, c.damaged) << c.name;
        EXPECT_TRUE(read.object.is_object()) << c.name;
        EXPECT_EQ(read.object.size(), c.keys) << c.name;
    }
}

TEST(FlowRows, WrongTypedColumnsReadAsEmpty) {
    // A column of the wrong type never fails the whole row. The id is cut to 7, the number in
    // handles becomes text, and an enabled that is text rather than a number reads as off.
    const Json row = {{"id", 7.9},      {"name", Json::array({1})},        {"handles", 5},
                      {"enabled", "1"}, {"transfer_when", Json::object()}, {"access", 3}};
    const FlowAgent agent = FlowAgent::fromRow(row);
    EXPECT_EQ(agent.id, 7);
    EXPECT_EQ(agent.name, QString());
    EXPECT_EQ(agent.handles, QStringLiteral("5"));
    EXPECT_FALSE(agent.enabled);
    EXPECT_EQ(agent.transferWhen, QString());
    // A bare number in access is treated like missing access; the text "42" in the same column
    // would be damaged.
    EXPECT_FALSE(agent.access.damaged);
}

TEST(FlowRows, LineTitleAndAnsweringAgent) {
    struct Case {
        const char* name;
        Json number;
        Json config;
        QString title;
        std::optional<qint64> agentId;
    };
    // The title is the number, or the label when there is none. An agent id must be a JSON number
    // and is cut to a whole one, so 4.7 gives 4 while the text "4" gives nothing.
    const Case cases[] = {
        {"number and agent", "+441", R"({"agentId":4,"sid":"x"})", "+441", 4},
        {"fraction cut", "+441", R"({"agentId":4.7})", "+441", 4},
        {"no number uses label", nullptr, "{}", "Shop", std::nullopt},
        {"agent as text", "+441", R"({"agentId":"4"})", "+441", std::nullopt},
        {"junk config", "+441", "{{", "+441", std::nullopt},
        {"null config", "+441", nullptr, "+441", std::nullopt},
    };
    for (const Case& c : cases) {
        const FlowLine line =
            FlowLine::fromRow(Json{{"id", 1}, {"label", "Shop"}, {"number", c.number}, {"config", c.config}});
        EXPECT_EQ(line.title, c.title) << c.name;
        EXPECT_EQ(line.agentId, c.agentId) << c.name;
    }
}

TEST(FlowPassTargets, ExplicitListDefaultSetAndDamage) {
    // Agent 3 has only blanks as its transfer text, which counts as none and keeps it out of the
    // default set.
    const auto others =
        std::vector<Json>{agentRow(2, "handoff", nullptr, "bookings"), agentRow(3, "handoff", nullptr, "  "),
                          agentRow(4, "human", nullptr, "a person is asked for"), agentRow(5, "incoming")};
    struct Case {
        const char* name;
        Json row;
        QList<qint64> expected;
    };
    // An explicit list is taken as written: its order stays, 9.5 is cut to 9 even though no agent
    // 9 exists, "x" is dropped, and agent 3 is allowed despite its blank text. A passTo that is
    // not a list falls back to the default set, but damaged access does not.
    const Case cases[] = {
        {"default: filled when texts and incoming", agentRow(1, "incoming"), {2, 4, 5}},
        {"default skips itself", agentRow(5, "incoming"), {2, 4}},
        {"person has none by default", agentRow(4, "human"), {}},
        {"explicit list", agentRow(1, "incoming", R"({"passTo":[3, 9.5, "x", 2]})"), {3, 9, 2}},
        {"explicit empty list", agentRow(1, "incoming", R"({"passTo":[]})"), {}},
        {"not a list falls back", agentRow(1, "incoming", R"({"passTo":"3"})"), {2, 4, 5}},
        {"damaged grants nothing", agentRow(1, "incoming", "{oops"), {}},
    };
    for (const Case& c : cases) {
        std::vector<Json> rows = others;
        QList<FlowAgent> agents = agentsOf(rows);
        const FlowAgent agent = FlowAgent::fromRow(c.row);
        // Rows 4 and 5 reuse ids from the shared list, so the agent is added only when its id is
        // absent; otherwise the list would hold it twice.
        if (std::none_of(agents.begin(), agents.end(), [&](const FlowAgent& a) { return a.id == agent.id; }))
            agents.prepend(agent);
        EXPECT_EQ(passTargets(agent, agents), c.expected) << c.name;
    }
}

TEST(FlowPassTargets, WritingKeepsOtherKeysAndDamageStaysClosed) {
    // The comparison is on text, so it also pins that passTo is replaced in its old place among
    // the keys.
    const AccessRead kept = accessRead(R"({"tools":[1],"abilities":["order"],"passTo":[9],"x":{"y":1}})");
    EXPECT_EQ(platform::dumpJson(accessWithPassTo(kept, {2, 3})),
              R"({"tools":[1],"abilities":["order"],"passTo":[2,3],"x":{"y":1}})");
    // Missing tools would read as all systems, so writing to damaged access adds empty lists;
    // otherwise saving one pass target would reopen everything else.
    const AccessRead damaged = accessRead("not json");
    EXPECT_EQ(platform::dumpJson(accessWithPassTo(damaged, {2})),
              R"({"tools":[],"skills":[],"docs":[],"passTo":[2]})");
    // With access that was merely missing, only passTo is written, and the defaults for the other
    // keys stay open.
    EXPECT_EQ(platform::dumpJson(accessWithPassTo(accessRead(nullptr), {})), R"({"passTo":[]})");
}

TEST(FlowCardText, WhenLine) {
    struct Case {
        const char* handles;
        const char* when;
        QString expected;
    };
    // An incoming agent shows the fixed sentence even when it has a transfer text.
    const Case cases[] = {
        {"incoming", "ignored", "Answers every call"},
        {"handoff", "bookings", "When: bookings"},
        {"handoff", " \t", "Tap to say when calls come here"},
        {"human", nullptr, "Tap to say when calls come here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cardWhenText(FlowAgent::fromRow(agentRow(1, c.handles, nullptr, c.when))), c.expected)
            << c.handles << " " << (c.when ? c.when : "null");
}

TEST(FlowCardText, DetailLine) {
    struct Case {
        const char* handles;
        Json access;
        QString expected;
    };
    // Absent and empty differ: no tools key means all systems and an empty list means 0 systems.
    // The same goes for the abilities of an incoming agent, where absent gives "messages" and
    // empty gives no ability text. The unknown ability "dance" is left out, and an empty member
    // counts as no choice.
    const Case cases[] = {
        {"human", nullptr, "Choose who it rings"},
        {"human", R"({"member":"u1"})", "Rings their app"},
        {"human", R"({"member":""})", "Choose who it rings"},
        {"human", R"({"device":3,"number":"+4477"})", "Rings their app · Rings +4477"},
        {"human", R"({"number":"+4477"})", "Rings +4477"},
        {"incoming", nullptr, "messages · all systems"},
        {"handoff", nullptr, "all systems"},
        {"handoff", R"({"abilities":["booking","order","dance"],"tools":[4]})",
         "appointments / tables · orders · 1 system"},
        {"incoming", R"({"abilities":[],"tools":[]})", "0 systems"},
        {"handoff", R"({"tools":[1,2]})", "2 systems"},
        {"incoming", "{broken", "messages · 0 systems"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cardDetailText(FlowAgent::fromRow(agentRow(1, c.handles, c.access))), c.expected)
            << c.handles << " " << c.access.dump();
}

TEST(FlowShownText, DropsDirectionControlsAndCutsHugeText) {
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    const QString longText = QString(400, QLatin1Char('a'));
    // The emoji takes two UTF-16 units, at 299 and 300. A plain cut at 300 would keep half of it,
    // so the text ends after the 299 letters.
    QString emojiAtCut =
        QString(299, QLatin1Char('b')) + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    const Case cases[] = {
        {"plain", "Sam", "Sam"},
        {"markup stays literal", "<b>Sam</b>", "<b>Sam</b>"},
        {"override and isolates", "a\u202Eb\u2066c\u2069\u200Fd", "abcd"},
        {"persian kept", "سارا", "سارا"},
        {"huge", longText, QString(300, QLatin1Char('a')) + QChar(0x2026)},
        {"no half emoji", emojiAtCut, QString(299, QLatin1Char('b')) + QChar(0x2026)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownText(c.text), c.expected) << c.name;
}

TEST(FlowCallsMax, LenientInteger) {
    struct Case {
        std::optional<QString> text;
        std::optional<int> expected;
    };
    // Blanks around the number are ignored and fractions cut, so 3.9 gives 3. 1e99 does not fit an
    // int and gives nothing rather than a clamped value.
    const Case cases[] = {{std::nullopt, std::nullopt},
                          {"4", 4},
                          {" 7 ", 7},
                          {"3.9", 3},
                          {"", std::nullopt},
                          {"x", std::nullopt},
                          {"1e99", std::nullopt},
                          {"-2", -2}};
    for (const Case& c : cases)
        EXPECT_EQ(lenientInteger(c.text), c.expected) << c.text.value_or("null").toStdString();
}

} // namespace
} // namespace harlune::ui
