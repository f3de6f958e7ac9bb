#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinTenantTest : public ::testing::Test {
protected:
    // One sign-in per account, kept for the test.
    QString accessOf(const std::string& account) {
        // No account means no token, which lets a case ask without signing in, such as the terms
        // row that expects 401 unauthorized.
        if (account.empty())
            return {};
        // operator[] adds an empty entry for a new account, and the reference stays valid while
        // the sign-in runs, since std::map doesn't move its nodes. An entry that is still empty
        // after a failed sign-in is tried again on the next call.
        auto& token = _access[account];
        if (token.isEmpty()) {
            // These two accounts need a second factor, sent as totp along with the sign-in. For
            // other accounts extra stays an empty object.
            static const std::map<std::string, const char*> authenticatorCodes{{"acct_guarded", "135790"},
                                                                               {"acct_twostep", "246810"}};
            Json extra = Json::object();
            if (const auto code = authenticatorCodes.find(account); code != authenticatorCodes.end())
                extra["totp"] = code->second;
            const Answer answer =
                cloud_standin::testing::signInByLink(cloud, calls, QString::fromStdString(account), extra);
            EXPECT_EQ(answer.status, 200) << account << ": " << answer.body.constData();
            token = answer.text("accessToken");
        }
        return token;
    }
    Answer as(const std::string& account, const QByteArray& method, const QString& path,
              const std::optional<Json>& body = std::nullopt) {
        return calls.call(method, path, body, accessOf(account));
    }
    Json me(const std::string& account) { return as(account, "GET", QStringLiteral("/api/me")).json; }
    // Finds a business by id, not by slug, in an answer of me(). Without a tenants member it walks
    // an empty array, and an account outside the business gives a null Json. Calling value() on
    // null throws, so a test that expects the business fails at that point instead of comparing a
    // default.
    static Json tenantOf(const Json& me, const std::string& id) {
        for (const Json& tenant : me.value("tenants", Json::array())) {
            if (tenant.value("id", std::string()) == id)
                return tenant;
        }
        return Json();
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};

private:
    std::map<std::string, QString> _access;
};

