/*
 * Checks how an announced call is read from a message's text map, what is derived from its fields
 * for display, and how it is written back. Reading is strict about the type, room and tenant keys
 * and lenient about the rest. The derived values depend on the room name and the kind together, so
 * the tables vary the two separately.
 */
#include "brenvik_app/src/calls/incoming_call.h"

#include <gtest/gtest.h>

namespace {

using brenvik::IncomingCall;

// Builds the map from literal pairs. QMap::insert replaces an existing value, so if a key is
// listed twice the later one wins.
QMap<QString, QString> incomingCallData(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QMap<QString, QString> data;
    for (const auto& [key, value] : pairs)
        data.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return data;
}

TEST(IncomingCall, ReadsAnIncomingCallMessage) {
    struct Case {
        const char* name = "";
        QMap<QString, QString> data{};
        // Left empty, this means the message must be rejected; an empty optional equals only
        // another empty optional, so a call with blank fields would not pass for it.
        std::optional<IncomingCall> expected{};
    };
    // A message needs the type incoming_call plus a room and a tenant, and an empty room counts as
    // missing. Other absent keys become empty strings. Video is on only for the exact text 1, so
    // true reads as false.
    const Case cases[] = {
        {"every key",
         incomingCallData({{"type", "incoming_call"},
                           {"room", "team-1"},
                           {"tenant", "biz_1"},
                           {"caller", "Dina"},
                           {"line", "Kitchen"},
                           {"kind", "customer"},
                           {"video", "1"}}),
         IncomingCall{"team-1", "biz_1", "Dina", "Kitchen", "customer", true}},
        {"only room and business",
         incomingCallData({{"type", "incoming_call"}, {"room", "pstn-1"}, {"tenant", "biz_1"}}),
         IncomingCall{"pstn-1", "biz_1", "", "", "", false}},
        {"video other than 1",
         incomingCallData({{"type", "incoming_call"}, {"room", "r"}, {"tenant", "t"}, {"video", "true"}}),
         IncomingCall{"r", "t", "", "", "", false}},
        {"another type", incomingCallData({{"type", "call_ended"}, {"room", "r"}, {"tenant", "t"}}),
         std::nullopt},
        {"no type", incomingCallData({{"room", "r"}, {"tenant", "t"}}), std::nullopt},
        {"empty room", incomingCallData({{"type", "incoming_call"}, {"room", ""}, {"tenant", "t"}}),
         std::nullopt},
        {"no business", incomingCallData({{"type", "incoming_call"}, {"room", "r"}}), std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(IncomingCall::fromData(item.data), item.expected);
    }
}

TEST(IncomingCall, DerivesItsNameKindAndSubtitle) {
    struct Case {
        const char* name = "";
        IncomingCall call{};
        QString callerName{};
        bool customer = false;
        bool team = false;
        QString lineLabel{};
    };
    // A team call needs both a room starting with team- and a kind of team or customer. So pstn-1
    // with kind team and team-3 with kind phone both count as phone calls. Phone calls put "on "
    // before a line, giving "on Main", while team calls show the line bare, giving "Drivers". With
    // no line the label stays empty, without a stray "on ".
    const Case cases[] = {
        {"a team call shows its line",
         {"team-1", "t", "Dina", "Drivers", "team", false},
         "Dina",
         false,
         true,
         "Drivers"},
        {"a customer's team call", {"team-2", "t", "Ann", "", "customer", false}, "Ann", true, true, ""},
        {"a team kind outside a team room is a phone call",
         {"pstn-1", "t", "", "Main", "team", false},
         "Unknown caller",
         false,
         false,
         "on Main"},
        {"a phone call",
         {"team-3", "t", "", "Main", "phone", false},
         "Unknown caller",
         false,
         false,
         "on Main"},
        {"no line", {"pstn-2", "t", "Bob", "", "phone", false}, "Bob", false, false, ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.call.callerName(), item.callerName);
        EXPECT_EQ(item.call.isCustomerCall(), item.customer);
        EXPECT_EQ(item.call.isTeamCall(), item.team);
        EXPECT_EQ(item.call.lineLabel(), item.lineLabel);
    }
}

TEST(IncomingCall, ItsMapCarriesEveryFieldAsTextAndReadsBack) {
    // The empty caller is deliberate: it must still appear in the map as an empty entry, since the
    // whole map is compared.
    const IncomingCall video{"team-1", "biz", "", "Drivers", "team", true};
    const QMap<QString, QString> map = video.toMap();
    EXPECT_EQ(map, (QMap<QString, QString>{{"room", "team-1"},
                                           {"tenant", "biz"},
                                           {"caller", ""},
                                           {"line", "Drivers"},
                                           {"kind", "team"},
                                           {"video", "1"}}));
    QMap<QString, QString> message = map;
    // toMap writes no type, and fromData returns nothing without one, so the type has to be added
    // before the map can be read back.
    message.insert(QStringLiteral("type"), QStringLiteral("incoming_call"));
    EXPECT_EQ(IncomingCall::fromData(message), video);
    // QMap::value gives an empty string for an absent key, so this holds whether the key is
    // missing or blank; either way it is not 1 and reads back as no video.
    EXPECT_EQ(IncomingCall{}.toMap().value(QStringLiteral("video")), QString());
}

} // namespace
