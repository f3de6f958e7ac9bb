#include "brenvik_app/src/cloud/business/website/website_domains_screen.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using platform::testing::CloudStandin;

const QString kDomainsTenant = QStringLiteral("biz_bakery");
// Site 12 must agree with the setApp(12) in openScreen() and the site number in lay(), or the
// screen and the laid domains would belong to different sites.
const QString kDomainsPath = QStringLiteral("/api/t/biz_bakery/sites/12/domains");
const QString kCheckPath = kDomainsPath + QStringLiteral("/check");
const QString kMainPath = kDomainsPath + QStringLiteral("/main");
const QString kSiteHost = QStringLiteral("olivias-bakery.brenvik.site");
// The screen's own sentence for an answer it cannot use, as opposed to a refusal whose message
// comes from the service.
const QString kFailedSentence =
    QStringLiteral("Could not check your domain. Check your connection and try again.");

Json laidDomain(const char* domain, const Json& status, bool main = false) {
    Json entry{{"domain", domain}, {"main", main}, {"zone", "example.com"}, {"records", Json::array()}};
    // A null status leaves the member out altogether instead of sending null, which gives the
    // tests a domain with no status at all.
    if (!status.is_null())
        entry["status"] = status;
    return entry;
}

class WebsiteDomainsScreenTest : public AccountViewTest {
protected:
    // Signing in here means that the session exists before a test body runs, so tests can call
    // lay() or openScreen() first.
    WebsiteDomainsScreenTest() { signInToWorkspace(QStringLiteral("acct_owner"), kDomainsTenant); }
    ~WebsiteDomainsScreenTest() override {
        // The screen goes first since it was given the bare session pointer. Resetting it in the
        // destructor body also means that the timers and the clock are still alive when it goes.
        screen.reset();
        session.reset();
        runFrames();
    }
    // Opens the screen and returns after its first load, whether that worked or failed. Domains
    // laid before this call are in the first document; those laid later need a retry() or another
    // call that brings a document.
    WebsiteDomainsScreenState& openScreen() {
        screen = std::make_unique<WebsiteDomainsScreenState>();
        // The timers and the session, tenant and site are all set before start(), which begins the
        // load and the poll with them.
        screen->useTimers(pollTimers);
        screen->setSessionObject(session.get());
        screen->setTenant(kDomainsTenant);
        screen->setApp(12);
        screen->start();
        EXPECT_TRUE(waitIdle());
        return *screen;
    }
    bool waitIdle() {
        // A screen that was reset counts as not idle, so waiting without one times out and gives
        // false.
        return QTest::qWaitFor([&] { return screen && !screen->busy(); }, 10'000);
    }
    Json lay(const Json& members) {
        Json body{{"business", "biz_bakery"}, {"site", 12}};
        for (const auto& [key, value] : members.items())
            body[key] = value;
        return cloud->control("POST", QStringLiteral("/_standin/website"), body);
    }
    // Moves the poll's clock on and lets every check it started finish.
    void advance(std::chrono::milliseconds by) {
        // The order matters: moving the clock only makes timers due, fireDue() runs them, and the
        // wait then lets the calls they started finish. The ASSERT leaves just this helper, not
        // the test that called it.
        pollClock.advance(by);
        pollTimers.fireDue();
        ASSERT_TRUE(waitIdle());
    }
    // The domains the poll checked, in order.
    std::vector<std::string> checked() {
        // Covers the time since the last clearRequests(), and includes checks made by hand through
        // check() as well. A request without a domain gives an empty string, so it still shows up
        // in the comparison.
        std::vector<std::string> domains;
        for (const Json& request : sent("POST", kCheckPath))
            domains.push_back(request["body"].value("domain", std::string()));
        return domains;
    }
    // An index past the end gives an empty map, not a crash, so tests check the number of cards
    // where a missing one could pass for an empty value.
    QVariantMap card(int index) { return screen->cards().value(index).toMap(); }

    // Declared in order of dependence: the timers read the clock and the screen uses the timers.
    // Members are destroyed in reverse, so none outlives what it refers to.
    platform::ManualClock pollClock;
    platform::ClockTimers pollTimers{pollClock};
    std::unique_ptr<WebsiteDomainsScreenState> screen;
};

TEST(WebsiteDomainsTexts, StatusLabelsAndRecordLines) {
    // Only the exact lower-case words are known. "LIVE", a missing status and a number all read as
    // waiting for DNS, so an unexpected answer never looks finished.
    const struct {
        Json status;
        const char* label;
    } statuses[] = {
        {"verifying", "Verifying ownership"},
        {"certificate", "Getting HTTPS certificate"},
        {"live", "Live — HTTPS ready"},
        {"pending", "Waiting for DNS"},
        {"LIVE", "Waiting for DNS"},
        {nullptr, "Waiting for DNS"},
        {3, "Waiting for DNS"},
    };
    for (const auto& one : statuses)
        EXPECT_EQ(websiteDomainStatusLabel(QStringLiteral("en"), one.status), QString::fromUtf8(one.label))
            << one.status.dump();
    // Two records that differ in the optional flag: false gives one line, true adds the note as a
    // second line.
    const Json cname{{"type", "CNAME"}, {"name", "www"}, {"value", "edge.brenvik.site"}, {"optional", false}};
    const Json twin{{"type", "A"}, {"name", "@"}, {"value", "203.0.113.10"}, {"optional", true}};
    EXPECT_EQ(websiteDomainRecordLine(QStringLiteral("en"), cname),
              QStringLiteral("CNAME · Name: www · Value: edge.brenvik.site"));
    EXPECT_EQ(
        websiteDomainRecordLine(QStringLiteral("en"), twin),
        QStringLiteral("A · Name: @ · Value: 203.0.113.10\nOptional: redirects the www / bare pair to your "
                       "connected address."));
    // "Name:" and "Value:" stay English; the separator and the note follow the wording; values as sent.
    for (const char* wording : {"fa", "faDigits"}) {
        SCOPED_TRACE(wording);
        const QString line = websiteDomainRecordLine(QString::fromLatin1(wording), twin);
        EXPECT_TRUE(line.startsWith(QStringLiteral("A ، Name: @ ، Value: 203.0.113.10\n")))
            << line.toStdString();
        // A right-to-left isolate keeps the Persian note in order after the Latin record.
        EXPECT_EQ(line.section(u'\n', 1),
                  QChar(0x2067) + websiteDomainsWord(QStringLiteral("fa"), QStringLiteral("optionalNote")) +
                      QChar(0x2069));
        // The Persian note must differ from the English one; if the lookup fell back to English,
        // the comparison above would hold just the same.
        EXPECT_NE(websiteDomainsWord(QStringLiteral("fa"), QStringLiteral("optionalNote")),
                  websiteDomainsWord(QStringLiteral("en"), QStringLiteral("optionalNote")));
    }
    // Only a true boolean makes a record optional; the text "yes" does not. The record also has no
    // name or value, which must not stop the line from being made.
    EXPECT_FALSE(websiteDomainRecordLine(QStringLiteral("en"), Json{{"type", "A"}, {"optional", "yes"}})
                     .contains(QStringLiteral("Optional")));
}

TEST_F(WebsiteDomainsScreenTest, TheDocumentAndItsCardsAsTheServiceSendsThem) {
    // No domains are laid yet, so the first document has only the site's own address, and that is
    // the main one.
    WebsiteDomainsScreenState& state = openScreen();
    ASSERT_TRUE(state.hasDocument());
    EXPECT_EQ(state.mainLine(), QStringLiteral("Main address: ") + kSiteHost);
    EXPECT_EQ(state.cnameLine(), QStringLiteral("CNAME / ALIAS target: edge.brenvik.site"));
    // Going back to the site's own address is offered only while another address is the main one.
    EXPECT_FALSE(state.siteMainShown());
    EXPECT_TRUE(state.cards().isEmpty());
    EXPECT_EQ(state.words().value(QStringLiteral("fieldLabel")),
              QStringLiteral("Your domain, e.g. www.example.com"));

    Json problem{{"message", "Your CNAME points elsewhere."}};
    Json withProblem = laidDomain("www.example.com", "verifying");
    withProblem["problem"] = problem;
    withProblem["checked_at"] = "2026-03-04T10:00:00Z";
    // Two proper records and a bare 7. The number is skipped, so the card below has two lines.
    withProblem["records"] = Json::array(
        {Json{{"type", "CNAME"}, {"name", "www"}, {"value", "edge.brenvik.site"}, {"optional", false}},
         Json{{"type", "A"}, {"name", "@"}, {"value", "203.0.113.10"}, {"optional", true}}, 7});
    // Wrong kinds of values on a live domain: a problem that is a text is ignored, while a time
    // that cannot be read is shown as it was sent.
    Json oddProblem = laidDomain("shop.example.com", "live");
    oddProblem["problem"] = "a text, not an object";
    oddProblem["checked_at"] = "yesterday";
    // Five entries give three cards: the plain text and the entry whose domain is a number are
    // dropped, and the rest keep their order.
    lay(Json{{"domains", Json::array({withProblem, oddProblem, laidDomain("main.example.com", "live", true),
                                      "not an object", Json{{"domain", 5}}})}});
    state.retry();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state.mainLine(), QStringLiteral("Main address: main.example.com"));
    ASSERT_TRUE(state.siteMainShown());
    EXPECT_EQ(state.siteMainLabel(),
              QStringLiteral("Use ") + kSiteHost + QStringLiteral(" as the main address"));
    ASSERT_EQ(state.cards().size(), 3);
    EXPECT_EQ(card(0).value(QStringLiteral("domain")), QStringLiteral("www.example.com"));
    EXPECT_EQ(card(0).value(QStringLiteral("statusLabel")), QStringLiteral("Verifying ownership"));
    EXPECT_EQ(card(0).value(QStringLiteral("problem")), QStringLiteral("Your CNAME points elsewhere."));
    // In English the time appears exactly as the service sent it; a formatted date appears only
    // after the wording changes below.
    EXPECT_EQ(card(0).value(QStringLiteral("checked")), QStringLiteral("Last checked: 2026-03-04T10:00:00Z"));
    EXPECT_EQ(card(0).value(QStringLiteral("zoneLine")),
              QStringLiteral("In your DNS provider’s zone example.com, add these records:"));
    EXPECT_EQ(
        card(0).value(QStringLiteral("records")).toStringList(),
        (QStringList{QStringLiteral("CNAME · Name: www · Value: edge.brenvik.site"),
                     QStringLiteral("A · Name: @ · Value: 203.0.113.10\nOptional: redirects the www / bare "
                                    "pair to your connected address.")}));
    // Only a live domain that is not the main address offers to become it; only an object is a problem.
    EXPECT_FALSE(card(0).value(QStringLiteral("makeMainShown")).toBool());
    EXPECT_TRUE(card(1).value(QStringLiteral("makeMainShown")).toBool());
    EXPECT_EQ(card(1).value(QStringLiteral("problem")), QString());
    EXPECT_EQ(card(1).value(QStringLiteral("checked")), QStringLiteral("Last checked: yesterday"));
    EXPECT_TRUE(card(2).value(QStringLiteral("isMain")).toBool());
    EXPECT_FALSE(card(2).value(QStringLiteral("makeMainShown")).toBool());