TEST_F(CloudStandinTenantTest, EachRouteAnswersItsPeopleAndRefusesEveryoneElse) {
    const Json acceptTerms{{"version", "2026-10-26"}, {"app", "business"}};
    const Json business{{"name", "Finn's Fish Bar"},
                        {"country", "IE"},
                        {"business_type", "restaurant"},
                        {"mcp_food_allowed", true},
                        {"mcp_business_allowed", false}};
    // Copies business member by member, because the referral code has to stand right after the
    // country; simply adding it would put it last. The result runs name, country,
    // business_referral_code, business_type and then the two switches.
    const auto withReferral = [&business](const char* code) {
        Json body = Json::object();
        for (const auto& [key, value] : business.items()) {
            body[key] = value;
            if (key == "country")
                body["business_referral_code"] = code;
        }
        return body;
    };
    // voipToken is sent as null; leaving it out makes a different body, which gets 400
    // standin_contract in a row below.
    const Json device{{"platform", "macos"},
                      {"app", "business"},
                      {"fcmToken", "push-token-1"},
                      {"voipToken", nullptr},
                      {"appVersion", "1.0.0+1"}};
    // In the rows, {} for body makes an empty optional, so nothing is sent, not an empty object.
    // An empty code goes with the 200 answers, which carry no error.
    const struct {
        const char* name;
        std::string account;
        QByteArray method;
        QString path;
        std::optional<Json> body;
        int status;
        const char* code;
    } cases[] = {
        {"terms of one's own business", "acct_owner", "GET", "/api/t/biz_bakery/terms", {}, 200, ""},
        {"terms without signing in", "", "GET", "/api/t/biz_bakery/terms", {}, 401, "unauthorized"},
        {"terms of someone else's business",
         "acct_driver",
         "GET",
         "/api/t/biz_bakery/terms",
         {},
         403,
         "forbidden"},
        {"terms of no business", "acct_owner", "GET", "/api/t/biz_nowhere/terms", {}, 404, "not_found"},
        {"a suspended business by its slug", "acct_admin", "GET", "/api/t/quiet-diner/terms", {}, 200, ""},
        {"an archived business's billing", "acct_lapsed", "GET", "/api/t/biz_archived/billing", {}, 200, ""},
        {"a suspended business's billing", "acct_quiet", "GET", "/api/t/biz_suspended/billing", {}, 200, ""},
        {"billing is for owners and admins",
         "acct_section",
         "GET",
         "/api/t/biz_bakery/billing",
         {},
         403,
         "forbidden"},
        {"a country that is no code", "acct_owner", "PATCH", "/api/t/biz_bakery", Json{{"country", "GBR"}},
         400, "invalid_request"},
        {"a member sets no country", "acct_section", "PATCH", "/api/t/biz_bakery", Json{{"country", "IE"}},
         403, "forbidden"},
        {"the tour's flag must be true or false", "acct_section", "PUT", "/api/t/biz_bakery/me/tour",
         Json{{"done", "yes"}}, 400, "invalid_request"},
        {"the partner profile of someone else's business",
         "acct_driver",
         "GET",
         "/api/t/biz_bakery/partner",
         {},
         403,
         "forbidden"},
        {"a company number with a slash", "acct_owner", "POST", "/api/t/biz_bakery/partner/company",
         Json{{"number", "12/34"}}, 400, "invalid_company_number"},
        {"a member declines a call",
         "acct_driver",
         "POST",
         "/api/t/biz_cafe/calls/call-1/decline",
         {},
         200,
         ""},
        {"declining another business's call",
         "acct_driver",
         "POST",
         "/api/t/biz_bakery/calls/call-1/decline",
         {},
         403,
         "forbidden"},
        {"staff cannot accept the terms", "acct_staff", "POST", "/api/t/biz_terms/terms", acceptTerms, 403,
         "forbidden"},
        {"an old terms version", "acct_terms", "POST", "/api/t/biz_terms/terms",
         Json{{"version", "2025-01-01"}, {"app", "business"}}, 409, "terms_version_mismatch"},
        {"a wrong e-mail code", "acct_unconfirmed", "POST", "/api/auth/verify-email/code",
         Json{{"code", "000000"}}, 400, "invalid_code"},
        {"resending needs a sign-in", "", "POST", "/api/auth/verify-email/resend", Json{{"app", "business"}},
         401, "unauthorized"},
        {"a listed invitation that isn't there",
         "acct_invited",
         "POST",
         "/api/me/invites/999/accept",
         {},
         404,
         "not_found"},
        {"another person's listed invitation",
         "acct_invited",
         "POST",
         "/api/me/invites/2/accept",
         {},
         404,
         "not_found"},
        {"an unknown invitation token", "", "POST", "/api/invites/info", Json{{"token", "made-up"}}, 404,
         "not_found"},
        {"joining with an unknown token", "acct_invited", "POST", "/api/invites/accept",
         Json{{"token", "made-up"}}, 400, "invalid_invite"},
        {"an owner starts no second business", "acct_owner", "POST", "/api/me/business", business, 409,
         "business_exists"},
        {"a referral for businesses already on the service", "acct_fresh", "POST", "/api/me/business",
         withReferral("REF-EXISTING-TEST"), 409, "business_referral_existing_business"},
        {"an unknown referral code", "acct_fresh", "POST", "/api/me/business", withReferral("REF-MADE-UP"),
         400, "invalid_referral_code"},
        {"another account's device",
         "acct_owner",
         "DELETE",
         "/api/me/devices/dev_unknown",
         {},
         404,
         "not_found"},
        {"a device's registration", "acct_owner", "POST", "/api/me/devices", device, 200, ""},
        {"a tenant's address takes no GET",
         "acct_owner",
         "GET",
         "/api/t/biz_bakery",
         {},
         405,
         "method_not_allowed"},
        // The contract check: members out of their order, unknown or missing.
        {"terms body out of order", "acct_terms", "POST", "/api/t/biz_terms/terms",
         Json{{"app", "business"}, {"version", "2026-10-26"}}, 400, "standin_contract"},
        {"device body out of order", "acct_owner", "POST", "/api/me/devices",
         Json{{"app", "business"},
              {"platform", "macos"},
              {"fcmToken", "t"},
              {"voipToken", nullptr},
              {"appVersion", "1"}},
         400, "standin_contract"},
        {"device body without its null push-call token", "acct_owner", "POST", "/api/me/devices",
         Json{{"platform", "macos"}, {"app", "business"}, {"fcmToken", "t"}, {"appVersion", "1"}}, 400,
         "standin_contract"},
        {"business body without a connector switch", "acct_fresh", "POST", "/api/me/business",
         Json{{"name", "x"}, {"country", "IE"}, {"business_type", "cafe"}, {"mcp_food_allowed", true}}, 400,
         "standin_contract"},
        {"a referral code after the business type", "acct_fresh", "POST", "/api/me/business",
         Json{{"name", "x"},
              {"country", "IE"},
              {"business_type", "cafe"},
              {"business_referral_code", "REF-NEW-TEST"},
              {"mcp_food_allowed", true},
              {"mcp_business_allowed", true}},
         400, "standin_contract"},
        {"an unknown member beside the country", "acct_owner", "PATCH", "/api/t/biz_bakery",
         Json{{"country", "IE"}, {"name", "x"}}, 400, "standin_contract"},
        {"a body on declining a call", "acct_driver", "POST", "/api/t/biz_cafe/calls/call-1/decline",
         Json{{"reason", "busy"}}, 400, "standin_contract"},
    };
    for (const auto& c : cases) {
        const Answer answer = as(c.account, c.method, c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code)) << c.name;
    }
    EXPECT_FALSE(cloud.output().contains("contract broken")) << cloud.output().constData();
}

