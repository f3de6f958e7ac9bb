#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using cloud_standin::testing::tryUpgrade;
using platform::testing::CloudStandin;

class CloudStandinMeTest : public ::testing::Test {
protected:
    // Uses EXPECT because GoogleTest's fatal ASSERT macros return without a value and so cannot
    // stand in a function returning a QString. After a failed sign-in the failure is recorded and
    // the test carries on with whatever token text the answer had.
    QString accessOf(const QString& account) {
        const Answer answer = cloud_standin::testing::signInByLink(cloud, calls, account, extra(account));
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.text("accessToken");
    }
    // The two-step account cannot finish signing in by link alone, so its code is sent along;
    // other accounts add nothing to the request.
    static Json extra(const QString& account) {
        return account == QLatin1String("acct_twostep") ? Json{{"totp", "246810"}} : Json::object();
    }
    // Makes a new ticket on each call. Callers rely on that, because a ticket is used up by the
    // first upgrade that it opens.
    QString ticketOf(const QString& accessToken) {
        const Answer answer =
            calls.post(QStringLiteral("/api/auth/stream-ticket"), Json::object(), accessToken);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.text("ticket");
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinMeTest, MeListsEachPersonsBusinessesRolesAndSections) {
    // The cases differ in role, section and business state. Businesses that are suspended or
    // archived stay in the list with that status and without a plan_name, and the section members
    // appear only for people who are tied to one.
    const struct {
        const char* account;
        Json tenants;
        int invites;
        // Ownership counts whatever the state of the business: acct_twostep is a viewer at the
        // café and owns just the archived kitchen, yet true is expected. acct_admin, an admin in
        // one business and a member in another, gets false.
        bool ownsBusiness;
    } cases[] = {
        {"acct_owner",
         Json::array({{{"id", "biz_bakery"},
                       {"slug", "olivias-bakery"},
                       {"name", "Olivia's Bakery"},
                       {"role", "owner"},
                       {"status", "active"},
                       {"plan_name", "Growth"}},
                      {{"id", "biz_cafe"},
                       {"slug", "harbour-cafe"},
                       {"name", "Harbour Cafe"},
                       {"role", "owner"},
                       {"status", "active"},
                       {"plan_name", "Starter"}}}),
         0, true},
        {"acct_admin",
         Json::array({{{"id", "biz_bakery"},
                       {"slug", "olivias-bakery"},
                       {"name", "Olivia's Bakery"},
                       {"role", "admin"},
                       {"status", "active"},
                       {"plan_name", "Growth"}},
                      {{"id", "biz_suspended"},
                       {"slug", "quiet-diner"},
                       {"name", "Quiet Diner"},
                       {"role", "member"},
                       {"status", "suspended"}}}),
         1, false},
        {"acct_section",
         Json::array({{{"id", "biz_bakery"},
                       {"slug", "olivias-bakery"},
                       {"name", "Olivia's Bakery"},
                       {"role", "member"},
                       {"status", "active"},
                       {"plan_name", "Growth"},
                       {"section", "kitchen"},
                       {"sections", {"kitchen"}},
                       {"sectionOnly", true},
                       {"permissions", {"calls_answer", "website_orders"}}}}),
         0, false},
        {"acct_driver",
         Json::array({{{"id", "biz_cafe"},
                       {"slug", "harbour-cafe"},
                       {"name", "Harbour Cafe"},
                       {"role", "member"},
                       {"status", "active"},
                       {"plan_name", "Starter"},
                       {"section", "driver"},
                       {"sections", {"driver"}}}}),
         0, false},
        {"acct_twostep",
         Json::array({{{"id", "biz_cafe"},
                       {"slug", "harbour-cafe"},
                       {"name", "Harbour Cafe"},
                       {"role", "viewer"},
                       {"status", "active"},
                       {"plan_name", "Starter"}},
                      {{"id", "biz_archived"},
                       {"slug", "old-kitchen"},
                       {"name", "Old Kitchen"},
                       {"role", "owner"},
                       {"status", "archived"}}}),
         0, true},
    };
    for (const auto& c : cases) {
        const Answer me = calls.me(accessOf(QLatin1String(c.account)));
        ASSERT_EQ(me.status, 200) << c.account << ": " << me.body.constData();
        EXPECT_EQ(me.json["user"].value("id", std::string()), c.account);
        // Compares the full list, so the order of the businesses counts and an extra member fails
        // as surely as a missing one. The order of keys inside a business does not matter.
        EXPECT_EQ(me.json["tenants"], c.tenants) << c.account << ": " << me.json["tenants"].dump();
        EXPECT_EQ(me.json.value("invites", -1), c.invites) << c.account;
        // The fallback is the opposite of what is expected, so an absent member fails instead of
        // passing by luck. The -1 for invites does the same, as no case expects it.
        EXPECT_EQ(me.json.value("owns_business", !c.ownsBusiness), c.ownsBusiness) << c.account;
    }
    EXPECT_EQ(calls.me(QStringLiteral("not-a-token")).code(), "unauthorized");
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/me")).code(), "unauthorized");
}

TEST_F(CloudStandinMeTest, StepUpSettingsFollowTheAccountsSecondFactor) {
    const Answer twoStep = calls.call("GET", QStringLiteral("/api/me/stepup"), std::nullopt,
                                      accessOf(QStringLiteral("acct_twostep")));
    ASSERT_EQ(twoStep.status, 200);
    EXPECT_EQ(twoStep.json.value("enabled", false), true);
    EXPECT_TRUE(twoStep.json["areas"].size() >= 1 && twoStep.json["areas"][0].is_string());
    // The array is compared in order, so the methods must be listed as totp, sms, email, and not
    // merely all be there.
    EXPECT_EQ(twoStep.json["usable"], Json::array({"totp", "sms", "email"}));
    EXPECT_EQ(twoStep.json["methods"].value("totp", false), true);
    // The phone shows only its end.
    const std::string phone = twoStep.json["methods"]["sms"].value("phone", std::string());
    EXPECT_TRUE(QString::fromStdString(phone).endsWith(QStringLiteral("0105"))) << phone;
    // The end of the number alone would also match an unmasked one, so a part from further forward
    // must be absent as well.
    EXPECT_EQ(phone.find("7700"), std::string::npos) << phone;

    const Answer plain = calls.call("GET", QStringLiteral("/api/me/stepup"), std::nullopt,
                                    accessOf(QStringLiteral("acct_admin")));
    ASSERT_EQ(plain.status, 200);
    // The fallbacks here again differ from the expected values (true against false, 0 against 10),
    // so a member left out of the answer is caught.
    EXPECT_EQ(plain.json.value("enabled", true), false);
    EXPECT_EQ(plain.json["areas"], Json::array());
    EXPECT_EQ(plain.json["usable"], Json::array({"email"}));
    EXPECT_EQ(plain.json.value("smsAvailable", true), false);
    EXPECT_EQ(plain.json.value("minutes", 0), 10);
}

TEST_F(CloudStandinMeTest, AStreamTicketOpensTheLinkOnceWithinItsMinute) {
    const QString access = accessOf(QStringLiteral("acct_owner"));
    const Answer answer = calls.post(QStringLiteral("/api/auth/stream-ticket"), Json::object(), access);
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json.value("expiresIn", 0), 60);
    const QString ticket = answer.text("ticket");
    EXPECT_EQ(ticket.size(), 43);
    EXPECT_EQ(calls.post(QStringLiteral("/api/auth/stream-ticket"), Json::object()).code(), "unauthorized");

