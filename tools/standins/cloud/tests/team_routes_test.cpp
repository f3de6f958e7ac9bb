#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::kBakeryNumbers;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kTeamMembers = QStringLiteral("/api/t/biz_bakery/members");
const QString kTeamInvites = QStringLiteral("/api/t/biz_bakery/invites");

class TeamRoutes : public ::testing::Test {
protected:
    // Leaving out body passes std::nullopt, which is no body at all, unlike a JSON null or an
    // empty object.
    Answer as(const char* account, const QByteArray& method, const QString& path,
              const std::optional<Json>& body = std::nullopt) {
        return calls.call(method, path, body, accessTokenOf(cloud, calls, QString::fromLatin1(account)));
    }

    // Asks for the list afresh on each call, so it shows the state after the last change. An id
    // that isn't listed gives a null Json, which the tests use to see whether a member is gone.
    Json memberOf(const char* id) {
        const Answer list = as("acct_owner", "GET", kTeamMembers);
        // EXPECT rather than ASSERT, because ASSERT returns from the function without a value and
        // so doesn't compile in one that returns Json.
        EXPECT_EQ(list.status, 200) << list.body.constData();
        for (const Json& member : list.json["members"]) {
            if (member["id"] == id)
                return member;
        }
        return Json();
    }

    // Looks a number up by its runtime_line_id, not by the phone number. An entry whose
    // runtime_line_id is null equals no text and is passed over, so it can't be reached through
    // this helper.
    Json lineOf(const char* line) {
        const Answer list = as("acct_owner", "GET", kBakeryNumbers);
        for (const Json& number : list.json["numbers"]) {
            if (number["runtime_line_id"] == line)
                return number;
        }
        return Json();
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(TeamRoutes, TheTeamItsInvitationsAndNumbersAsTheFixtureHasThem) {
    const Answer list = as("acct_viewer", "GET", kTeamMembers);
    ASSERT_EQ(list.status, 200) << list.body.constData();
    std::vector<std::string> ids;
    for (const Json& member : list.json["members"])
        ids.push_back(member["id"].get<std::string>());
    EXPECT_EQ(ids, (std::vector<std::string>{"acct_owner", "acct_admin", "acct_section", "acct_baker",
                                             "acct_courier", "acct_viewer"}));
    // The whole object is compared, so an added or missing key fails as well. With permissions
    // null, customPermissions is false; the courier below has a list of its own and gets true.
    EXPECT_EQ(memberOf("acct_baker"), (Json{{"id", "acct_baker"},
                                            {"email", "bea.baker@example.test"},
                                            {"name", "Bea Baker"},
                                            {"role", "member"},
                                            {"ring", false},
                                            {"section", nullptr},
                                            {"permissions", nullptr},
                                            {"customPermissions", false}}));
    const Json courier = memberOf("acct_courier");
    EXPECT_EQ(courier["permissions"], Json::array({"website_orders"}));
    EXPECT_EQ(courier["customPermissions"], true);
    EXPECT_EQ(courier["section"], "driver");

    const Answer open = as("acct_admin", "GET", kTeamInvites);
    ASSERT_EQ(open.status, 200) << open.body.constData();
    std::vector<std::string> seen;
    for (const Json& entry : open.json["invites"])
        seen.push_back(entry["email"].get<std::string>() + " " + entry["status"].get<std::string>());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "new.starter@example.test waiting", "ivy.invited@example.test waiting",
                        "dora.declined@example.test declined", "eli.expired@example.test expired"}));

    const Answer lines = as("acct_owner", "GET", kBakeryNumbers);
    ASSERT_EQ(lines.status, 200) << lines.body.constData();
    ASSERT_EQ(lines.json["numbers"].size(), 3u);
    EXPECT_EQ(lines.json["numbers"][0]["number"], "+442079460123");
    EXPECT_EQ(lines.json["numbers"][0]["ring_to"], nullptr);
    EXPECT_EQ(lines.json["numbers"][1]["ring_to"],
              (Json{{"roles", Json::array({"admin"})}, {"users", Json::array({"acct_section"})}}));
    EXPECT_EQ(lines.json["numbers"][2]["runtime_line_id"], nullptr);
}