TEST_F(CloudStandinTenantTest, MeCarriesEveryWorkspaceKeyTheBusinessWasGiven) {
    const Json terms = me("acct_terms");
    EXPECT_EQ(terms["user"].value("email", std::string()), "tess.terms@example.test");
    EXPECT_EQ(terms["user"]["apps"], Json::array({"business"}));
    // The default handed to value() is the opposite of what is expected, here true against false,
    // so a missing member fails instead of passing by its default.
    EXPECT_EQ(terms.value("market_demo_buyer", true), false);
    // Compared whole, so a key too many fails like a wrong value. plan_name is there, while a
    // newly made business further down has none.
    EXPECT_EQ(tenantOf(terms, "biz_terms"), (Json{{"id", "biz_terms"},
                                                  {"slug", "terms-deli"},
                                                  {"name", "Terms Deli"},
                                                  {"role", "owner"},
                                                  {"status", "active"},
                                                  {"country", "IR"},
                                                  {"language", "fa"},
                                                  {"tour_done", true},
                                                  {"plan_name", "Starter"}}));
    EXPECT_EQ(me("acct_fresh").value("market_demo_buyer", false), true);
    // Invitations still waiting count; the unconfirmed person's too.
    EXPECT_EQ(me("acct_invited").value("invites", 0), 1);
    EXPECT_EQ(me("acct_unconfirmed").value("invites", 0), 1);
    EXPECT_EQ(me("acct_unconfirmed")["user"].value("emailVerified", true), false);
}