    // In Persian the time is the Solar Hijri date; the values in sentences are held apart.
    state.setWording(QStringLiteral("fa"));
    // The expected date comes from the same formatter that the account pages use, so this checks
    // that the screen passes the time through it, not how the calendar is worked out.
    const QString date = AccountDates::format(
        QDateTime::fromString(QStringLiteral("2026-03-04T10:00:00Z"), Qt::ISODate), QStringLiteral("fa"));
    // No load happens between the change of wording and this line: the card is worded anew from
    // the document already held. The unreadable time still falls back to the text as sent.
    EXPECT_TRUE(card(0).value(QStringLiteral("checked")).toString().endsWith(date));
    EXPECT_TRUE(card(1).value(QStringLiteral("checked")).toString().endsWith(QStringLiteral("yesterday")));
    // The pair 0x2066 and 0x2069 opens and closes a left-to-right isolate, which keeps the dots
    // and parts of a domain in order inside a right-to-left sentence.
    EXPECT_TRUE(
        state.mainLine().contains(QChar(0x2066) + QStringLiteral("main.example.com") + QChar(0x2069)));
    EXPECT_TRUE(card(0)
                    .value(QStringLiteral("zoneLine"))
                    .toString()
                    .contains(QChar(0x2066) + QStringLiteral("example.com")));

