/*
 * Checks the server's twirp API without placing calls: SIP trunks, dispatch rules, rooms, agent
 * dispatches and the errors for bad requests. Some tests go through LiveKit's SDK, where results
 * have camelCase names, and others post raw JSON to see the snake_case names on the wire. An SDK
 * test sends its steps as one ordered list, and later steps use the results of earlier ones, so
 * adding or moving a step shifts both the "$n" references and the indexes in the checks. State
 * lasts for one test, since each starts its own server.
 */
#include "tools/standins/livekit/tests/media_server_fixture.h"

namespace {

using standin::testing::MediaServerTest;

// The args value is the SDK method's argument list, so a method without arguments gets
// Json::array(). A string such as "$0.sipTrunkId" among them refers to a field in the result of
// step 0.
Json step(const char* client, const char* method, Json args) {
    return Json{{"client", client}, {"method", method}, {"args", std::move(args)}};
}

// A token step has no client or method. Its result is the signed token as a string.
Json tokenStep(Json grants) {
    return Json{{"token", std::move(grants)}};
}

// Throws if the value isn't a string, so use it on fields that a successful result is known to
// hold.
QString text(const Json& value) {
    return platform::toQString(value.get<std::string>());
}

class TwirpTest : public MediaServerTest {
protected:
    // A token LiveKit's SDK signs with the server's secret and these grants.
    QString token(const Json& grants) {
        // Every call starts the Node script again, so tests fetch a token once and reuse it.
        const std::vector<Json> made = sdk(Json::array({tokenStep(grants)}));
        // Without a result the token is empty, and post() then sends no Authorization header, so
        // later calls fail as unauthenticated.
        return made.empty() ? QString() : text(made[0]["result"]);
    }
    // This grant covers managing trunks and dispatch rules. It doesn't cover dialling or room
    // administration, as the refusal cases here and in the dial tests show.
    QString sipAdmin() { return token({{"sip", {{"admin", true}}}}); }
};

TEST_F(TwirpTest, SdkCreatesListsAndDeletesTrunksAndDispatchRules) {
    // The inbound trunk is step 0 and the rule below is step 2. The "$0" and "$2" references in
    // the later steps count on these places.
    const Json inbound = step("sip", "createSipInboundTrunk",
                              {"My number +441234567890",
                               {"+441234567890"},
                               {{"allowedAddresses", {"127.0.0.1/32"}},
                                {"authUsername", "sipgw"},
                                {"authPassword", "pw"},
                                {"headersToAttributes", {{"X-HL-Line", "hl.line"}}}}});
    const Json outbound = step("sip", "createSipOutboundTrunk",
                               {"My number +441234567890",
                                "127.0.0.1:5092",
                                {"+441234567890"},
                                {{"transport", 2},
                                 {"authUsername", "livekit"},
                                 {"authPassword", "pw2"},
                                 {"headers", {{"X-HL-Line", "line12"}}}}});
    const Json rule = step("sip", "createSipDispatchRule",
                           {{{"type", "individual"}, {"roomPrefix", "pstn-in-12-"}},
                            {{"trunkIds", {"$0.sipTrunkId"}}, {"name", "Answer my number +441234567890"}}});
    // The lists are read once while everything exists and again after the deletions. The trunk
    // goes before the rule that names it, so deleting the rule must still work once its trunk is
    // gone.
    const std::vector<Json> results = sdk(Json::array(
        {inbound, outbound, rule, step("sip", "listSipInboundTrunk", Json::array()),
         step("sip", "listSipOutboundTrunk", Json::array()),
         step("sip", "listSipDispatchRule", Json::array()), step("sip", "deleteSipTrunk", {"$0.sipTrunkId"}),
         step("sip", "deleteSipDispatchRule", {"$2.sipDispatchRuleId"}),
         step("sip", "listSipInboundTrunk", Json::array()), step("sip", "listSipDispatchRule", Json::array()),
         step("sip", "deleteSipTrunk", {"$0.sipTrunkId"})}));
    ASSERT_EQ(results.size(), 11u);
    // Stops one short of the end because the last step, the second delete of the same trunk, is
    // meant to fail. Written as i + 1 < size, the bound can't wrap around if the vector is empty.
    for (size_t i = 0; i + 1 < results.size(); ++i)
        ASSERT_EQ(results[i]["ok"], true) << i << ": " << results[i].dump();
    const Json in = results[0]["result"];
    EXPECT_TRUE(text(in["sipTrunkId"]).startsWith("ST_"));
    // Doubled braces with a pair inside build an object, here {"X-HL-Line": "hl.line"}. The single
    // braces on the next line build a list with one string.
    EXPECT_EQ(in["headersToAttributes"], Json({{"X-HL-Line", "hl.line"}}));
    EXPECT_EQ(in["allowedAddresses"], Json({"127.0.0.1/32"}));
    EXPECT_EQ(in["authUsername"], "sipgw");
    const Json out = results[1]["result"];
    // The SDK was given the number 2 and the answer shows the transport's name, so the value is
    // expected back as enum text.
    EXPECT_EQ(out["transport"], "SIP_TRANSPORT_TCP");
    EXPECT_EQ(out["address"], "127.0.0.1:5092");
    EXPECT_EQ(out["headers"], Json({{"X-HL-Line", "line12"}}));
    const Json ruleInfo = results[2]["result"];
    EXPECT_TRUE(text(ruleInfo["sipDispatchRuleId"]).startsWith("SDR_"));
    EXPECT_EQ(ruleInfo["rule"]["dispatchRuleIndividual"]["roomPrefix"], "pstn-in-12-");
    EXPECT_EQ(ruleInfo["trunkIds"], Json({in["sipTrunkId"]}));
    // Compares whole objects, so a list must return just what the create call returned, with no
    // field added, dropped or changed.
    EXPECT_EQ(results[3]["result"], Json::array({in}));
    EXPECT_EQ(results[4]["result"], Json::array({out}));
    EXPECT_EQ(results[5]["result"], Json::array({ruleInfo}));
    // Deleting answers with the trunk that was removed.
    EXPECT_EQ(results[6]["result"]["sipTrunkId"], in["sipTrunkId"]);
    // Index 8 is the inbound list after the deletion. Index 7, the deletion of the rule, is
    // covered by the loop above and by the empty rule list at index 9.
    EXPECT_EQ(results[8]["result"], Json::array());
    EXPECT_EQ(results[9]["result"], Json::array());
    // Deleting it a second time: twirp's not_found.
    EXPECT_EQ(results[10]["ok"], false);
    EXPECT_EQ(results[10]["status"], 404);
    EXPECT_EQ(results[10]["code"], "not_found");
}

TEST_F(TwirpTest, SdkSeesConflictingInboundTrunksAndWrongSecrets) {
    const Json trunk =
        step("sip", "createSipInboundTrunk",
             {"Twilio +15550001111", {"+15550001111"}, {{"allowedAddresses", {"127.0.0.1/32"}}}});
    // The same step twice: the first creates the trunk and the second meets it, with the same
    // number and the same address.
    const std::vector<Json> results = sdk(Json::array({trunk, trunk}));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["ok"], true);
    EXPECT_EQ(results[1]["ok"], false);
    EXPECT_EQ(results[1]["status"], 400);
    EXPECT_EQ(results[1]["code"], "invalid_argument");
    EXPECT_TRUE(text(results[1]["message"]).contains("Conflicting inbound")) << results[1].dump();

