#include "platform/testing/fetching_url_opener.h"
#include "tools/standins/cloud/sqlite_file.h"
#include "tools/standins/cloud/tests/standin_calls.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;
using platform::testing::FetchingUrlOpener;

// gtest builds a new fixture for each test, so an invitation spent or a plan changed in one does
// not reach the next.
class CloudStandinOnboardingTest : public ::testing::Test {
protected:
    QString accessOf(const QString& account) {
        return cloud_standin::testing::accessTokenOf(cloud, calls, account);
    }
    Answer invites(const QString& bearer) {
        return calls.call("GET", QStringLiteral("/api/me/invites"), std::nullopt, bearer);
    }
    Answer decline(const QString& id, const QString& bearer) {
        return calls.call("POST", QStringLiteral("/api/me/invites/%1/decline").arg(id), std::nullopt, bearer);
    }
    Answer billing(const QString& tenant, const QString& bearer) {
        return calls.call("GET", QStringLiteral("/api/t/%1/billing").arg(tenant), std::nullopt, bearer);
    }
    // Leaves the plan as it is: the answer's "url" holds a page with a token, and the plan changes
    // when that page is visited. Keep the answer to visit the same page twice.
    Answer checkout(const QString& tenant, const char* plan, const QString& bearer) {
        return calls.post(QStringLiteral("/api/t/%1/billing/checkout").arg(tenant), Json{{"plan", plan}},
                          bearer);
    }
    Answer portal(const QString& tenant, const QString& bearer) {
        return calls.call("POST", QStringLiteral("/api/t/%1/billing/portal").arg(tenant), std::nullopt,
                          bearer);
    }
    // The page an answer's "url" leads to, as a browser would show it.
    FetchingUrlOpener::Visit visit(const Answer& answer) {
        // Looks at the API answer that supplied the address, not at the page; callers check the
        // page's own status in the returned visit. Opening one kept answer again therefore passes
        // here even when the page now gives 404.
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        EXPECT_TRUE(browser.opener()(QUrl(answer.text("url"))));
        return browser.visits().last();
    }
    // The business as GET /api/me lists it to this person.
    Json tenantOf(const QString& bearer, const char* id) {
        // Kept in a named variable because the loop walks a part of it; a temporary answer could
        // be gone before the first pass.
        const Answer me = calls.me(bearer);
        for (const Json& tenant : me.json["tenants"]) {
            if (tenant["id"] == id)
                return tenant;
        }
        // Null stands for a business the person is not listed in, which the declining test relies
        // on to show that nobody joined.
        return Json();
    }

    // Declared before calls, which takes its address from cloud.url() during construction.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    FetchingUrlOpener browser;
};

TEST_F(CloudStandinOnboardingTest, DecliningAListedInvitationSpendsItAndItsLinkWithoutJoining) {
    const QString adam = accessOf(QStringLiteral("acct_admin"));
    const Answer listed = invites(adam);
    // Stops the test here if the list is not exactly one long, as the next line reads element 0.
    ASSERT_EQ(listed.json["invites"].size(), 1u) << listed.body.constData();
    const QString id = platform::stringOf(listed.json["invites"][0]["id"]);

    const Answer declined = decline(id, adam);
    ASSERT_EQ(declined.status, 200) << declined.body.constData();
    EXPECT_EQ(declined.json, (Json{{"ok", true}}));

    EXPECT_TRUE(invites(adam).json["invites"].empty());
    // In GET /api/me "invites" is a number, whereas /api/me/invites returns the list itself; both
    // have to drop to nothing.
    EXPECT_EQ(calls.me(adam).json["invites"], 0);
    EXPECT_TRUE(tenantOf(adam, "biz_cafe").is_null());
    // Declined once: the list, the link and a second decline all find it gone.
    EXPECT_EQ(decline(id, adam).status, 404);
    EXPECT_EQ(
        calls.call("POST", QStringLiteral("/api/me/invites/%1/accept").arg(id), std::nullopt, adam).status,
        404);
    // The invitation can be reached in two ways, by its id when signed in and by the token of its
    // link. Declining went by the id, so the token is tried as well, both for looking it up and
    // for accepting it.
    EXPECT_EQ(
        calls.post(QStringLiteral("/api/invites/info"), Json{{"token", "invite-adam-cafe-test"}}).status,
        404);
    EXPECT_EQ(
        calls.post(QStringLiteral("/api/invites/accept"), Json{{"token", "invite-adam-cafe-test"}}, adam)
            .code(),
        QStringLiteral("invalid_invite"));
}