    // A document without the list shows the addresses and no cards.
    lay(Json{{"domains", nullptr}});
    state.retry();
    ASSERT_TRUE(waitIdle());
    // A null list counts as no domains, not as a failed load, so the document is still accepted.
    EXPECT_TRUE(state.hasDocument());
    EXPECT_TRUE(state.cards().isEmpty());
    EXPECT_FALSE(state.mainLine().isEmpty());
}

TEST_F(WebsiteDomainsScreenTest, EveryThirtySecondsOnlyPendingDomainsAreCheckedInOrder) {
    // Besides the live b, the list has a known pending status, a missing one, a certificate under
    // way and an unknown word. All except b count as pending for the poll.
    lay(Json{{"domains",
              Json::array({laidDomain("a.example.com", "pending"), laidDomain("b.example.com", "live"),
                           laidDomain("c.example.com", nullptr), laidDomain("d.example.com", "certificate"),
                           laidDomain("e.example.com", "odd")})}});
    // A problem on a live domain does not bring it back into the poll; the status alone decides.
    lay(Json{{"update", {{"b.example.com", {{"problem", {{"message", "Live but odd."}}}}}}}});
    WebsiteDomainsScreenState& state = openScreen();
    ASSERT_TRUE(state.polling());
    cloud->clearRequests();
    // Stopping at 29 seconds and then adding one pins the interval from both sides: nothing is
    // checked early, and the checks run at exactly 30.
    advance(std::chrono::seconds(29));
    EXPECT_TRUE(checked().empty());
    advance(std::chrono::seconds(1));
    EXPECT_EQ(checked(),
              (std::vector<std::string>{"a.example.com", "c.example.com", "d.example.com", "e.example.com"}));
    // Each check's answer became the document: the stamps are there.
    EXPECT_FALSE(card(0).value(QStringLiteral("checked")).toString().isEmpty());

    // Once a domain is live it is no longer checked.
    lay(Json{{"update",
              {{"a.example.com", {{"status", "live"}}},
               {"c.example.com", {{"status", "live"}}},
               {"d.example.com", {{"status", "live"}}},
               {"e.example.com", {{"status", "live"}}}}}});
    // The poll picks domains from the document it holds, so the new statuses must be loaded first;
    // otherwise the next tick would still check the four.
    state.retry();
    ASSERT_TRUE(waitIdle());
    cloud->clearRequests();
    advance(WebsiteDomainsScreenState::pollInterval);
    EXPECT_TRUE(checked().empty());
    // With nothing left to check the poll keeps running, so a domain that becomes pending later is
    // picked up without a restart.
    EXPECT_TRUE(state.polling());
}