TEST_F(TeamRoutes, TheStandinRefusesWhatTheRoleOrPermissionsDoNotAllow) {
    struct Case {
        const char* account;
        QByteArray method;
        QString path;
        std::optional<Json> body;
        int status;
        const char* code;
    };
    // The same change can fail in different ways depending on who asks: lowering the role of
    // acct_owner is 403 forbidden for acct_admin, but 409 last_owner for the owner, who is stopped
    // by being the sole one.
    const Case cases[] = {
        // Not a member at all.
        {"acct_fresh", "GET", kTeamMembers, std::nullopt, 403, "forbidden"},
        // A viewer reads the team but neither its invitations nor its numbers, and changes nothing.
        {"acct_viewer", "GET", kTeamInvites, std::nullopt, 403, "forbidden"},
        {"acct_viewer", "GET", kBakeryNumbers, std::nullopt, 403, "forbidden"},
        {"acct_viewer", "POST", kTeamInvites, Json{{"email", "x@example.test"}, {"role", "member"}}, 403,
         "forbidden"},
        // A member whose own list lacks "team".
        {"acct_section", "PATCH", kTeamMembers + "/acct_baker", Json{{"ring", true}}, 403, "forbidden"},
        {"acct_section", "DELETE", kTeamMembers + "/acct_baker", std::nullopt, 403, "forbidden"},
        {"acct_section", "DELETE", kTeamInvites + "/1", std::nullopt, 403, "forbidden"},
        {"acct_section", "PUT", QStringLiteral("/api/t/biz_bakery/phone/lines/line_main/answer"),
         Json{{"mode", "ai"}}, 403, "forbidden"},
        // An admin holds "team" but gives no owner-only key, touches no owner or admin, removes no admin.
        {"acct_admin", "PATCH", kTeamMembers + "/acct_baker",
         Json{{"permissions", Json::array({"calls_answer", "takings"})}}, 403, "forbidden"},
        {"acct_admin", "PATCH", kTeamMembers + "/acct_baker", Json{{"role", "owner"}}, 403, "forbidden"},
        {"acct_admin", "PATCH", kTeamMembers + "/acct_owner", Json{{"role", "member"}}, 403, "forbidden"},
        {"acct_admin", "PATCH", kTeamMembers + "/acct_admin", Json{{"permissions", Json::array({"team"})}},
         403, "forbidden"},
        {"acct_admin", "DELETE", kTeamMembers + "/acct_admin", std::nullopt, 403, "forbidden"},
        {"acct_admin", "DELETE", kTeamMembers + "/acct_owner", std::nullopt, 403, "forbidden"},
        // Nobody leaves the business without an owner.
        {"acct_owner", "DELETE", kTeamMembers + "/acct_owner", std::nullopt, 409, "last_owner"},
        {"acct_owner", "PATCH", kTeamMembers + "/acct_owner", Json{{"role", "admin"}}, 409, "last_owner"},
        // Bad input.
        {"acct_owner", "PATCH", kTeamMembers + "/acct_baker",
         Json{{"permissions", Json::array({"everything"})}}, 400, "invalid_request"},
        {"acct_owner", "PATCH", kTeamMembers + "/acct_baker", Json{{"role", "boss"}}, 400, "invalid_request"},
        {"acct_owner", "POST", kTeamInvites, Json{{"email", "no-at-sign"}, {"role", "member"}}, 400,
         "invalid_email"},
        {"acct_owner", "POST", kTeamInvites, Json{{"email", "olivia.owen@example.test"}, {"role", "member"}},
         409, "already_member"},
        {"acct_owner", "PUT", QStringLiteral("/api/t/biz_bakery/phone/lines/line_main/answer"),
         Json{{"mode", "shout"}}, 400, "invalid_request"},
        // An id with a "/" is one encoded segment: no such member, not another route.
        {"acct_owner", "PATCH", kTeamMembers + "/acct%2Fbaker", Json{{"ring", true}}, 404, "not_found"},
        {"acct_owner", "PUT", QStringLiteral("/api/t/biz_bakery/phone/lines/line%2Fmain/answer"),
         Json{{"mode", "ai"}}, 404, "not_found"},
    };
    for (const Case& c : cases) {
        // The cases share the same checks, so the trace puts account, method and path into a
        // failure message, for example "acct_viewer GET /api/t/biz_bakery/invites".
        SCOPED_TRACE(std::string(c.account) + " " + c.method.toStdString() + " " + c.path.toStdString());
        const Answer answer = as(c.account, c.method, c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code));
    }
    // Nothing of that changed the team.
    EXPECT_EQ(memberOf("acct_baker")["permissions"], nullptr);
    EXPECT_EQ(memberOf("acct_owner")["role"], "owner");
    // acct_admin tried to remove itself above; a null here would mean that the entry is gone.
    EXPECT_FALSE(memberOf("acct_admin").is_null());
}