TEST_F(CloudStandinTenantTest, AnInvitationTokenIsAnsweredUntilItIsSpent) {
    const auto info = [this](const char* token) {
        return calls.post(QStringLiteral("/api/invites/info"), Json{{"token", token}});
    };
    const Answer newcomer = info("invite-new-starter-test");
    ASSERT_EQ(newcomer.status, 200) << newcomer.body.constData();
    // signsInWith is an array even with one entry. hasAccount is false for this address, while the
    // one behind invite-ivy-bakery-test below gives true.
    EXPECT_EQ(newcomer.json, (Json{{"signsInWith", {"email"}},
                                   {"email", "new.starter@example.test"},
                                   {"business", "Olivia's Bakery"},
                                   {"role", "member"},
                                   {"invitedBy", "Olivia Owen"},
                                   {"hasAccount", false}}));
    EXPECT_EQ(info("invite-adam-cafe-test").json["signsInWith"], Json::array({"email", "password"}));
    EXPECT_EQ(info("invite-ivy-bakery-test").json.value("hasAccount", false), true);

    const Json join{{"token", "invite-ivy-bakery-test"}};
    // Accepting, unlike asking, needs a sign-in. The refusal must not spend the token, or the next
    // request could not succeed with the same one.
    EXPECT_EQ(calls.post(QStringLiteral("/api/invites/accept"), join).code(), "unauthorized");
    const Answer joined = as("acct_invited", "POST", QStringLiteral("/api/invites/accept"), join);
    ASSERT_EQ(joined.status, 200) << joined.body.constData();
    EXPECT_EQ(joined.json, (Json{{"tenant", "biz_bakery"}}));
    // Read after the join but with the token from before it, so the businesses must come from the
    // account's present state, not from the time of sign-in.
    const Json ivy = me("acct_invited");
    EXPECT_EQ(tenantOf(ivy, "biz_bakery").value("section", std::string()), "counter");
    EXPECT_EQ(tenantOf(ivy, "biz_bakery")["sections"], Json::array({"counter"}));
    // The count is 1 before the join, as the test above shows, and falls to 0. The default is -1,
    // because 0 would also pass when the member is missing.
    EXPECT_EQ(ivy.value("invites", -1), 0);

    // Spent: the link is no longer known, and a second use is refused.
    EXPECT_EQ(info("invite-ivy-bakery-test").status, 404);
    // The two routes differ on a spent token: info answers 404, accept answers invalid_invite, the
    // same code as for a made-up token.
    EXPECT_EQ(as("acct_invited", "POST", QStringLiteral("/api/invites/accept"), join).code(),
              "invalid_invite");
}

TEST_F(CloudStandinTenantTest, ListedInvitationsWaitForAConfirmedAddress) {
    const QString list = QStringLiteral("/api/me/invites");
    // Before the address is confirmed the list is empty, yet waiting tells that there is an
    // invitation, without naming the business or the person who sent it.
    EXPECT_EQ(as("acct_unconfirmed", "GET", list).json,
              (Json{{"invites", Json::array()}, {"emailUnverified", true}, {"waiting", true}}));
    // The confirmation answers the account as it is now.
    const Answer confirmed = as("acct_unconfirmed", "POST", QStringLiteral("/api/auth/verify-email/code"),
                                Json{{"code", "424242"}});
    ASSERT_EQ(confirmed.status, 200) << confirmed.body.constData();
    EXPECT_EQ(confirmed.json["user"].value("emailVerified", false), true);
    const Answer shown = as("acct_unconfirmed", "GET", list);
    ASSERT_EQ(shown.json["invites"].size(), 1u) << shown.body.constData();
    const Json invite = shown.json["invites"][0];
    EXPECT_EQ(invite.value("business", std::string()), "Harbour Cafe");
    EXPECT_EQ(invite.value("role", std::string()), "member");
    EXPECT_EQ(invite.value("invitedBy", std::string()), "Olivia Owen");
    EXPECT_EQ(shown.json.value("emailUnverified", true), false);
    EXPECT_EQ(shown.json.value("waiting", true), false);

    const QString accept =
        list + u'/' + QString::fromStdString(invite.value("id", std::string())) + "/accept";
    // An id from someone else's list is answered as unknown rather than forbidden. The attempt
    // must also leave the invitation unspent, as the next line accepts it.
    EXPECT_EQ(as("acct_admin", "POST", accept).code(), "not_found");
    EXPECT_EQ(as("acct_unconfirmed", "POST", accept).json, (Json{{"tenant", "biz_cafe"}}));
    EXPECT_EQ(tenantOf(me("acct_unconfirmed"), "biz_cafe").value("role", std::string()), "member");
    EXPECT_EQ(as("acct_unconfirmed", "POST", accept).status, 404);
    EXPECT_EQ(as("acct_unconfirmed", "GET", list).json["invites"], Json::array());
}