TEST_F(WebsiteDomainsScreenTest, NoPollWhileCoveredOrTheDialogIsOpenOrACallRuns) {
    lay(Json{{"domains",
              Json::array({laidDomain("a.example.com", "pending"), laidDomain("b.example.com", "live")})}});
    WebsiteDomainsScreenState& state = openScreen();
    cloud->clearRequests();
    // While another page covers the screen, a tick passes without sending anything.
    state.setCovered(true);
    advance(WebsiteDomainsScreenState::pollInterval);
    EXPECT_TRUE(checked().empty());
    state.setCovered(false);
    advance(WebsiteDomainsScreenState::pollInterval);
    // Exactly one check after uncovering: the tick missed while covered is not made up for.
    EXPECT_EQ(checked(), std::vector<std::string>{"a.example.com"});

    // The disconnect question covers the screen too.
    cloud->clearRequests();
    state.askDisconnect(QStringLiteral("b.example.com"));
    ASSERT_TRUE(state.confirmShown());
    // The open question makes the screen count as not on top, which holds the poll back although
    // setCovered() was not called.
    EXPECT_FALSE(state.onTop());
    advance(WebsiteDomainsScreenState::pollInterval);
    EXPECT_TRUE(checked().empty());
    // Answering no closes the question and sends nothing, so the check found below comes from the
    // next tick.
    state.answerDisconnect(false);
    advance(WebsiteDomainsScreenState::pollInterval);
    EXPECT_EQ(checked(), std::vector<std::string>{"a.example.com"});

    // A tick that finds a call running is skipped, not queued.
    cloud->clearRequests();
    // Holding the load's answer for 300 ms keeps the call running while the timer fires by hand.
    // Without the delay it could finish first, and the tick would find the screen idle.
    cloud->fault(holdAnswers(kDomainsPath, std::chrono::milliseconds(300)));
    state.retry();
    ASSERT_TRUE(state.busy());
    pollClock.advance(WebsiteDomainsScreenState::pollInterval);
    pollTimers.fireDue();
    ASSERT_TRUE(waitIdle());
    // Read only after the held load has ended, since a tick that had been queued would have sent
    // its check by then.
    EXPECT_TRUE(checked().empty());
    cloud->clearFaults();

    // Leaving the screen ends the poll.
    screen.reset();
    // The screen must give up its timer when it is destroyed; one left behind would call into an
    // object that is gone.
    EXPECT_EQ(pollTimers.activeCount(), 0);
}

