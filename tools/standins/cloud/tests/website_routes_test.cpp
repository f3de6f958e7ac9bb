#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kSite = QStringLiteral("/api/t/biz_bakery/sites/12");

class CloudStandinWebsiteTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // The path is appended to kSite as it is, so it must begin with a slash: "/address" becomes
    // "/api/t/biz_bakery/sites/12/address". Without a body argument none is passed on.
    Answer send(const QByteArray& method, const QString& sub, const QString& token,
                const std::optional<Json>& body = std::nullopt) {
        return calls.call(method, kSite + sub, body, token);
    }
    // Sets state on the same site that send() talks to. A member given as null stays in the body
    // and has its own meaning, for example removing the list of domains, which differs from
    // leaving the member out.
    Json lay(const Json& members) {
        Json body{{"business", "biz_bakery"}, {"site", 12}};
        for (const auto& [key, value] : members.items())
            body[key] = value;
        return cloud.control("POST", QStringLiteral("/_standin/website"), body);
    }
    // The name and the confirmation are separate arguments so that a case can make them disagree.
    // confirmed is always true here, so a body without that consent has to be written out by hand.
    static Json change(const char* name, const QString& confirmation) {
        return Json{{"name", name}, {"confirmation", confirmation.toStdString()}, {"confirmed", true}};
    }
    static Json named(const std::string& domain) { return Json{{"domain", domain}}; }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinWebsiteTest, TheAddressChangesOnceTheFullAddressIsTypedAndThenWaitsThirtyDays) {
    const QString owner = access("acct_owner");
    const Answer first = send("GET", QStringLiteral("/address"), access("acct_viewer"));
    ASSERT_EQ(first.status, 200) << first.body.constData();
    // The whole answer is compared, so before a change there must be no google_task or
    // google_editor_url in it.
    EXPECT_EQ(first.json, (Json{{"url", "https://olivias-bakery.brenvik.site"}, {"domain", "brenvik.site"}}));

    const Answer changed =
        send("POST", QStringLiteral("/address"), owner,
             change("bakery-olivia", QStringLiteral("https://bakery-olivia.brenvik.site")));
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    EXPECT_EQ(changed.json["url"], "https://bakery-olivia.brenvik.site");
    EXPECT_TRUE(changed.json["google_task"].get<std::string>().find("https://bakery-olivia.brenvik.site") !=
                std::string::npos);
    EXPECT_EQ(changed.json["google_editor_url"], "https://business.google.com/edit/website");
    // Reading the address afterwards repeats the answer of the change, including the members about
    // the follow-up task.
    EXPECT_EQ(send("GET", QStringLiteral("/address"), owner).json, changed.json);

    // The same body is sent before and after the wait, so the clock is the only reason for the
    // different outcome.
    const Json again = change("bakery-two", QStringLiteral("https://bakery-two.brenvik.site"));
    const Answer soon = send("POST", QStringLiteral("/address"), owner, again);
    EXPECT_EQ(soon.status, 429);
    EXPECT_EQ(soon.code(), "address_change_limit");
    // 31 * 24 * 3600 is 2,678,400 seconds, one day more than the thirty that have to pass.
    cloud.advanceClock(31 * 24 * 3600);
    EXPECT_EQ(send("POST", QStringLiteral("/address"), access("acct_owner"), again).status, 200);
}