// Sends one invitation id under different bearers, then checks that no refusal has spent it.
TEST_F(CloudStandinOnboardingTest, OnlyTheInvitedPersonWithAConfirmedAddressMayDecline) {
    const QString adam = accessOf(QStringLiteral("acct_admin"));
    const QString adamsInvite = platform::stringOf(invites(adam).json["invites"][0]["id"]);
    // An unconfirmed address does not see its invitation, so it cannot decline it either.
    cloud_standin::SqliteFile state(cloud.dataDir() + QStringLiteral("/cloud.sqlite3"));
    const QString unasInvite =
        state.row("SELECT id FROM invites WHERE email = 'una.unconfirmed@example.test'")->at(0).toString();
    // An empty body column sends no body, and an empty bearer stands for no sign-in. Someone
    // else's invitation gets the same 404 and code as an id that does not exist, so the answer
    // does not reveal that it is there. A body is refused with 400 even from the rightful person,
    // as this route takes none.
    const struct {
        const char* name;
        QString id;
        QString bearer;
        std::optional<Json> body;
        int status;
        const char* code;
    } cases[] = {
        {"someone else's invitation",
         adamsInvite,
         accessOf(QStringLiteral("acct_owner")),
         {},
         404,
         "not_found"},
        {"an unconfirmed address",
         unasInvite,
         accessOf(QStringLiteral("acct_unconfirmed")),
         {},
         404,
         "not_found"},
        {"an unknown id", QStringLiteral("999999"), adam, {}, 404, "not_found"},
        {"an id that is no number", QStringLiteral("abc"), adam, {}, 404, "not_found"},
        {"no sign-in", adamsInvite, {}, {}, 401, "unauthorized"},
        {"a body", adamsInvite, adam, Json{{"reason", "no"}}, 400, "standin_contract"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer =
            calls.call("POST", QStringLiteral("/api/me/invites/%1/decline").arg(c.id), c.body, c.bearer);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code));
    }
    // Three of the rows aimed at this invitation, and it is still open.
    EXPECT_EQ(invites(adam).json["invites"].size(), 1u);
}

// The way a new business takes its first plan: checkout, the payment page, and the plan in force.
TEST_F(CloudStandinOnboardingTest, TheCheckoutPageActivatesThePlanOnItsFirstVisitOnly) {
    const QString finn = accessOf(QStringLiteral("acct_fresh"));
    // The name holds markup so that the payment page below has something to escape.
    const Answer created = calls.post(QStringLiteral("/api/me/business"),
                                      Json{{"name", "Finn's <b>Fish</b>"},
                                           {"country", "GB"},
                                           {"business_type", "restaurant"},
                                           {"mcp_food_allowed", true},
                                           {"mcp_business_allowed", true}},
                                      finn);
    ASSERT_EQ(created.status, 200) << created.body.constData();
    const QString tenant = platform::stringOf(created.json["tenant"]["id"]);
    // A business without a plan has no "plan" key at all, so the tests ask contains() and do not
    // compare with an empty value.
    EXPECT_FALSE(billing(tenant, finn).json.contains("plan"));

    // This answer is kept because its page is opened twice: now, while its token is live, and
    // again after a later checkout.
    const Answer growth = checkout(tenant, "growth", finn);
    const QUrl page(growth.text("url"));
    EXPECT_EQ(page.scheme(), QStringLiteral("http"));
    EXPECT_EQ(page.host(), cloud.url().host());
    EXPECT_EQ(page.port(), cloud.url().port());
    EXPECT_EQ(page.path(), QStringLiteral("/pay/checkout"));
    // Nothing changes until the page is visited.
    EXPECT_FALSE(billing(tenant, finn).json.contains("plan"));

    const FetchingUrlOpener::Visit first = visit(growth);
    EXPECT_EQ(first.status, 200);
    // The angle brackets come back as entities while the apostrophe stays as typed; the page shows
    // the plan's display name, not its code.
    EXPECT_TRUE(first.body.contains("Finn's &lt;b&gt;Fish&lt;/b&gt; is now on the Growth plan"))
        << first.body.constData();
    // The visit alone has brought the plan into force, with no further API call. A price of 4900
    // cents is 49.00 a period.
    const Answer paid = billing(tenant, finn);
    EXPECT_EQ(paid.json["status"], "active");
    EXPECT_EQ(paid.json["plan"]["code"], "growth");
    EXPECT_EQ(paid.json["plan"]["priceCents"], 4900);
    EXPECT_EQ(paid.json["subscription"]["status"], "active");
    // The list of businesses uses the display name "Growth" where billing uses the code "growth".
    // The bytes behind constData() live until the whole expression ends, long enough for the call.
    EXPECT_EQ(tenantOf(finn, tenant.toUtf8().constData())["plan_name"], "Growth");

    // A later checkout's page changes the plan again; the spent first page no longer does.
    EXPECT_EQ(visit(checkout(tenant, "starter", finn)).status, 200);
    // Were the old page still live, reopening it would put the business back on growth; the
    // starter plan read next shows that it did not.
    EXPECT_EQ(visit(growth).status, 404);
    EXPECT_EQ(billing(tenant, finn).json["plan"]["code"], "starter");

    // The page's token is a secret of the address: the request record masks it.
    bool recorded = false;
    // Copied into a local so that the loop does not walk a temporary.
    const Json requests = cloud.requests();
    for (const Json& request : requests) {
        if (request["path"] != "/pay/checkout")
            continue;
        // Without this flag the loop would pass just as well if no payment page had been recorded.
        recorded = true;
        EXPECT_EQ(request["query"]["token"], "***");
    }
    EXPECT_TRUE(recorded);
}