TEST_F(WebsiteDomainsScreenTest, AFailedCheckShowsItsErrorAndTheTickGoesOn) {
    lay(Json{{"domains",
              Json::array({laidDomain("a.example.com", "pending"), laidDomain("b.example.com", "pending"),
                           laidDomain("c.example.com", "pending")})}});
    const Json refusal{
        {"status", 502}, {"code", "dns_unreachable"}, {"message", "We could not reach your DNS."}};
    // The first and last of the three are refused and the middle one succeeds, which tests both
    // that the row goes on after a refusal and that it leaves an error at its end.
    lay(Json{
        {"update", {{"a.example.com", {{"refusal", refusal}}}, {"c.example.com", {{"refusal", refusal}}}}}});
    WebsiteDomainsScreenState& state = openScreen();
    cloud->clearRequests();
    advance(WebsiteDomainsScreenState::pollInterval);
    // The refusal of a does not stop the tick: b and c are still checked, in the order of the
    // list.
    EXPECT_EQ(checked(), (std::vector<std::string>{"a.example.com", "b.example.com", "c.example.com"}));
    // The success of b does not leave the error empty at the end, because c is refused after it.
    EXPECT_EQ(state.error(), QStringLiteral("We could not reach your DNS."));
    // The earlier document stays: b was stamped by its check.
    ASSERT_EQ(state.cards().size(), 3);
    EXPECT_FALSE(card(1).value(QStringLiteral("checked")).toString().isEmpty());
    // The next tick tries them all again.
    advance(WebsiteDomainsScreenState::pollInterval);
    // The record was not cleared between the ticks, so three checks from each make six. Refused
    // domains are not set aside.
    EXPECT_EQ(checked().size(), 6u);
}

