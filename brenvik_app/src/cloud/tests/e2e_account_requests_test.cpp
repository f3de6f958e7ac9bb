// The account requests as the cloud stand-in receives and answers them: method, path and body order of
// each, the 404 rules, and ids that must stay one path segment.

#include "brenvik_app/src/cloud/invitations.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/step_up_settings.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

// A business whose id holds every character that could leave its path segment.
const QString oddTenant = QStringLiteral("odd/..id?x#1");

class AccountRequests : public StandinClientTest {
protected:
    // A client of `app` signed in as `account`, with nothing recorded yet.
    std::unique_ptr<ControlApi> apiAs(const QString& account,
                                      const QString& app = QStringLiteral("business")) {
        ControlApi::Options options = apiOptions();
        options.app = app;
        auto api = std::make_unique<ControlApi>(cloud->url(), options);
        // The two-step accounts sign in with their authenticator code.
        std::optional<QString> totp;
        // An account that matches neither branch signs in with totp left as nullopt, so another
        // two-step account used in these tests needs a branch of its own here.
        if (account == twoStepId)
            totp = twoStepCode;
        if (account == QStringLiteral("acct_guarded"))
            totp = QStringLiteral("135790");
        const QString link = cloud->loginLinkToken(account);
        const QString token = runTask(api->completeSignIn(link, {}, {}, totp)).tokens.accessToken;
        // Set after the sign-in because the token does not exist before it. The lambda keeps its
        // own copy, as the local variable is gone once apiAs returns.
        api->tokenSource = [token] { return standinAccessToken(token); };
        cloud->clearRequests();
        return api;
    }

    void seedOddBusiness() {
        cloud->seed(Json::parse(R"({
            "accounts": [{"id": "acct_odd", "email": "odd.owner@example.test", "name": "Odd Owner"}],
            "businesses": [{"id": "odd/..id?x#1", "slug": "odd/slug", "name": "<b>Odd</b> \u202Edoo"}],
            "memberships": [{"account": "acct_odd", "business": "odd/..id?x#1", "role": "owner"}]})"),
                    false);
    }
};

} // namespace