// Follows one person's two businesses, one archived and one past due, from owing to active. The
// archived one is also watched through its engine link, which has to be tried before the first
// visit, since that visit opens it.
TEST_F(CloudStandinOnboardingTest, ThePortalPageSettlesWhatIsOwedOnce) {
    const QString lena = accessOf(QStringLiteral("acct_lapsed"));
    // Attempts a WebSocket upgrade and gives the HTTP status: 101 means the protocol was switched,
    // 403 that the link is refused. It is a lambda because it is asked once before and once after
    // the payment.
    const auto engineLink = [&] {
        return cloud_standin::testing::tryUpgrade(cloud.port(), QStringLiteral("/api/t/biz_archived/rpc/ws"),
                                                  "Bearer " + lena.toLatin1())
            .status;
    };
    EXPECT_EQ(engineLink(), 403);
    const struct {
        const char* tenant;
        const char* before;
    } cases[] = {{"biz_archived", "archived"}, {"biz_overdue", "past_due"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tenant);
        const QString tenant = QString::fromLatin1(c.tenant);
        EXPECT_EQ(billing(tenant, lena).json["status"], c.before);
        // One answer serves both visits below: the first settles the debt with 200, the second
        // finds the token spent and gets 404.
        const Answer link = portal(tenant, lena);
        EXPECT_EQ(QUrl(link.text("url")).path(), QStringLiteral("/pay/portal"));

        EXPECT_EQ(visit(link).status, 200);
        const Answer settled = billing(tenant, lena);
        EXPECT_EQ(settled.json["status"], "active");
        // Once settled, both keys are absent from the answer, not merely empty or false.
        EXPECT_FALSE(settled.json.contains("paymentProblem")) << settled.body.constData();
        EXPECT_FALSE(settled.json.contains("unpaidPlan"));
        EXPECT_EQ(tenantOf(lena, c.tenant)["status"], "active");
        EXPECT_EQ(visit(link).status, 404);
    }
    // The overdue business keeps its plan; only what was owed is settled.
    EXPECT_EQ(billing(QStringLiteral("biz_overdue"), lena).json["plan"]["code"], "starter");
    // The archived business is in use again: its engine link opens.
    EXPECT_EQ(engineLink(), 101);
}

TEST_F(CloudStandinOnboardingTest, CheckoutsAndPortalsAreRefusedToThoseWhoMayNotPay) {
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    const QString admin = accessOf(QStringLiteral("acct_admin"));
    // Paths name a business by id or by slug. {} sends no body, while Json::object() sends an
    // empty one, so "no plan" tests a missing key and not a missing body. An admin may start a
    // checkout but not open the portal, which the owner may. Unlike invitations, a business of
    // someone else gives 403 and only an unknown one 404. The expected code is empty where the
    // request succeeds.
    const struct {
        const char* name;
        const char* path;
        QString bearer;
        std::optional<Json> body;
        int status;
        const char* code;
    } cases[] = {
        {"an admin changes the plan", "/api/t/biz_bakery/billing/checkout", admin, Json{{"plan", "growth"}},
         200, ""},
        {"a yearly plan by slug", "/api/t/harbour-cafe/billing/checkout", owner,
         Json{{"plan", "growth_year"}}, 200, ""},
        {"a website plan", "/api/t/biz_cafe/billing/checkout", owner, Json{{"plan", "website"}}, 200, ""},
        {"an unknown plan", "/api/t/biz_cafe/billing/checkout", owner, Json{{"plan", "platinum"}}, 400,
         "invalid_plan"},
        {"a retired plan", "/api/t/biz_cafe/billing/checkout", owner, Json{{"plan", "website_legacy"}}, 400,
         "invalid_plan"},
        {"a plan that is no text", "/api/t/biz_cafe/billing/checkout", owner, Json{{"plan", 7}}, 400,
         "invalid_request"},
        {"no plan", "/api/t/biz_cafe/billing/checkout", owner, Json::object(), 400, "standin_contract"},
        {"a member", "/api/t/biz_bakery/billing/checkout", accessOf(QStringLiteral("acct_section")),
         Json{{"plan", "growth"}}, 403, "forbidden"},
        {"someone else's business", "/api/t/biz_archived/billing/checkout", owner, Json{{"plan", "growth"}},
         403, "forbidden"},
        {"a protected billing", "/api/t/biz_guarded/billing/checkout",
         accessOf(QStringLiteral("acct_guarded")), Json{{"plan", "growth"}}, 403, "stepup_required"},
        {"no business", "/api/t/biz_nowhere/billing/checkout", owner, Json{{"plan", "growth"}}, 404,
         "not_found"},
        {"no sign-in", "/api/t/biz_cafe/billing/checkout", {}, Json{{"plan", "growth"}}, 401, "unauthorized"},
        {"the owner's portal", "/api/t/biz_cafe/billing/portal", owner, {}, 200, ""},
        {"an admin's portal", "/api/t/biz_bakery/billing/portal", admin, {}, 403, "forbidden"},
        {"a driver's portal",
         "/api/t/biz_cafe/billing/portal",
         accessOf(QStringLiteral("acct_driver")),
         {},
         403,
         "forbidden"},
        {"a body on the portal", "/api/t/biz_cafe/billing/portal", owner, Json{{"return", "x"}}, 400,
         "standin_contract"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = calls.call("POST", QString::fromLatin1(c.path), c.body, c.bearer);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code));
        // A page address is handed out exactly when the request is granted, so no refusal carries
        // one.
        EXPECT_EQ(answer.json.contains("url"), c.status == 200);
    }
    // None of those pages was visited: the plans stay as they were.
    EXPECT_EQ(billing(QStringLiteral("biz_bakery"), owner).json["plan"]["code"], "growth");
    // A website checkout was granted for this business above, yet it is still on starter, because
    // granting one changes nothing.
    EXPECT_EQ(billing(QStringLiteral("biz_cafe"), owner).json["plan"]["code"], "starter");
}