TEST_F(WebsiteDomainsScreenTest, TheButtonsSendTheirCallsAndTheFieldAsTypedButTrimmed) {
    lay(Json{{"domains", Json::array({laidDomain("live.example.com", "live")})}});
    WebsiteDomainsScreenState& state = openScreen();
    // Blanks and a tab around the name, and capitals inside it. What is sent loses the blanks but
    // keeps the capitals, and the field keeps what was typed.
    state.setDomain(QStringLiteral("  www.Shop.Example.com \t"));
    state.connectDomain();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(sent("POST", kDomainsPath).size(), 1u);
    EXPECT_EQ(sent("POST", kDomainsPath)[0]["body"], (Json{{"domain", "www.Shop.Example.com"}}));
    EXPECT_EQ(state.domain(), QStringLiteral("  www.Shop.Example.com \t"));
    // The answer to connecting carries the new document, so the second card is there without a
    // separate load.
    ASSERT_EQ(state.cards().size(), 2);
    EXPECT_EQ(card(1).value(QStringLiteral("statusLabel")), QStringLiteral("Waiting for DNS"));

    state.check(QStringLiteral("www.shop.example.com"));
    ASSERT_TRUE(waitIdle());
    // back() takes the latest request, as earlier ones to the same path stay in the record.
    EXPECT_EQ(sent("POST", kCheckPath).back()["body"], (Json{{"domain", "www.shop.example.com"}}));
    state.makeMain(QStringLiteral("live.example.com"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("PUT", kMainPath).back()["body"], (Json{{"domain", "live.example.com"}}));
    EXPECT_EQ(state.mainLine(), QStringLiteral("Main address: live.example.com"));
    // With a connected domain as the main address, the way back to the site's own address appears;
    // using it below makes it disappear again.
    ASSERT_TRUE(state.siteMainShown());
    state.useSiteAddress();
    ASSERT_TRUE(waitIdle());
    // Going back to the site's address is an explicit null, not a missing member. Comparing the
    // text of the whole body shows that it was sent as such.
    EXPECT_EQ(sent("PUT", kMainPath).back()["body"].dump(), R"({"domain":null})");
    EXPECT_FALSE(state.siteMainShown());

    // One call at a time: a second one meanwhile is dropped.
    cloud->clearRequests();
    // The check is held long enough for the two calls after it to meet a busy screen.
    cloud->fault(holdAnswers(kCheckPath, std::chrono::milliseconds(300), "POST"));
    state.check(QStringLiteral("live.example.com"));
    state.makeMain(QStringLiteral("live.example.com"));
    state.connectDomain();
    ASSERT_TRUE(waitIdle());
    // A single line proves that both later calls were dropped rather than sent afterwards, and
    // also that a check is not followed by a separate load.
    EXPECT_EQ(requestLines(), std::vector<std::string>{"POST " + kCheckPath.toStdString()});
}

TEST_F(WebsiteDomainsScreenTest, DomainNamesTheServiceRefusesAreShownAndTheDocumentStays) {
    WebsiteDomainsScreenState& state = openScreen();
    const struct {
        const char* what;
        QString typed;
        std::string sent;
        const char* error;
    } cases[] = {
        {"an empty field", QString(), "", "Enter your domain, like www.example.com."},
        {"only blanks", QStringLiteral("   "), "", "Enter your domain, like www.example.com."},
        {"a blank inside", QStringLiteral("my shop.example.com"), "my shop.example.com",
         "A domain name can’t contain spaces."},
        {"300 characters", QString(288, u'a') + QStringLiteral(".example.com"),
         std::string(288, 'a') + ".example.com", "A domain name can’t be longer than 253 characters."},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        // Cleared for each case so that the count of one POST belongs to this case alone.
        cloud->clearRequests();
        state.setDomain(one.typed);
        state.connectDomain();
        ASSERT_TRUE(waitIdle());
        const std::vector<Json> posts = sent("POST", kDomainsPath);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0]["body"], (Json{{"domain", one.sent}}));
        EXPECT_EQ(state.error(), QString::fromUtf8(one.error));
        EXPECT_TRUE(state.hasDocument());
        // Retry is for a screen with nothing to show. Here the document is still held, so only the
        // error appears and the typed name stays for correcting.
        EXPECT_FALSE(state.retryShown());
        EXPECT_EQ(state.domain(), one.typed);
    }
    // A transport failure has the screen's own sentence; the next call clears it when it starts.
    CloudStandin::Fault garbled;
    // The answer has status 200 and valid JSON, but it is a list where an object is expected. That
    // is treated as a failed call, and the list must not replace the document.
    garbled.method = "POST";
    garbled.path = kDomainsPath;
    garbled.kind = CloudStandin::FaultKind::answer;
    garbled.status = 200;
    garbled.body = "[1, 2]";
    garbled.count = 1;
    cloud->fault(garbled);
    state.setDomain(QStringLiteral("www.example.com"));
    state.connectDomain();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state.error(), kFailedSentence);
    EXPECT_TRUE(state.cards().isEmpty());
    state.retry();
    // Read straight after retry(), before any answer could arrive, so it is the start of the call
    // that clears the error and not its success.
    EXPECT_EQ(state.error(), QString());
    ASSERT_TRUE(waitIdle());
}