TEST_F(AccountRequests, MethodPathAndBodyOfEachRequest) {
    struct Case {
        const char* name;
        QString account;
        // Takes the client as an argument because the loop builds it after the table, from the
        // row's account and app.
        std::function<void(ControlApi&)> call;
        std::string method;
        std::string path;
        // The body as recorded (secrets masked), in the order sent; "null": no body.
        std::string body;
        // Last in the struct so that rows can leave it out. The app matters for the resend:
        // "business" is named in the body, while "customer" sends no body at all.
        QString app = QStringLiteral("business");
    };
    // Masked fields read "***", so a row proves that such a field was sent and where it stood, not
    // what it held.
    const std::vector<Case> cases = {
        {"me", ownerId, [](ControlApi& api) { runTask(api.me()); }, "GET", "/api/me", "null"},
        {"step-up settings", twoStepId, [](ControlApi& api) { runTask(api.stepUpSettings()); }, "GET",
         "/api/me/stepup", "null"},
        {"invitation list", "acct_admin", [](ControlApi& api) { runTask(api.invites()); }, "GET",
         "/api/me/invites", "null"},
        {"invitation info", ownerId,
         [](ControlApi& api) { runTask(api.inviteInfo("invite-new-starter-test")); }, "POST",
         "/api/invites/info", R"({"token":"***"})"},
        {"accept by token", "acct_invited",
         [](ControlApi& api) {
             // The answer is the id of the business joined. It is checked inside the lambda
             // because the loop sees only the recorded request.
             EXPECT_EQ(runTask(api.acceptInviteToken("invite-ivy-bakery-test")), "biz_bakery");
         },
         "POST", "/api/invites/accept", R"({"token":"***"})"},
        {"terms", ownerId, [](ControlApi& api) { runTask(api.termsStatus("biz_bakery")); }, "GET",
         "/api/t/biz_bakery/terms", "null"},
        {"create a business", "acct_fresh",
         [](ControlApi& api) {
             CreateBusinessRequest business;
             // The spaces and the line break are trimmed before sending: the recorded body holds
             // "Fresh Bakes", and so does the workspace that comes back.
             business.name = "  Fresh Bakes \n";
             business.country = "GB";
             business.referralCode = "REF-NEW-TEST";
             business.businessType = "bakery";
             // One flag is set here and the other in the next row. The flag left alone is still
             // sent, as false, so the body carries both keys either way.
             business.mcpFoodAllowed = true;
             const Workspace created = runTask(api.createBusiness(business));
             EXPECT_EQ(created.name, "Fresh Bakes");
             EXPECT_TRUE(created.isOwner());
         },
         "POST", "/api/me/business",
         R"({"name":"Fresh Bakes","country":"GB","business_referral_code":"***","business_type":"bakery",)"
         R"("mcp_food_allowed":true,"mcp_business_allowed":false})"},
        {"create a business without a referral", "acct_staff",
         [](ControlApi& api) {
             // No referral code is set, and the expected body has no business_referral_code key at
             // all, rather than an empty or null one.
             CreateBusinessRequest business;
             business.name = "Quiet Two";
             business.country = "IE";
             business.businessType = "cafe";
             business.mcpBusinessAllowed = true;
             runTask(api.createBusiness(business));
         },
         "POST", "/api/me/business",
         R"({"name":"Quiet Two","country":"IE","business_type":"cafe","mcp_food_allowed":false,)"
         R"("mcp_business_allowed":true})"},
        {"country", ownerId, [](ControlApi& api) { runTask(api.setTenantCountry("biz_bakery", "IE")); },
         "PATCH", "/api/t/biz_bakery", R"({"country":"IE"})"},
        {"tour", ownerId, [](ControlApi& api) { runTask(api.setTourDone("biz_bakery")); }, "PUT",
         "/api/t/biz_bakery/me/tour", R"({"done":true})"},
        {"company number", ownerId,
         [](ControlApi& api) { runTask(api.setPartnerCompany("biz_bakery", "12345678")); }, "POST",
         "/api/t/biz_bakery/partner/company", R"({"number":"12345678"})"},
        {"partner names", ownerId,
         [](ControlApi& api) { runTask(api.updatePartner("biz_bakery", " Olivia Ltd ", "Olivia's Bakery")); },
         "PUT", "/api/t/biz_bakery/partner", R"({"legalName":"Olivia Ltd","tradingName":"Olivia's Bakery"})"},
        {"e-mail code", "acct_unconfirmed",
         [](ControlApi& api) { EXPECT_TRUE(runTask(api.confirmEmailCode("424242")).emailVerified); }, "POST",
         "/api/auth/verify-email/code", R"({"code":"***"})"},
        {"resend for the business app", ownerId, [](ControlApi& api) { runTask(api.resendVerification()); },
         "POST", "/api/auth/verify-email/resend", R"({"app":"business"})"},
        {"resend for the customer app", ownerId, [](ControlApi& api) { runTask(api.resendVerification()); },
         "POST", "/api/auth/verify-email/resend", "null", QStringLiteral("customer")},
        {"device", ownerId,
         [](ControlApi& api) {
             // The id is optional, so it is tested before it is dereferenced. An answer without a
             // usable id gives nullopt, as the cases in RefusalsAndTheNotFoundRules show.
             const std::optional<QString> id = runTask(api.registerDevice("business", "1.4.0+57", "fcm-1"));
             EXPECT_TRUE(id && !id->isEmpty());
         },
         "POST", "/api/me/devices",
         R"({"platform":"linux","app":"business","fcmToken":"***","voipToken":"***","appVersion":"1.4.0+57"})"},
        {"decline a call", ownerId, [](ControlApi& api) { runTask(api.declineCall("biz_cafe", "call-1")); },
         "POST", "/api/t/biz_cafe/calls/call-1/decline", "null"},
        {"sign out everywhere", driverId, [](ControlApi& api) { runTask(api.logoutAll()); }, "POST",
         "/api/auth/logout-all", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto api = apiAs(c.account, c.app);
        c.call(*api);
        const Json seen = onlyRecorded();
        EXPECT_EQ(seen.value("method", std::string()), c.method);
        EXPECT_EQ(seen.value("path", std::string()), c.path);
        // A record without a body falls back to a null Json, which dumps as "null". That is why
        // rows for requests without a body expect this text.
        EXPECT_EQ(seen.value("body", Json()).dump(), c.body);
        EXPECT_EQ(seen.value("status", 0), 200);
    }
}

TEST_F(AccountRequests, AnswersAreReadIntoTheRecords) {
    auto owner = apiAs(ownerId);
    const Me me = runTask(owner->me());
    EXPECT_EQ(me.account.id, ownerId);
    EXPECT_TRUE(me.ownsBusiness);
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(me.workspaces.size(), 2u);
    EXPECT_EQ(me.workspaces[0].id, "biz_bakery");
    EXPECT_EQ(me.workspaces[0].slug, "olivias-bakery");
    EXPECT_TRUE(me.workspaces[0].isOwner());

    auto section = apiAs("acct_section");
    // Copied out of the temporary Me, which is gone at the end of this statement; a pointer into
    // it would dangle.
    const Workspace kitchen = runTask(section->me()).workspaces.at(0);
    EXPECT_TRUE(kitchen.isSectionOnly());
    EXPECT_EQ(kitchen.section, QString("kitchen"));
    EXPECT_TRUE(kitchen.can("calls_answer"));
    EXPECT_FALSE(kitchen.can("receipts"));

    // The invitation of an address without an account; the token asked about is kept.
    cloud->clearRequests();
    const std::optional<InviteInfo> info = runTask(owner->inviteInfo("invite-new-starter-test"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->token, "invite-new-starter-test");
    EXPECT_EQ(info->email, "new.starter@example.test");
    EXPECT_EQ(info->business, "Olivia's Bakery");
    EXPECT_FALSE(info->hasAccount);
    EXPECT_EQ(info->signsInWith, QStringList{"email"});
    // Asked without the signed-in person's token.
    EXPECT_FALSE(clientHeaders(onlyRecorded()).count("authorization"));

    auto admin = apiAs("acct_admin");
    const InviteList listed = runTask(admin->invites());
    ASSERT_EQ(listed.invites.size(), 1u);
    EXPECT_EQ(listed.invites[0].business, "Harbour Cafe");
    EXPECT_EQ(listed.invites[0].role, "admin");
    EXPECT_EQ(listed.invites[0].invitedBy, QString("Olivia Owen"));
    EXPECT_FALSE(listed.unverified);
    // Listing the invitations was recorded too. Without this the path check below would not be
    // looking at the acceptance alone.
    cloud->clearRequests();
    EXPECT_EQ(runTask(admin->acceptInvite(listed.invites[0].id)), "biz_cafe");
    EXPECT_EQ(onlyRecorded().value("path", std::string()),
              "/api/me/invites/" + listed.invites[0].id.toStdString() + "/accept");
    // Accepted once: the second time it is gone.
    const ApiException gone = standinRefusal(admin->acceptInvite(listed.invites[0].id));
    // Here a 404 is an error, whereas asking inviteInfo about an unknown token gives an empty
    // result.
    EXPECT_EQ(gone.status(), 404);

    auto unconfirmed = apiAs("acct_unconfirmed");
    const InviteList hidden = runTask(unconfirmed->invites());
    // An empty list alone would look like having no invitations. The two flags tell this case
    // apart: the address is unverified and something is waiting.
    EXPECT_TRUE(hidden.invites.empty());
    EXPECT_TRUE(hidden.unverified);
    EXPECT_TRUE(hidden.waiting);

    auto terms = apiAs("acct_terms");
    const BusinessTermsStatus pending = runTask(terms->termsStatus("biz_terms"));
    EXPECT_FALSE(pending.accepted);
    EXPECT_TRUE(pending.canAccept);
    EXPECT_EQ(pending.version, QString("2026-10-26"));
    // The change is optional and is dereferenced below, so the test stops here when it is absent.
    ASSERT_TRUE(pending.change);
    EXPECT_EQ(pending.change->text, "Card payment fees change.");
    EXPECT_EQ(pending.change->url, "https://brenvik.example.test/terms/2026-12");

    auto guarded = apiAs("acct_guarded");
    const StepUpSettings before = runTask(guarded->stepUpSettings());
    EXPECT_TRUE(before.enabled);
    EXPECT_TRUE(before.areas.contains("billing"));
    EXPECT_TRUE(before.usable.contains("email"));
    // The number may be shown only in part: the digits 900109 must not appear in it. The && keeps
    // contains from being called when there is no phone, and the text read is printed on failure.
    EXPECT_TRUE(before.smsPhone && !before.smsPhone->contains("900109"))
        << before.smsPhone.value_or("").toStdString();
    EXPECT_FALSE(before.elevatedUntil);
    cloud->control("POST", "/_standin/step-up", Json{{"account", "acct_guarded"}});
    const StepUpSettings after = runTask(guarded->stepUpSettings());
    ASSERT_TRUE(after.elevatedUntil);
    EXPECT_GT(after.elevatedUntil->toMSecsSinceEpoch(), cloud->now());
}

// Covers three outcomes: unknown things read as an ordinary result, refusals raised as
// ApiException, and successful answers of the wrong shape raised as invalid_answer. One client
// serves them all, so signing out everywhere has to come last.
TEST_F(AccountRequests, RefusalsAndTheNotFoundRules) {
    auto owner = apiAs(ownerId);
    // An unknown invitation token is no invitation; the terms of a business the service does not know
    // count as accepted.
    EXPECT_FALSE(runTask(owner->inviteInfo("no-such-invite")));
    const BusinessTermsStatus unknown = runTask(owner->termsStatus("biz_nowhere"));
    EXPECT_TRUE(unknown.accepted);
    EXPECT_FALSE(unknown.canAccept);
    EXPECT_FALSE(unknown.version);
    EXPECT_FALSE(unknown.change);
    cloud->clearRequests();

    // Other refusals stay errors.
    CloudStandin::Fault broken;
    // Given as a route pattern, so it covers the terms of whichever tenant is asked about; the
    // fault paths further down are plain ones.
    broken.path = "/api/t/{tenant}/terms";
    broken.kind = CloudStandin::FaultKind::answer;
    broken.status = 503;
    broken.count = 1;
    cloud->fault(broken);
    EXPECT_EQ(standinRefusal(owner->termsStatus("biz_bakery")).status(), 503);
    broken.path = "/api/invites/info";
    cloud->fault(broken);
    EXPECT_EQ(standinRefusal(owner->inviteInfo("invite-new-starter-test")).status(), 503);

    // The same unknown token that inviteInfo reads as no invitation is an error when it is
    // accepted.
    const ApiException spent = standinRefusal(owner->acceptInviteToken("no-such-invite"));
    EXPECT_EQ(spent.status(), 400);
    EXPECT_EQ(spent.code(), "invalid_invite");
    // A complete request, refused only because this owner already has a business. A case below
    // sends it again, with the answer replaced.
    CreateBusinessRequest second;
    second.name = "Third shop";
    second.country = "GB";
    second.businessType = "cafe";
    EXPECT_EQ(standinRefusal(owner->createBusiness(second)).code(), "business_exists");
    EXPECT_EQ(standinRefusal(owner->confirmEmailCode("000000")).code(), "invalid_code");

    // Answers that came but cannot be used.
    struct Case {
        const char* name;
        QString path;
        QByteArray body;
        std::function<void()> call;
        // True expects an ApiException with the code invalid_answer. False expects no exception,
        // and the lambda checks the result itself.
        bool fails;
    };
    // A missing or misshapen record fails the call, but an unusable device id does not: {"id": 7}
    // gives nullopt, nothing is thrown, and the code stays empty.
    const std::vector<Case> cases = {
        {"a person that is not an object", "/api/me", R"({"user": "u-1", "tenants": []})",
         [&owner] { runTask(owner->me()); }, true},
        {"tenants that are not a list", "/api/me", R"({"user": {"id": "u-1"}, "tenants": {"id": "a"}})",
         [&owner] { runTask(owner->me()); }, true},
        {"a created business without its record", "/api/me/business", R"({"tenant": "biz_x"})",
         [&owner, second] { runTask(owner->createBusiness(second)); }, true},
        {"a confirmation without the person", "/api/auth/verify-email/code", R"({"ok": true})",
         [&owner] { runTask(owner->confirmEmailCode("424242")); }, true},
        {"a device id that is empty", "/api/me/devices", R"({"id": ""})",
         [&owner] { EXPECT_FALSE(runTask(owner->registerDevice("business", "1+1", "t"))); }, false},
        {"a device id that is a number", "/api/me/devices", R"({"id": 7})",
         [&owner] { EXPECT_FALSE(runTask(owner->registerDevice("business", "1+1", "t"))); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudStandin::Fault answer;
        answer.path = c.path;
        answer.kind = CloudStandin::FaultKind::answer;
        answer.body = c.body;
        answer.count = 1;
        cloud->fault(answer);
        // Stays empty when nothing is thrown, and a default QString compares equal to "". So a
        // case that should fail but returns normally is caught by the comparison below.
        QString code;
        try {
            c.call();
        } catch (const ApiException& error) {
            code = error.code();
        }
        EXPECT_EQ(code, c.fails ? "invalid_answer" : "");
    }

    // Signed out everywhere: the token is no longer good for anything.
    runTask(owner->logoutAll());
    EXPECT_EQ(standinRefusal(owner->me()).status(), 401);
}

TEST_F(AccountRequests, IdsStayOnePathSegment) {
    // Has to come before the sign-in, which needs the seeded account.
    seedOddBusiness();
    auto odd = apiAs("acct_odd");
    const Me me = runTask(odd->me());
    ASSERT_EQ(me.workspaces.size(), 1u);
    EXPECT_EQ(me.workspaces[0].id, oddTenant);
    EXPECT_EQ(me.workspaces[0].slug, "odd/slug");
    EXPECT_EQ(me.workspaces[0].name, QStringLiteral("<b>Odd</b> \u202Edoo"));
    cloud->clearRequests();

    struct Case {
        const char* name;
        std::function<void()> call;
        std::string method;
        // The path the stand-in decoded; the request reached its route only when each id stayed whole.
        std::string path;
    };
    // The id goes out with its separators escaped, / as %2F, ? as %3F and # as %23, and is
    // recorded decoded. The expected paths therefore show it in plain form. The decline row does
    // the same with a second id in the path.
    const std::vector<Case> cases = {
        {"terms", [&odd] { EXPECT_TRUE(runTask(odd->termsStatus(oddTenant)).canAccept); }, "GET",
         "/api/t/odd/..id?x#1/terms"},
        {"country", [&odd] { runTask(odd->setTenantCountry(oddTenant, "GB")); }, "PATCH",
         "/api/t/odd/..id?x#1"},
        {"tour", [&odd] { runTask(odd->setTourDone(oddTenant)); }, "PUT", "/api/t/odd/..id?x#1/me/tour"},
        {"company", [&odd] { runTask(odd->setPartnerCompany(oddTenant, "OC123")); }, "POST",
         "/api/t/odd/..id?x#1/partner/company"},
        {"partner", [&odd] { runTask(odd->updatePartner(oddTenant, "Odd Ltd", "Odd")); }, "PUT",
         "/api/t/odd/..id?x#1/partner"},
        {"decline", [&odd] { runTask(odd->declineCall(oddTenant, "call/..7?#8")); }, "POST",
         "/api/t/odd/..id?x#1/calls/call/..7?#8/decline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        // Nothing clears the log between rows, so the loop counts on onlyRecorded giving this
        // row's request.
        const Json seen = onlyRecorded();
        EXPECT_EQ(seen.value("method", std::string()), c.method);
        EXPECT_EQ(seen.value("path", std::string()), c.path);
        // An unescaped ? in the id would have moved the rest of the path into the query, so the
        // query must be empty.
        EXPECT_EQ(seen.value("query", Json::object()), Json::object());
        EXPECT_EQ(seen.value("status", 0), 200);
    }

    // An invitation id reaches the invitation route whole (which then does not know it).
    const ApiException unknown = standinRefusal(odd->acceptInvite("7/..8?#9"));
    EXPECT_EQ(unknown.status(), 404);
    // The sentence is about an invitation, which tells this refusal from a 404 for a path that
    // matches no route.
    EXPECT_EQ(unknown.message(), "This invitation is no longer available.");
    EXPECT_EQ(onlyRecorded().value("path", std::string()), "/api/me/invites/7/..8?#9/accept");
}

// Escaping cannot help with these ids: dots are not escaped, and a path such as /api/t/../terms
// can be resolved to /api/terms. An empty id would leave an empty segment. The client therefore
// refuses them before sending.
TEST_F(AccountRequests, IdsThatWouldChangeTheRouteAreNotSent) {
    auto owner = apiAs(ownerId);
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        for (const ApiException& refused :
             {standinRefusal(owner->termsStatus(id)), standinRefusal(owner->setTourDone(id)),
              standinRefusal(owner->acceptInvite(id)), standinRefusal(owner->declineCall("biz_cafe", id))}) {
            // Status 0 means that no HTTP answer was involved; the error was raised on the
            // client's side.
            EXPECT_EQ(refused.status(), 0);
            EXPECT_EQ(refused.code(), "client_error");
        }
    }
    // apiAs emptied the log after signing in, so anything found here was sent by one of the
    // refused calls. The dump shows which.
    EXPECT_EQ(cloud->requests().size(), 0u) << cloud->requests().dump();
    // The % is escaped as well, to %25, so an id that already looks escaped comes out of decoding
    // unchanged. tenantPath escapes the tenant alone; the slash of its second argument stays a
    // separator.
    EXPECT_EQ(pathSegment(QStringLiteral("a/b?c#d e%")), "a%2Fb%3Fc%23d%20e%25");
    EXPECT_EQ(tenantPath(QStringLiteral("x/y"), QStringLiteral("/terms")), "/api/t/x%2Fy/terms");
}