    const QString path = QStringLiteral("/api/t/biz_bakery/rpc/ws?ticket=");
    EXPECT_EQ(tryUpgrade(cloud.port(), path + ticket).status, 101);
    // The same ticket a second time. No time has been added to the clock, so the refusal comes
    // from its use and is reported as unauthorized, not as expired.
    const cloud_standin::testing::UpgradeAnswer second = tryUpgrade(cloud.port(), path + ticket);
    EXPECT_EQ(second.status, 401);
    EXPECT_EQ(platform::parseJson(second.body).value_or(Json())["error"].value("code", std::string()),
              "unauthorized");

    // This ticket is issued before the clock moves and is left unused, so that age is the one
    // thing wrong with it later.
    const QString late = ticketOf(access);
    cloud.advanceClock(59);
    // Opens with a ticket issued at second 59, not with the late one, which an upgrade would use
    // up. It also shows that the access token outlives the tickets made from it.
    EXPECT_EQ(tryUpgrade(cloud.port(), path + ticketOf(access)).status, 101);
    // 59 + 1 brings the late ticket to exactly 60 seconds, its stated lifetime, and it is already
    // refused: the last moment is not included. The code is token_expired, unlike that of a used
    // ticket.
    cloud.advanceClock(1);
    const cloud_standin::testing::UpgradeAnswer expired = tryUpgrade(cloud.port(), path + late);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(platform::parseJson(expired.body).value_or(Json())["error"].value("code", std::string()),
              "token_expired");
}