TEST_F(WebsiteDomainsScreenTest, DisconnectingAsksFirstAndNamesTheDomainAsOneSegment) {
    // The first name has a slash, a hash and a question mark, which would split the path or begin
    // a fragment or query unless they are encoded as part of one segment.
    lay(Json{
        {"domains", Json::array({laidDomain("shop/x#y?z.example.com", "live"), laidDomain("..", "pending"),
                                 laidDomain("keep.example.com", "live")})}});
    WebsiteDomainsScreenState& state = openScreen();
    cloud->clearRequests();
    state.askDisconnect(QStringLiteral("shop/x#y?z.example.com"));
    ASSERT_TRUE(state.confirmShown());
    // The question names the domain exactly as laid, with its special characters.
    EXPECT_EQ(state.confirmTitle(), QStringLiteral("Disconnect shop/x#y?z.example.com?"));
    state.answerDisconnect(false);
    EXPECT_FALSE(state.confirmShown());
    // Neither asking nor answering no may send a request.
    EXPECT_TRUE(cloud->requests().empty());

    state.askDisconnect(QStringLiteral("shop/x#y?z.example.com"));
    state.answerDisconnect(true);
    ASSERT_TRUE(waitIdle());
    // The stand-in found the whole name in one segment: the domain is gone, the others stay.
    EXPECT_EQ(requestLines(),
              std::vector<std::string>{"DELETE " + kDomainsPath.toStdString() + "/shop/x#y?z.example.com"});
    EXPECT_EQ(state.error(), QString());
    // Three were laid and one is gone, so ".." has moved up to the first card.
    ASSERT_EQ(state.cards().size(), 2);
    EXPECT_EQ(card(0).value(QStringLiteral("domain")), QStringLiteral(".."));

    // A name that would climb out of the path is refused before anything is sent.
    cloud->clearRequests();
    // Encoding cannot help here, as dots stay as they are in a path: after the domains path, ".."
    // would stand for the site itself, /api/t/biz_bakery/sites/12/.
    state.askDisconnect(QStringLiteral(".."));
    state.answerDisconnect(true);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(cloud->requests().empty());
    // The refusal made on this side still shows as an error, and the list keeps both cards.
    EXPECT_FALSE(state.error().isEmpty());
    EXPECT_EQ(state.cards().size(), 2);
}

TEST_F(WebsiteDomainsScreenTest, AFailedFirstLoadOffersRetry) {
    CloudStandin::Fault refused = answerWith(
        kDomainsPath, 500, Json{{"error", {{"code", "down"}, {"message", "Domains are resting."}}}});
    // One refusal only: it meets the first load, and the retry below gets the real answer.
    refused.count = 1;
    cloud->fault(refused);
    WebsiteDomainsScreenState& state = openScreen();
    EXPECT_EQ(state.error(), QStringLiteral("Domains are resting."));
    EXPECT_FALSE(state.hasDocument());
    // Without a document there is nothing else to show, so the error comes with a retry. The offer
    // goes once a load succeeds.
    ASSERT_TRUE(state.retryShown());
    state.retry();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(state.hasDocument());
    EXPECT_FALSE(state.retryShown());
}

} // namespace
} // namespace brenvik