TEST_F(TeamRoutes, ChangesOfAMemberAreKeptAndAnEmptyListDiffersFromNone) {
    // An admin may give what is not owner-only, and take an owner-only key away.
    ASSERT_EQ(as("acct_admin", "PATCH", kTeamMembers + "/acct_baker",
                 Json{{"permissions", Json::array({"contacts"})}})
                  .status,
              200);
    EXPECT_EQ(memberOf("acct_baker")["permissions"], Json::array({"contacts"}));
    // customPermissions is not sent: it turns true once the member has a list, and back to false
    // when permissions is set to null below.
    EXPECT_EQ(memberOf("acct_baker")["customPermissions"], true);
    ASSERT_EQ(
        as("acct_owner", "PATCH", kTeamMembers + "/acct_baker", Json{{"permissions", Json::array()}}).status,
        200);
    // An empty list must come back as [] and not as null: [] is a member's own list with nothing
    // in it, null is no list of their own.
    EXPECT_EQ(memberOf("acct_baker")["permissions"], Json::array());
    ASSERT_EQ(as("acct_owner", "PATCH", kTeamMembers + "/acct_baker", Json{{"permissions", nullptr}}).status,
              200);
    EXPECT_EQ(memberOf("acct_baker")["permissions"], nullptr);
    EXPECT_EQ(memberOf("acct_baker")["customPermissions"], false);

    ASSERT_EQ(as("acct_admin", "PATCH", kTeamMembers + "/acct_baker", Json{{"ring", true}}).status, 200);
    ASSERT_EQ(as("acct_admin", "PATCH", kTeamMembers + "/acct_baker", Json{{"section", "counter"}}).status,
              200);
    // Both are read after the second PATCH, so this also shows that sending section alone leaves
    // ring as it was.
    EXPECT_EQ(memberOf("acct_baker")["ring"], true);
    EXPECT_EQ(memberOf("acct_baker")["section"], "counter");
    // An empty section text clears the section, and the list then shows null rather than an empty
    // text.
    ASSERT_EQ(as("acct_admin", "PATCH", kTeamMembers + "/acct_baker", Json{{"section", ""}}).status, 200);
    EXPECT_EQ(memberOf("acct_baker")["section"], nullptr);
    ASSERT_EQ(as("acct_owner", "PATCH", kTeamMembers + "/acct_viewer", Json{{"role", "admin"}}).status, 200);
    EXPECT_EQ(memberOf("acct_viewer")["role"], "admin");

    ASSERT_EQ(as("acct_admin", "DELETE", kTeamMembers + "/acct_baker").status, 200);
    EXPECT_TRUE(memberOf("acct_baker").is_null());
    // With a second owner the first may step down.
    ASSERT_EQ(as("acct_owner", "PATCH", kTeamMembers + "/acct_admin", Json{{"role", "owner"}}).status, 200);
    // The same request got 409 last_owner in the refusal test. The promotion just before makes two
    // owners, so one remains after this step and it passes.
    EXPECT_EQ(as("acct_owner", "PATCH", kTeamMembers + "/acct_owner", Json{{"role", "admin"}}).status, 200);
}