TEST_F(CloudStandinTenantTest, ABusinessOfOnesOwnComesWithItsDetailsAndChanges) {
    // Blanks around the name and a lower-case country are accepted and come back tidied, as
    // "Finn's Fish Bar" and "IE". The referral code stands right after the country, as the body
    // check demands.
    const Json body{{"name", "  Finn's Fish Bar "},
                    {"country", "ie"},
                    {"business_referral_code", "REF-NEW-TEST"},
                    {"business_type", "restaurant"},
                    {"mcp_food_allowed", true},
                    {"mcp_business_allowed", false}};
    const Answer created = as("acct_fresh", "POST", QStringLiteral("/api/me/business"), body);
    ASSERT_EQ(created.status, 200) << created.body.constData();
    Json tenant = created.json["tenant"];
    const std::string id = tenant.value("id", std::string());
    // The slug is the trimmed name in lower case, with the apostrophe and the blanks turned into
    // hyphens: Finn's Fish Bar gives finn-s-fish-bar.
    EXPECT_EQ(tenant, (Json{{"id", id},
                            {"slug", "finn-s-fish-bar"},
                            {"name", "Finn's Fish Bar"},
                            {"role", "owner"},
                            {"status", "active"},
                            {"country", "IE"},
                            {"language", "en"},
                            {"tour_done", false}}));
    EXPECT_EQ(me("acct_fresh").value("owns_business", false), true);
    EXPECT_EQ(as("acct_fresh", "POST", QStringLiteral("/api/me/business"), body).code(), "business_exists");

    const QString base = QStringLiteral("/api/t/") + QString::fromStdString(id);
    EXPECT_EQ(as("acct_fresh", "PUT", base + "/me/tour", Json{{"done", true}}).status, 200);
    EXPECT_EQ(as("acct_fresh", "PATCH", base, Json{{"country", "FR"}}).status, 200);
    tenant = tenantOf(me("acct_fresh"), id);
    EXPECT_EQ(tenant.value("tour_done", false), true);
    EXPECT_EQ(tenant.value("country", std::string()), "FR");
    // A new business has nothing to accept and a free plan.
    EXPECT_EQ(as("acct_fresh", "GET", base + "/terms").json.value("accepted", false), true);
    // Compared whole, so this also shows that there is no plan member, unlike for biz_bakery,
    // whose answer has a plan with a price of 0.
    EXPECT_EQ(
        as("acct_fresh", "GET", base + "/billing").json,
        (Json{{"status", "active"},
              {"subscription", {{"status", "active"}, {"cancellable", false}, {"cancelAtPeriodEnd", false}}},
              {"onlinePayment", false},
              {"topupsLive", false}}));
}

TEST_F(CloudStandinTenantTest, TermsWaitForTheOwnerOfTheBusiness) {
    const QString path = QStringLiteral("/api/t/biz_terms/terms");
    const Answer owner = as("acct_terms", "GET", path);
    // accepted says whether the business has accepted the terms, canAccept whether this account
    // may do so; the staff account below gets false for the second.
    EXPECT_EQ(owner.json.value("accepted", true), false);
    EXPECT_EQ(owner.json.value("canAccept", false), true);
    EXPECT_EQ(owner.json.value("version", std::string()), "2026-10-26");
    EXPECT_EQ(owner.json["change"].value("text", std::string()), "Card payment fees change.");
    EXPECT_EQ(as("acct_staff", "GET", path).json.value("canAccept", true), false);

    const Answer accepted =
        as("acct_terms", "POST", path, Json{{"version", "2026-10-26"}, {"app", "business"}});
    ASSERT_EQ(accepted.status, 200) << accepted.body.constData();
    EXPECT_EQ(accepted.json.value("accepted", false), true);
    EXPECT_EQ(as("acct_staff", "GET", path).json.value("accepted", false), true);
    // Accepted once is accepted for everyone.
    EXPECT_EQ(as("acct_terms", "POST", path, Json{{"version", "2026-10-26"}}).status, 200);
}