// Tries one checkout token where it does not belong, then with a HEAD request, and at last in a
// real visit. That the visit works shows that none of the earlier tries used the token up.
TEST_F(CloudStandinOnboardingTest, APageTakesOnlyItsOwnLiveTokenAndALinkCheckSpendsNothing) {
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    const QUrl checkoutPage(checkout(QStringLiteral("biz_cafe"), "growth", owner).text("url"));
    const QString token = QUrlQuery(checkoutPage).queryItemValue(QStringLiteral("token"));
    // The last row carries a live token, but a checkout's token opens only the checkout page.
    const struct {
        const char* name;
        QString target;
    } refused[] = {
        {"no token", QStringLiteral("/pay/checkout")},
        {"an unknown token", QStringLiteral("/pay/checkout?token=not-a-page")},
        {"a checkout's token on the portal", QStringLiteral("/pay/portal?token=") + token},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const Answer answer = calls.raw("GET", c.target);
        EXPECT_EQ(answer.status, 404);
        // These addresses are opened in a browser, so even the refusal is a web page and not the
        // API's JSON error.
        EXPECT_TRUE(answer.contentType.startsWith("text/html")) << answer.contentType.constData();
    }
    // HEAD is what a link checker sends. It sees the same 200 as a visitor but leaves the plan at
    // starter. raw() takes a request target, so path and query are joined by hand.
    EXPECT_EQ(calls.raw("HEAD", checkoutPage.path() + u'?' + checkoutPage.query()).status, 200);
    EXPECT_EQ(billing(QStringLiteral("biz_cafe"), owner).json["plan"]["code"], "starter");
    EXPECT_TRUE(browser.opener()(checkoutPage));
    EXPECT_EQ(browser.visits().last().status, 200);
    EXPECT_EQ(billing(QStringLiteral("biz_cafe"), owner).json["plan"]["code"], "growth");
}

TEST_F(CloudStandinOnboardingTest, APageAddressIsOnlyEverOnTheLoopbackHostTheClientUsed) {
    const QString owner = accessOf(QStringLiteral("acct_owner"));
    // Goes through raw() so that the Host header can be chosen freely; the bearer header and the
    // JSON text then have to be written out too.
    const auto asked = [&](const QByteArray& host) {
        return calls.raw("POST", QStringLiteral("/api/t/biz_cafe/billing/checkout"), R"({"plan": "growth"})",
                         {{"authorization", "Bearer " + owner.toLatin1()}, {"host", host}});
    };
    // The page address repeats the name the client used, so a client that came by localhost is
    // sent back to localhost.
    const Answer local = asked("localhost:" + QByteArray::number(cloud.port()));
    EXPECT_EQ(QUrl(local.text("url")).host(), QStringLiteral("localhost")) << local.body.constData();
    // A host that is not loopback is turned down with 400 even for the owner, before any address
    // is built from it.
    const Answer forged = asked("pay.example.test");
    EXPECT_EQ(forged.status, 400) << forged.body.constData();
    EXPECT_EQ(forged.code(), QStringLiteral("invalid_request"));
}

} // namespace