TEST_F(CloudStandinWebsiteTest, AddressChangesThatAreRefused) {
    const QString owner = access("acct_owner");
    const struct {
        const char* what;
        Json body;
        int status;
        const char* code;
    } cases[] = {
        {"upper-case letters", change("Bakery", QStringLiteral("https://Bakery.brenvik.site")), 400,
         "invalid_name"},
        {"too short", change("ab", QStringLiteral("https://ab.brenvik.site")), 400, "invalid_name"},
        {"a trailing hyphen", change("bakery-", QStringLiteral("https://bakery-.brenvik.site")), 400,
         "invalid_name"},
        {"a blank inside", change("my bakery", QStringLiteral("https://my bakery.brenvik.site")), 400,
         "invalid_name"},
        {"the name it has", change("olivias-bakery", QStringLiteral("https://olivias-bakery.brenvik.site")),
         400, "same_name"},
        {"the confirmation in another case",
         change("new-bakery", QStringLiteral("https://New-bakery.brenvik.site")), 400,
         "confirmation_mismatch"},
        {"the confirmation without its scheme",
         change("new-bakery", QStringLiteral("new-bakery.brenvik.site")), 400, "confirmation_mismatch"},
        {"not confirmed",
         Json{{"name", "new-bakery"},
              {"confirmation", "https://new-bakery.brenvik.site"},
              {"confirmed", false}},
         400, "confirmation_required"},
    };
    // The cases run one after another on the same site and none expects 429, so a refused attempt
    // does not start the thirty-day wait.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const Answer refused = send("POST", QStringLiteral("/address"), owner, one.body);
        EXPECT_EQ(refused.status, one.status) << refused.body.constData();
        EXPECT_EQ(refused.code(), one.code);
        EXPECT_FALSE(refused.json["error"]["message"].get<std::string>().empty());
    }
    // Still the seeded address, so none of the refused bodies had an effect.
    EXPECT_EQ(send("GET", QStringLiteral("/address"), owner).json["url"],
              "https://olivias-bakery.brenvik.site");
    // Only owners and admins change it.
    EXPECT_EQ(send("POST", QStringLiteral("/address"), access("acct_viewer"),
                   change("new-bakery", QStringLiteral("https://new-bakery.brenvik.site")))
                  .status,
              403);
}

TEST_F(CloudStandinWebsiteTest, AnEarlierNameStaysWithItsBusinessAndAStepUpIsAskedWhenLaid) {
    const QString owner = access("acct_owner");
    ASSERT_EQ(send("POST", QStringLiteral("/address"), owner,
                   change("olivia-cakes", QStringLiteral("https://olivia-cakes.brenvik.site")))
                  .status,
              200);
    // The cafe may not take the bakery's old name, nor its new one.
    for (const char* name : {"olivias-bakery", "olivia-cakes"}) {
        SCOPED_TRACE(name);
        // The owner's account acts for the cafe as well, so the 409 is about the name and not
        // about access.
        const Answer taken = calls.call(
            "POST", QStringLiteral("/api/t/biz_cafe/sites/3/address"),
            change(name, QStringLiteral("https://%1.brenvik.site").arg(QLatin1String(name))), owner);
        EXPECT_EQ(taken.status, 409) << taken.body.constData();
        EXPECT_EQ(taken.code(), "name_taken");
    }

    // Asks for a step-up on the next change. Setting changedAt to null clears the time of the
    // change made above; otherwise the thirty-day rule could answer with 429 before the step-up is
    // tested.
    lay(Json{{"address", {{"stepUp", true}, {"changedAt", nullptr}}}});
    const Json body = change("olivia-bakes", QStringLiteral("https://olivia-bakes.brenvik.site"));
    const Answer asked = send("POST", QStringLiteral("/address"), owner, body);
    EXPECT_EQ(asked.status, 403);
    EXPECT_EQ(asked.code(), "stepup_required");
    EXPECT_EQ(asked.json["error"]["area"], "website");
    // Records the step-up for the account. The request is then repeated with the same token and
    // the same body, so nothing else explains the 200.
    cloud.control("POST", QStringLiteral("/_standin/step-up"), Json{{"account", "acct_owner"}});
    EXPECT_EQ(send("POST", QStringLiteral("/address"), owner, body).status, 200);
}