TEST_F(CloudStandinTenantTest, BillingIsWhatEachBusinessesFixtureSays) {
    const struct {
        const char* account;
        const char* tenant;
        const char* status;
        bool paymentProblem;
        // -1 stands for no plan in the answer, while 0 is a plan that costs nothing: biz_archived
        // must have no plan member, biz_bakery one with priceCents 0.
        int priceCents;
    } cases[] = {
        {"acct_owner", "biz_bakery", "active", false, 0},
        {"acct_admin", "biz_bakery", "active", false, 0},
        {"acct_lapsed", "biz_archived", "archived", false, -1},
        {"acct_lapsed", "overdue-pantry", "past_due", true, 1900},
    };
    for (const auto& c : cases) {
        const Answer billing =
            as(c.account, "GET", QStringLiteral("/api/t/%1/billing").arg(QLatin1String(c.tenant)));
        ASSERT_EQ(billing.status, 200) << c.tenant << ": " << billing.body.constData();
        EXPECT_EQ(billing.json.value("status", std::string()), c.status) << c.tenant;
        // The member is absent, not null or false, when nothing is wrong with the payment, so
        // contains() is compared with the flag.
        EXPECT_EQ(billing.json.contains("paymentProblem"), c.paymentProblem) << c.tenant;
        EXPECT_EQ(billing.json.contains("plan"), c.priceCents >= 0) << c.tenant;
        if (c.priceCents >= 0) {
            EXPECT_EQ(billing.json["plan"].value("priceCents", -1), c.priceCents) << c.tenant;
        }
    }
    // The route takes an id as well as a slug: the table asks for overdue-pantry, this request for
    // biz_overdue.
    const Answer overdue = as("acct_lapsed", "GET", QStringLiteral("/api/t/biz_overdue/billing"));
    EXPECT_EQ(overdue.json["paymentProblem"].value("payUrl", std::string()),
              "https://pay.example.test/overdue-pantry");
    EXPECT_EQ(overdue.json["subscription"].value("status", std::string()), "past_due");
}

TEST_F(CloudStandinTenantTest, ADeviceRegistersOncePerPushToken) {
    // Builds bodies that differ in the push token alone, so for one account a different id can
    // come from nothing else.
    const auto registration = [](const char* pushToken) {
        return Json{{"platform", "macos"},
                    {"app", "business"},
                    {"fcmToken", pushToken},
                    {"voipToken", nullptr},
                    {"appVersion", "1.2.0+7"}};
    };
    const QString devices = QStringLiteral("/api/me/devices");
    const QString first = as("acct_owner", "POST", devices, registration("token-a")).text("id");
    // An empty id must stop the test here, since two of them would count as the same device in the
    // next check.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(as("acct_owner", "POST", devices, registration("token-a")).text("id"), first);
    const QString second = as("acct_owner", "POST", devices, registration("token-b")).text("id");
    EXPECT_NE(second, first);
    // The same push token of another account is that account's own device.
    EXPECT_NE(as("acct_admin", "POST", devices, registration("token-a")).text("id"), first);

    // The admin's DELETE must leave the owner's device alone, or the next line would not get 200.
    EXPECT_EQ(as("acct_admin", "DELETE", devices + u'/' + first).code(), "not_found");
    EXPECT_EQ(as("acct_owner", "DELETE", devices + u'/' + first).status, 200);
    EXPECT_EQ(as("acct_owner", "DELETE", devices + u'/' + first).status, 404);
    EXPECT_EQ(as("acct_owner", "DELETE", devices + u'/' + second).status, 200);
}