TEST_F(CloudStandinMeTest, TheLinkAdmitsOnlyMembersOfAnActiveBusiness) {
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    const QString admin = accessOf(QStringLiteral("acct_admin"));
    const QString twoStep = accessOf(QStringLiteral("acct_twostep"));
    // The tickets are all made while this table is built, before the first upgrade, and each
    // stands in one case only, since a second use would be refused. The people are matched to the
    // state under test: acct_admin belongs to the suspended business and acct_twostep owns the
    // archived one, so those 403s come from the business and not from missing membership.
    const struct {
        const char* name;
        QString target;
        // Left empty where the request is to carry no sign-in, or where a ticket in the address
        // has to do the work alone.
        QByteArray authorization;
        int status;
        const char* code;
    } cases[] = {
        {"member by bearer token", "/api/t/biz_cafe/rpc/ws", "Bearer " + owner.toLatin1(), 101, ""},
        {"member by ticket, business by slug",
         "/api/t/harbour-cafe/rpc/ws?ticket=" + ticketOf(owner),
         {},
         101,
         ""},
        {"nothing at all", "/api/t/biz_cafe/rpc/ws", {}, 401, "unauthorized"},
        {"made-up ticket", "/api/t/biz_cafe/rpc/ws?ticket=made-up", {}, 401, "unauthorized"},
        {"an access token is no ticket", "/api/t/biz_cafe/rpc/ws?ticket=" + owner, {}, 401, "unauthorized"},
        {"not a member", "/api/t/biz_cafe/rpc/ws?ticket=" + ticketOf(admin), {}, 403, "forbidden"},
        {"unknown business", "/api/t/biz_nowhere/rpc/ws", "Bearer " + owner.toLatin1(), 404, "not_found"},
        {"suspended business", "/api/t/biz_suspended/rpc/ws", "Bearer " + admin.toLatin1(), 403,
         "business_suspended"},
        {"archived business", "/api/t/biz_archived/rpc/ws", "Bearer " + twoStep.toLatin1(), 403,
         "business_archived"},
    };
    for (const auto& c : cases) {
        const cloud_standin::testing::UpgradeAnswer answer =
            tryUpgrade(cloud.port(), c.target, c.authorization);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
        // An admitted upgrade has no error body to parse, so the code is compared for refusals
        // alone.
        if (c.status != 101) {
            EXPECT_EQ(platform::parseJson(answer.body).value_or(Json())["error"].value("code", std::string()),
                      c.code)
                << c.name;
        }
    }
}

TEST_F(CloudStandinMeTest, RevokingADeviceCredentialEndsItsSignInAndOnlyItsOwnerMayDoIt) {
    // Two credentials for one account: the first is revoked, and the second shows that revoking
    // goes by credential and not by person.
    const CloudStandin::DeviceCredential credential = cloud.deviceCredential(QStringLiteral("acct_owner"));
    const CloudStandin::DeviceCredential kept = cloud.deviceCredential(QStringLiteral("acct_owner"));
    const QString path = QStringLiteral("/api/auth/device-credential/") + credential.id;
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    // The refusals come before the real revocation, while the credential still exists. Otherwise
    // the admin's not_found could simply mean that it was already gone.
    EXPECT_EQ(calls.call("DELETE", path).code(), "unauthorized");
    // Someone else's credential gets the same not_found as an unknown id, so the answer does not
    // reveal that the id exists.
    EXPECT_EQ(calls.call("DELETE", path, std::nullopt, accessOf(QStringLiteral("acct_admin"))).code(),
              "not_found");
    EXPECT_EQ(calls.call("DELETE", QStringLiteral("/api/auth/device-credential/unknown"), std::nullopt, owner)
                  .code(),
              "not_found");

    EXPECT_EQ(calls.call("DELETE", path, std::nullopt, owner).status, 200);
    // The token is turned into a std::string because the Json library has no conversion of its own
    // for QString.
    const auto refresh = [&](const QString& token) {
        return calls.post(QStringLiteral("/api/auth/refresh"), Json{{"refreshToken", token.toStdString()}});
    };
    EXPECT_EQ(refresh(credential.refreshToken).code(), "unauthorized");
    // The person's other credential and the sign-in that revoked it go on.
    EXPECT_EQ(refresh(kept.refreshToken).status, 200);
    EXPECT_EQ(calls.me(owner).status, 200);
}

} // namespace