TEST_F(CloudStandinWebsiteTest, ConnectedDomainsCarryTheirRecordsAndWaitForDns) {
    const QString owner = access("acct_owner");
    const Answer none = send("GET", QStringLiteral("/domains"), owner);
    ASSERT_EQ(none.status, 200) << none.body.constData();
    // With no domain connected the main host and the site's own host are the same, and the list is
    // present but empty.
    EXPECT_EQ(none.json, (Json{{"main_host", "olivias-bakery.brenvik.site"},
                               {"site_host", "olivias-bakery.brenvik.site"},
                               {"cname_target", "edge.brenvik.site"},
                               {"domains", Json::array()}}));

    // Sent in mixed case on purpose: the domain is listed in lower case below.
    ASSERT_EQ(send("POST", QStringLiteral("/domains"), owner, named("WWW.Example.com")).status, 200);
    const Answer both = send("POST", QStringLiteral("/domains"), owner, named("example.org"));
    ASSERT_EQ(both.status, 200) << both.body.constData();
    // Domains are listed in the order they were connected. The reference points into both, which
    // has to outlive it.
    const Json& www = both.json["domains"][0];
    EXPECT_EQ(www["domain"], "www.example.com");
    EXPECT_EQ(www["status"], "pending");
    EXPECT_EQ(www["main"], false);
    EXPECT_EQ(www["zone"], "example.com");
    EXPECT_EQ(www["records"], Json::parse(R"([
        {"type": "CNAME", "name": "www", "value": "edge.brenvik.site", "optional": false},
        {"type": "A", "name": "@", "value": "203.0.113.10", "optional": true}])"));
    const Json& bare = both.json["domains"][1];
    EXPECT_EQ(bare["zone"], "example.org");
    // For a bare domain it is the other way round: the A and AAAA records are required and the
    // CNAME for www is optional.
    EXPECT_EQ(bare["records"], Json::parse(R"([
        {"type": "A", "name": "@", "value": "203.0.113.10", "optional": false},
        {"type": "AAAA", "name": "@", "value": "2001:db8::10", "optional": false},
        {"type": "CNAME", "name": "www", "value": "edge.brenvik.site", "optional": true}])"));
    // The time of a check appears only after a check has been made, and connecting a domain does
    // not count as one.
    EXPECT_FALSE(www.contains("checked_at"));
}

TEST_F(CloudStandinWebsiteTest, DomainNamesThatAreRefusedSafely) {
    const QString owner = access("acct_owner");
    // Connected first so that "Shop.Example.com" can clash with it, which also shows that letter
    // case makes no second domain.
    ASSERT_EQ(send("POST", QStringLiteral("/domains"), owner, named("shop.example.com")).status, 200);
    // The long name is 288 letters plus the 12 characters of ".example.com", 300 in all against a
    // limit of 253. It has dots and no spaces, so the length is what gets it refused.
    const struct {
        const char* what;
        Json body;
        int status;
        const char* message;
    } cases[] = {
        {"empty", named(""), 400, "Enter your domain, like www.example.com."},
        {"a blank inside", named("my shop.example.com"), 400, "A domain name can’t contain spaces."},
        {"a tab inside", named("shop\t.example.com"), 400, "A domain name can’t contain spaces."},
        {"300 characters", named(std::string(288, 'a') + ".example.com"), 400,
         "A domain name can’t be longer than 253 characters."},
        {"no dot", named("localhost"), 400, "Enter the whole domain, like www.example.com."},
        {"the site's own address", named("olivias-bakery.brenvik.site"), 400,
         "That is a Brenvik address. Enter a domain you own."},
        {"connected already", named("Shop.Example.com"), 409, "This domain is connected already."},
        {"not a text", Json{{"domain", 5}}, 400, "\"domain\" must be a text."},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const Answer refused = send("POST", QStringLiteral("/domains"), owner, one.body);
        EXPECT_EQ(refused.status, one.status) << refused.body.constData();
        EXPECT_EQ(refused.json["error"]["message"], one.message);
    }
    // Just the domain connected at the start is left, so no refused name was added.
    EXPECT_EQ(send("GET", QStringLiteral("/domains"), owner).json["domains"].size(), 1u);
}