    // The trunk from the first run still exists, so a request that got past the signature check
    // would be answered 400 for the conflict. Getting 401 shows that the token is checked first.
    const std::vector<Json> refused = sdk(Json::array({trunk}), "another-secret");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0]["status"], 401);
    EXPECT_EQ(refused[0]["code"], "unauthenticated");
}

TEST_F(TwirpTest, InboundTrunksConflictOnlyWhenNumbersAndAddressesMeet) {
    const QString admin = sipAdmin();
    // An empty list of numbers stands for any number and an empty list of addresses for any
    // address. The cases below rely on both.
    auto create = [&](Json numbers, Json addresses) {
        return post("livekit.SIP/CreateSIPInboundTrunk",
                    QByteArray::fromStdString(
                        Json{{"trunk", {{"numbers", numbers}, {"allowed_addresses", addresses}}}}.dump()),
                    admin);
    };
    // These two trunks stay for the whole test, and every case is measured against both: one
    // number from one address, and any number from one device.
    ASSERT_EQ(create({"+441111"}, {"127.0.0.1/32"}).first, 200);
    ASSERT_EQ(create(Json::array(), {"192.168.1.40/32"}).first, 200);
    struct Case {
        const char* name;
        Json numbers;
        Json addresses;
        bool conflicts;
    };
    const Case cases[] = {
        {"same number, same address", {"+441111"}, {"127.0.0.1/32"}, true},
        {"same number, a wider net holding the address", {"+449999", "+441111"}, {"127.0.0.0/8"}, true},
        {"same number, any address", {"+441111"}, Json::array(), true},
        {"same number, another address", {"+441111"}, {"10.0.0.1/32"}, false},
        {"another number, same address", {"+442222"}, {"127.0.0.1/32"}, false},
        {"any number from the same device", Json::array(), {"192.168.1.40"}, true},
        {"any number from another device", Json::array(), {"192.168.1.41/32"}, false},
    };
    for (const Case& c : cases) {
        const auto [status, body] = create(c.numbers, c.addresses);
        if (c.conflicts) {
            // A refused trunk must not be stored, so there is nothing to delete in this branch.
            EXPECT_EQ(status, 400) << c.name;
            EXPECT_EQ(body["code"], "invalid_argument") << c.name;
            EXPECT_TRUE(text(body["msg"]).contains("Conflicting inbound")) << c.name << body.dump();
        } else {
            EXPECT_EQ(status, 200) << c.name << body.dump();
            // Gone again, so the next cases meet only the first two trunks.
            post("livekit.SIP/DeleteSIPTrunk",
                 QByteArray::fromStdString(Json{{"sip_trunk_id", body["sip_trunk_id"]}}.dump()), admin);
        }
    }
}