TEST_F(TeamRoutes, InvitationsAreSentSentAgainAndCancelled) {
    // The address is sent with blanks around it and with capital letters; it must be listed
    // trimmed and in lower case.
    ASSERT_EQ(as("acct_admin", "POST", kTeamInvites,
                 Json{{"email", " New.Cook@Example.test "}, {"role", "member"}, {"section", "kitchen"}})
                  .status,
              200);
    Answer list = as("acct_admin", "GET", kTeamInvites);
    // A new invitation is expected at the end of the list. This is a copy, because list is
    // assigned again below while the id is still needed for the cancelling.
    const Json added = list.json["invites"].back();
    EXPECT_EQ(added["email"], "new.cook@example.test");
    EXPECT_EQ(added["section"], "kitchen");
    EXPECT_EQ(added["status"], "waiting");
    EXPECT_TRUE(added["expires_at"].is_string());

    // Sending the expired one again renews it in place.
    const size_t before = list.json["invites"].size();
    ASSERT_EQ(as("acct_owner", "POST", kTeamInvites,
                 Json{{"email", "eli.expired@example.test"}, {"role", "viewer"}})
                  .status,
              200);
    list = as("acct_owner", "GET", kTeamInvites);
    // The fixture's four invitations and the new one make five; after sending the expired one
    // again there must still be five, not six.
    EXPECT_EQ(list.json["invites"].size(), before);
    for (const Json& entry : list.json["invites"]) {
        if (entry["email"] == "eli.expired@example.test") {
            EXPECT_EQ(entry["status"], "waiting");
        }
    }

    const std::string id = added["id"].get<std::string>();
    ASSERT_EQ(as("acct_owner", "DELETE", kTeamInvites + "/" + QString::fromStdString(id)).status, 200);
    EXPECT_EQ(as("acct_owner", "DELETE", kTeamInvites + "/" + QString::fromStdString(id)).code(),
              QLatin1String("not_found"));
    // Another business's invitation is not this one's to cancel.
    EXPECT_EQ(as("acct_owner", "DELETE", kTeamInvites + "/2").status, 404);
}

// The request body says ringTo while the list of numbers says ring_to. Leaving ringTo out keeps
// the stored value, null clears it and an object replaces it.
TEST_F(TeamRoutes, WhomALineRingsIsKeptUnlessTheBodyNamesIt) {
    const QString answer = QStringLiteral("/api/t/biz_bakery/phone/lines/line_delivery/answer");
    const Json ringTo = lineOf("line_delivery")["ring_to"];
    ASSERT_EQ(as("acct_admin", "PUT", answer, Json{{"mode", "ring"}}).status, 200);
    EXPECT_EQ(lineOf("line_delivery")["answer_mode"], "ring");
    EXPECT_EQ(lineOf("line_delivery")["ring_to"], ringTo);
    const Json some{{"roles", Json::array({"member"})}, {"users", Json::array({"acct_owner"})}};
    ASSERT_EQ(as("acct_admin", "PUT", answer, Json{{"mode", "ai"}, {"ringTo", some}}).status, 200);
    EXPECT_EQ(lineOf("line_delivery")["ring_to"], some);
    ASSERT_EQ(as("acct_admin", "PUT", answer, Json{{"mode", "ai"}, {"ringTo", nullptr}}).status, 200);
    EXPECT_EQ(lineOf("line_delivery")["ring_to"], nullptr);
    // Here roles is a text instead of an array and users is missing; such a ringTo is refused.
    EXPECT_EQ(
        as("acct_admin", "PUT", answer, Json{{"mode", "ai"}, {"ringTo", Json{{"roles", "admin"}}}}).status,
        400);
}

} // namespace