TEST_F(CloudStandinWebsiteTest, ChecksStampTheDomainAndALiveOneBecomesTheMainAddressUntilDisconnected) {
    const QString owner = access("acct_owner");
    ASSERT_EQ(send("POST", QStringLiteral("/domains"), owner, named("www.example.com")).status, 200);
    // A check stamps the time but does not make the domain live, as the refused PUT below shows.
    const Answer checked = send("POST", QStringLiteral("/domains/check"), owner, named("www.example.com"));
    ASSERT_EQ(checked.status, 200) << checked.body.constData();
    EXPECT_TRUE(checked.json["domains"][0]["checked_at"].is_string());
    // A domain that was never connected cannot be checked and gives 404.
    EXPECT_EQ(send("POST", QStringLiteral("/domains/check"), owner, named("other.example.com")).status, 404);

    // Not live yet: it cannot be the main address.
    const Answer early = send("PUT", QStringLiteral("/domains/main"), owner, named("www.example.com"));
    EXPECT_EQ(early.status, 409);
    EXPECT_EQ(early.code(), "domain_not_live");

    // The update is keyed by the domain name and names just the members to change, so several
    // domains could be altered in one call.
    lay(Json{{"update", {{"www.example.com", {{"status", "live"}}}}}});
    const Answer main = send("PUT", QStringLiteral("/domains/main"), owner, named("www.example.com"));
    ASSERT_EQ(main.status, 200) << main.body.constData();
    EXPECT_EQ(main.json["main_host"], "www.example.com");
    EXPECT_EQ(main.json["domains"][0]["main"], true);
    // A null domain is how the site's own address is chosen again. The domain stays connected and
    // merely loses its main mark.
    const Answer own = send("PUT", QStringLiteral("/domains/main"), owner, Json{{"domain", nullptr}});
    EXPECT_EQ(own.json["main_host"], "olivias-bakery.brenvik.site");
    EXPECT_EQ(own.json["domains"][0]["main"], false);

    // Makes the domain the main address once more, so that removing it also has to move main_host
    // back.
    ASSERT_EQ(send("PUT", QStringLiteral("/domains/main"), owner, named("www.example.com")).status, 200);
    const Answer gone = send("DELETE", QStringLiteral("/domains/www.example.com"), owner);
    ASSERT_EQ(gone.status, 200) << gone.body.constData();
    EXPECT_TRUE(gone.json["domains"].empty());
    EXPECT_EQ(gone.json["main_host"], "olivias-bakery.brenvik.site");
    // A second removal finds nothing and gives 404, not another 200.
    EXPECT_EQ(send("DELETE", QStringLiteral("/domains/www.example.com"), owner).status, 404);
}

TEST_F(CloudStandinWebsiteTest, LaidRefusalsProblemsAndListsAndWhoMayChangeDomains) {
    const QString owner = access("acct_owner");
    ASSERT_EQ(send("POST", QStringLiteral("/domains"), owner, named("www.example.com")).status, 200);
    const Json refusal{
        {"status", 502}, {"code", "dns_unreachable"}, {"message", "We could not reach your DNS."}};
    lay(Json{{"update",
              {{"www.example.com", {{"refusal", refusal}, {"problem", {{"message", "No CNAME yet."}}}}}}}});
    // Asks twice because a laid refusal stays in force until it is cleared, unlike one that is
    // used up by the first call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Answer refused =
            send("POST", QStringLiteral("/domains/check"), owner, named("www.example.com"));
        EXPECT_EQ(refused.status, 502);
        EXPECT_EQ(refused.json["error"]["message"], "We could not reach your DNS.");
    }
    // The laid problem is part of what the list shows, while the laid refusal only steers the
    // check route and must not leak into the answer.
    const Json shown = send("GET", QStringLiteral("/domains"), owner).json["domains"][0];
    EXPECT_EQ(shown["problem"]["message"], "No CNAME yet.");
    EXPECT_FALSE(shown.contains("_refusal"));
    // A null refusal clears the laid one, so the same check now succeeds.
    lay(Json{{"update", {{"www.example.com", {{"refusal", nullptr}}}}}});
    EXPECT_EQ(send("POST", QStringLiteral("/domains/check"), owner, named("www.example.com")).status, 200);

    // Without the list the answer has no "domains" member at all.
    lay(Json{{"domains", nullptr}});
    const Answer bare = send("GET", QStringLiteral("/domains"), owner);
    EXPECT_FALSE(bare.json.contains("domains")) << bare.body.constData();
    lay(Json{{"domains", Json::array({Json{{"domain", "odd.example"}}, 7})}});
    // A laid list is answered as it stands: the bare number 7 comes back at index 1 although it is
    // no domain object.
    EXPECT_EQ(send("GET", QStringLiteral("/domains"), owner).json["domains"][1], 7);

    // A member reads; only owners, admins and members with "website_manage" change.
    EXPECT_EQ(send("GET", QStringLiteral("/domains"), access("acct_viewer")).status, 200);
    EXPECT_EQ(send("POST", QStringLiteral("/domains"), access("acct_section"), named("a.example.com")).status,
              403);
}

} // namespace