TEST_F(TwirpTest, ReadsBothSpellingsAndAnswersInProtoNames) {
    const QString admin = sipAdmin();
    // The phone service's own body for a landline, field for field.
    const auto [status, body] =
        post("livekit.SIP/CreateSIPOutboundTrunk",
             R"({"trunk":{"name":"Landline +441234","address":"192.168.1.40:5060","numbers":["+441234"],)"
             R"("auth_password":"secret","transport":"SIP_TRANSPORT_UDP"}})",
             admin);
    ASSERT_EQ(status, 200) << body.dump();
    EXPECT_TRUE(text(body["sip_trunk_id"]).startsWith("ST_"));
    EXPECT_EQ(body["address"], "192.168.1.40:5060");
    EXPECT_EQ(body["auth_password"], "secret");
    // Proto names have to replace the camelCase ones, not stand beside them.
    EXPECT_FALSE(body.contains("sipTrunkId"));

    // The same kind of request in camelCase. The answer must still come back in snake_case,
    // whichever spelling was sent.
    const auto [camelStatus, camel] = post(
        "livekit.SIP/CreateSIPInboundTrunk",
        R"({"trunk":{"name":"x","numbers":["+1"],"allowedAddresses":["127.0.0.1/32"],"authUsername":"u",)"
        R"("headersToAttributes":{"X-HL-Line":"hl.line"}}})",
        admin);
    ASSERT_EQ(camelStatus, 200) << camel.dump();
    EXPECT_EQ(camel["allowed_addresses"], Json({"127.0.0.1/32"}));
    EXPECT_EQ(camel["auth_username"], "u");
    EXPECT_EQ(camel["headers_to_attributes"], Json({{"X-HL-Line", "hl.line"}}));

    // The body is put together by hand because the trunk's id is known only at run time. It goes
    // between the quotes that end the first piece and begin the last.
    const auto [ruleStatus, rule] =
        post("livekit.SIP/CreateSIPDispatchRule",
             QByteArray(R"({"rule":{"dispatchRuleIndividual":{"roomPrefix":"pstn-in-3-"}},"trunkIds":[")") +
                 text(camel["sip_trunk_id"]).toUtf8() + R"("],"name":"Answer +1"})",
             admin);
    ASSERT_EQ(ruleStatus, 200) << rule.dump();
    // An exact comparison: the rule must hold the room prefix and nothing else, so an extra field
    // with a default value would fail here.
    EXPECT_EQ(rule["rule"], Json({{"dispatch_rule_individual", {{"room_prefix", "pstn-in-3-"}}}}));
    EXPECT_EQ(rule["trunk_ids"], Json({camel["sip_trunk_id"]}));
}