TEST_F(CloudStandinTenantTest, AProtectedAreaAsksForAFreshConfirmationUntilTheAccountIsElevated) {
    const QString billing = QStringLiteral("/api/t/biz_guarded/billing");
    const Answer refused = as("acct_guarded", "GET", billing);
    ASSERT_EQ(refused.status, 403) << refused.body.constData();
    const Json error = refused.json["error"];
    // A missing confirmation is 403 just like a forbidden route; the code stepup_required and the
    // area tell the two apart.
    EXPECT_EQ(error.value("code", std::string()), "stepup_required");
    EXPECT_EQ(error.value("area", std::string()), "billing");
    EXPECT_EQ(error["methods"], Json::array({"totp", "sms", "email"}));
    // The phone shows only its end.
    const QString phone = platform::stringOf(error.value("phone", Json()));
    EXPECT_TRUE(phone.endsWith(QStringLiteral("0109"))) << phone.toStdString();
    EXPECT_FALSE(phone.contains(QStringLiteral("7700"))) << phone.toStdString();
    EXPECT_FALSE(error.value("message", std::string()).empty());

    const QString settings = QStringLiteral("/api/me/stepup");
    EXPECT_EQ(as("acct_guarded", "GET", settings).json["areas"], Json::array({"billing", "team"}));
    // null means not elevated, which is the state again once the time has run out.
    EXPECT_TRUE(as("acct_guarded", "GET", settings).json["elevatedUntil"].is_null());

    // Taken before the request, so the difference below can exceed five minutes by the time the
    // request took, which the tolerance absorbs.
    const qint64 now = cloud.now();
    const Json elevated = cloud.control("POST", QStringLiteral("/_standin/step-up"),
                                        Json{{"account", "gus.guarded@example.test"}, {"minutes", 5}});
    const QDateTime until =
        QDateTime::fromString(platform::stringOf(elevated["elevatedUntil"]), Qt::ISODateWithMs);
    // 5 minutes are 5 * 60 * 1000 = 300,000 ms; 5,000 ms either way are let through.
    EXPECT_NEAR(double(until.toMSecsSinceEpoch() - now), 300'000.0, 5'000.0);
    // The same request with the same token as the refused one. The elevation belongs to the
    // account, so no new sign-in is needed.
    EXPECT_EQ(as("acct_guarded", "GET", billing).status, 200);
    EXPECT_EQ(as("acct_guarded", "GET", settings).json["elevatedUntil"], elevated["elevatedUntil"]);

    // Five minutes on, the confirmation no longer counts (the access token still does).
    cloud.advanceClock(301);
    // 301 seconds is one more than 5 * 60 = 300, so the elevation has just run out. The kept
    // access token is used again, and stepup_required instead of unauthorized shows that it is
    // still accepted.
    EXPECT_EQ(as("acct_guarded", "GET", billing).code(), "stepup_required");
    EXPECT_TRUE(as("acct_guarded", "GET", settings).json["elevatedUntil"].is_null());

    // Only the areas the fixture protects ask: a two-step account without any, and the same account's
    // other routes, go on.
    EXPECT_EQ(as("acct_twostep", "GET", QStringLiteral("/api/t/biz_archived/billing")).status, 200);
    EXPECT_EQ(as("acct_guarded", "GET", QStringLiteral("/api/t/biz_guarded/terms")).status, 200);
}

TEST_F(CloudStandinTenantTest, OnlyTheControlPrefixElevatesAnAccount) {
    const QString route = QStringLiteral("/_standin/step-up");
    // The control route is called here like an ordinary one and without an access token. The
    // account may be named by its id, as below, or by its e-mail address, as in the test above.
    const Answer unknown = calls.post(route, Json{{"account", "acct_nobody"}});
    EXPECT_EQ(unknown.status, 404);
    // Zero minutes is refused rather than taken as the default, which is for a missing minutes
    // member.
    EXPECT_EQ(calls.post(route, Json{{"account", "acct_guarded"}, {"minutes", 0}}).status, 400);
    EXPECT_EQ(calls.post(route, Json{{"minutes", 5}}).status, 400);
    // Ten minutes when no time is given.
    const qint64 now = cloud.now();
    const Answer elevated = calls.post(route, Json{{"account", "acct_guarded"}});
    const QDateTime until = QDateTime::fromString(elevated.text("elevatedUntil"), Qt::ISODateWithMs);
    EXPECT_NEAR(double(until.toMSecsSinceEpoch() - now), 600'000.0, 5'000.0);

    CloudStandin::Options options = cloud_standin::testing::seededStandin();
    options.control = false;
    CloudStandin plain(options);
    StandinCalls plainCalls(plain.url());
    const Answer absent = plainCalls.post(route, Json{{"account", "acct_guarded"}});
    EXPECT_EQ(absent.status, 404);
    EXPECT_EQ(absent.code(), "not_found");
}

} // namespace