TEST_F(TwirpTest, SdkDispatchesAnAgentListsRoomsByNameAndDeletesARoom) {
    // The dispatch comes first because it is what creates the room. listRooms takes one argument
    // that is itself a list of names, hence the inner array. Asking for "nope" while talk-1 exists
    // tells a real filter from a list that is simply empty.
    const std::vector<Json> results = sdk(Json::array(
        {step("dispatch", "createDispatch", {"talk-1", "", {{"metadata", R"({"mode":"talk"})"}}}),
         step("room", "listRooms", {Json::array({"talk-1"})}),
         step("room", "listRooms", {Json::array({"nope"})}), step("dispatch", "listDispatch", {"talk-1"}),
         step("room", "deleteRoom", {"talk-1"}), step("room", "listRooms", {Json::array({"talk-1"})}),
         step("room", "deleteRoom", {"talk-1"})}));
    ASSERT_EQ(results.size(), 7u);
    // The last step deletes a room that is already gone and is meant to fail, so it is left out
    // here and checked at the end.
    for (size_t i = 0; i + 1 < results.size(); ++i)
        ASSERT_EQ(results[i]["ok"], true) << i << ": " << results[i].dump();
    EXPECT_EQ(results[0]["result"]["room"], "talk-1");
    EXPECT_TRUE(text(results[0]["result"]["id"]).startsWith("AD_"));
    // The dispatch made the room; asking by name sees only that room.
    ASSERT_EQ(results[1]["result"].size(), 1u) << results[1].dump();
    EXPECT_EQ(results[1]["result"][0]["name"], "talk-1");
    EXPECT_EQ(results[2]["result"], Json::array());
    ASSERT_EQ(results[3]["result"].size(), 1u) << results[3].dump();
    // The metadata is a string that happens to contain JSON. It must come back character for
    // character, not as a parsed object.
    EXPECT_EQ(results[3]["result"][0]["metadata"], R"({"mode":"talk"})");
    EXPECT_EQ(results[5]["result"], Json::array());
    // A room deleted already: twirp's not_found.
    EXPECT_EQ(results[6]["ok"], false);
    EXPECT_EQ(results[6]["status"], 404);
    EXPECT_EQ(results[6]["code"], "not_found");
}

TEST_F(TwirpTest, RefusalsAreTwirpErrors) {
    const QString admin = sipAdmin();
    // May place calls but not manage trunks, so creating a trunk with it must end in 403.
    const QString caller = token({{"sip", {{"call", true}}}});
    // Administers room "a" and no other. The cases use it on "b" to see the room name in the token
    // enforced.
    const QString roomA = token({{"video", {{"roomAdmin", true}, {"room", "a"}}}});
    struct Case {
        const char* name;
        const char* method;
        // Kept as raw bytes so that a case can send text that isn't JSON, such as "{trunk".
        QByteArray body;
        QString token;
        int status;
        const char* code;
    };
    // A token has three parts joined by dots, and the second row keeps the first two and replaces
    // the signature, so only the signature check can catch it. Neither room exists, yet asking for
    // "b" with the token for "a" gives 403, not 404: the grant is checked before the room is
    // looked up. An unknown method and an unknown rule share status 404, and only the code,
    // bad_route or not_found, tells them apart.
    const Case cases[] = {
        {"no token", "livekit.SIP/ListSIPInboundTrunk", "{}", QString(), 401, "unauthenticated"},
        {"token not signed by the key", "livekit.SIP/ListSIPInboundTrunk", "{}",
         admin.left(admin.lastIndexOf('.')) + ".AAAA", 401, "unauthenticated"},
        {"call grant only", "livekit.SIP/CreateSIPInboundTrunk", R"({"trunk":{}})", caller, 403,
         "permission_denied"},
        {"room admin of another room", "livekit.RoomService/ListParticipants", R"({"room":"b"})", roomA, 403,
         "permission_denied"},
        {"sip admin is no room admin", "livekit.RoomService/ListParticipants", R"({"room":"a"})", admin, 403,
         "permission_denied"},
        {"room with no one in it", "livekit.RoomService/ListParticipants", R"({"room":"a"})", roomA, 404,
         "not_found"},
        {"unknown method", "livekit.SIP/MakeCoffee", "{}", admin, 404, "bad_route"},
        {"not JSON", "livekit.SIP/CreateSIPInboundTrunk", "{trunk", admin, 400, "malformed"},
        {"JSON but not an object", "livekit.SIP/CreateSIPInboundTrunk", "[1]", admin, 400, "malformed"},
        {"no trunk", "livekit.SIP/CreateSIPInboundTrunk", "{}", admin, 400, "invalid_argument"},
        {"numbers not a list", "livekit.SIP/CreateSIPInboundTrunk", R"({"trunk":{"numbers":"+1"}})", admin,
         400, "invalid_argument"},
        {"allowed address not an address", "livekit.SIP/CreateSIPInboundTrunk",
         R"({"trunk":{"allowed_addresses":["gateway.local"]}})", admin, 400, "invalid_argument"},
        {"outbound trunk without address", "livekit.SIP/CreateSIPOutboundTrunk",
         R"({"trunk":{"numbers":["+1"]}})", admin, 400, "invalid_argument"},
        {"unknown transport", "livekit.SIP/CreateSIPOutboundTrunk",
         R"({"trunk":{"address":"h","numbers":["+1"],"transport":"SIP_TRANSPORT_PIGEON"}})", admin, 400,
         "invalid_argument"},
        {"dispatch rule without a rule", "livekit.SIP/CreateSIPDispatchRule", R"({"trunk_ids":[]})", admin,
         400, "invalid_argument"},
        {"unknown dispatch rule", "livekit.SIP/DeleteSIPDispatchRule", R"({"sip_dispatch_rule_id":"SDR_x"})",
         admin, 404, "not_found"},
        {"room admin cannot delete rooms", "livekit.RoomService/DeleteRoom", R"({"room":"a"})", roomA, 403,
         "permission_denied"},
        {"dispatch into another room", "livekit.AgentDispatchService/CreateDispatch", R"({"room":"b"})",
         roomA, 403, "permission_denied"},
        {"room names not a list", "livekit.RoomService/ListRooms", R"({"names":"a"})",
         token({{"video", {{"roomList", true}}}}), 400, "invalid_argument"},
    };
    for (const Case& c : cases) {
        // Nothing is cleaned up between the rows, because each request is meant to be refused and
        // should leave no trunk, rule or room behind.
        const auto [status, body] = post(c.method, c.body, c.token);
        EXPECT_EQ(status, c.status) << c.name << ": " << body.dump();
        // A missing code is read as null, so it fails the comparison and the case is named.
        EXPECT_EQ(body.value("code", Json()), c.code) << c.name;
        // The wording of the message isn't fixed here. It only has to be there and be a string.
        EXPECT_TRUE(body.value("msg", Json()).is_string()) << c.name;
    }
}

} // namespace
