/*
 * Checks a business's claims list against a local HTTP peer that answers from scripts. The fixture
 * builds a client and a page on that peer, and a model tester watches the page's row signals
 * throughout. A test queues its answer, starts a load, waits until loading() drops, then reads the
 * rows through their roles or the requests through peer.seen(). Tests of overlapping loads hold
 * one answer back until peer.release(), so that a later request can finish first.
 */
#include "brenvik_app/src/claims/business_claims_page.h"

#include "brenvik_app/src/cloud/api.h"

#include "platform/http/response.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using platform::testing::HttpPeer;

QCoro::Task<std::optional<QString>> claimsPageToken() {
    co_return QStringLiteral("claims-access");
}

// `count` claim summaries numbered from `first`.
Json claimsPageAnswer(int count, int first = 0) {
    // Numbers follow `first`, so claimsPageAnswer(50, 100) holds c100 to c149 with order numbers
    // 1100 to 1149, and a test can tell by id which answer a row came from.
    Json claims = Json::array();
    for (int number = first; number < first + count; ++number)
        claims.push_back(Json{{"id", "c" + std::to_string(number)},
                              {"place_name", "Pizza Hub"},
                              {"reason", "late"},
                              {"status", "review"},
                              {"runtime_id", 1000 + number},
                              {"amount_pence", 1250},
                              {"currency", "gbp"},
                              {"response_until", "not a date"}});
    return Json{{"claims", claims}};
}

// Answers once the test releases the peer, with its own body: answers can then arrive out of order.
HttpPeer::Script claimsPageHeld(HttpPeer& peer, Json body) {
    // The body is read after the wait, out of the lambda's own captures, so the stored script and
    // the peer must both still exist when the release comes.
    return [&peer, body](platform::http::Request) -> QCoro::Task<platform::http::Response> {
        co_await qCoro(&peer, &HttpPeer::released);
        co_return platform::http::Response::json(body, 200);
    };
}

class ClaimsPageTest : public testing::Test {
protected:
    void SetUp() override {
        api = std::make_unique<ControlApi>(QUrl(peer.url()));
        api->tokenSource = claimsPageToken;
        page = std::make_unique<BusinessClaimsPage>(*api, QStringLiteral("biz one/2"));
        // Fatal mode ends the run at the first row signal or index that contradicts the model's
        // contract, so the tests on this fixture also check how rows are announced.
        tester = std::make_unique<QAbstractItemModelTester>(
            page.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Gives true at once when no load runs, so it tells something only after a call that has
    // already raised loading(). False means five seconds went by.
    bool settled() {
        return QTest::qWaitFor([this] { return !page->loading(); }, 5000);
    }

    // A failed ASSERT leaves this helper only; the calling test goes on with its own checks.
    void loadFresh(int count) {
        peer.then(HttpPeer::json(claimsPageAnswer(count)));
        page->refresh();
        ASSERT_TRUE(settled());
    }

    HttpPeer peer;
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<BusinessClaimsPage> page;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ClaimsPageTest, StartsWithTheSkeletonAndSendsAFreshLoadWithEncodedTenant) {
    EXPECT_TRUE(page->showSkeleton());
    EXPECT_FALSE(page->showEmpty());
    loadFresh(2);
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(peer.seen()[0].method, "GET");
    // The space and the slash of "biz one/2" arrive as %20 and %2F; a bare slash would split the
    // tenant into two path segments.
    EXPECT_EQ(peer.seen()[0].target, "/api/t/biz%20one%2F2/claims?offset=0");
    EXPECT_EQ(peer.seen()[0].header("authorization"), "Bearer claims-access");
    EXPECT_FALSE(page->showSkeleton());
    EXPECT_EQ(page->rowCount(), 2);
    EXPECT_EQ(page->generation(), 1);
}

TEST_F(ClaimsPageTest, RowsCarryTitleSubtitleKeyAndEncodedThreadPath) {
    // No amount, currency or answer time is given, so the subtitle has to fall back to £0.00 and
    // to nothing after "response by".
    peer.then(HttpPeer::json(Json{{"claims", Json::array({Json{{"id", "a/b"},
                                                               {"place_name", "<b>Café</b>\u202e"},
                                                               {"reason", "wrong"},
                                                               {"status", "paid_out"},
                                                               {"runtime_id", "R-7"}}})}}));
    page->refresh();
    ASSERT_TRUE(settled());
    const QModelIndex first = page->index(0);
    // Markup stays as sent (the view shows plain text); the override is held in an isolate so it cannot
    // turn the rest of the line around.
    EXPECT_EQ(first.data(BusinessClaimsPage::TitleRole).toString(),
              QStringLiteral("\u2068<b>Café</b>\u202e\u2069 · Wrong food · paid_out"));
    EXPECT_EQ(first.data(BusinessClaimsPage::SubtitleRole).toString(),
              QStringLiteral("Order R-7 · £0.00 · response by "));
    EXPECT_EQ(first.data(BusinessClaimsPage::KeyRole).toString(), QStringLiteral("1-a/b"));
    EXPECT_EQ(first.data(BusinessClaimsPage::PathRole).toString(),
              QStringLiteral("/api/t/biz%20one%2F2/claims/a%2Fb"));
}

TEST_F(ClaimsPageTest, PersianTitleUsesThePersianSeparatorAndWords) {
    loadFresh(1);
    page->setWording(QStringLiteral("fa"));
    const QString title = page->index(0).data(BusinessClaimsPage::TitleRole).toString();
    EXPECT_TRUE(title.contains(QStringLiteral(" ، "))) << title.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("Late"))) << title.toStdString();
}

TEST_F(ClaimsPageTest, NoClaimsShowsTheEmptyStateOnly) {
    loadFresh(0);
    EXPECT_TRUE(page->showEmpty());
    EXPECT_FALSE(page->showSkeleton());
    // Zero is a multiple of a hundred too, so this pins that an empty list offers no older page.
    EXPECT_FALSE(page->showOlder());
}

TEST_F(ClaimsPageTest, OlderIsOfferedExactlyAtPositiveMultiplesOfAHundred) {
    // The offer follows the count loaded so far: 99 gives none, 100 does, 100 + 50 = 150 does not
    // and 200 does again.
    loadFresh(99);
    EXPECT_FALSE(page->showOlder());
    loadFresh(100);
    EXPECT_TRUE(page->showOlder());

    peer.then(HttpPeer::json(claimsPageAnswer(50, 100)));
    page->loadOlder();
    ASSERT_TRUE(settled());
    EXPECT_EQ(peer.seen().back().target, "/api/t/biz%20one%2F2/claims?offset=100");
    EXPECT_EQ(page->loadedCount(), 150);
    EXPECT_FALSE(page->showOlder());

    loadFresh(200);
    EXPECT_TRUE(page->showOlder());
}

TEST_F(ClaimsPageTest, OlderAppendsRowsWithoutAResetAndKeepsTheGeneration) {
    loadFresh(100);
    const QString firstKey = page->index(0).data(BusinessClaimsPage::KeyRole).toString();
    QSignalSpy resets(page.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(page.get(), &QAbstractItemModel::rowsInserted);
    peer.then(HttpPeer::json(claimsPageAnswer(100, 100)));
    page->loadOlder();
    ASSERT_TRUE(settled());
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(inserts.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row, both inclusive: 100 more
    // rows behind 100 are 100 to 199.
    EXPECT_EQ(inserts[0][1].toInt(), 100);
    EXPECT_EQ(inserts[0][2].toInt(), 199);
    EXPECT_EQ(page->index(0).data(BusinessClaimsPage::KeyRole).toString(), firstKey);
    EXPECT_EQ(page->index(199).data(BusinessClaimsPage::ClaimIdRole).toString(), QStringLiteral("c199"));
}

TEST_F(ClaimsPageTest, RefreshRebuildsThreadsThroughANewGeneration) {
    loadFresh(3);
    // The same three claims come again, yet c0 changes its key from 1-c0 to 2-c0, so a view that
    // goes by the key builds its rows anew.
    loadFresh(3);
    EXPECT_EQ(page->generation(), 2);
    EXPECT_EQ(page->index(0).data(BusinessClaimsPage::KeyRole).toString(), QStringLiteral("2-c0"));
}

TEST_F(ClaimsPageTest, AFailedRefreshKeepsTheListAndShowsTheCloudsSentence) {
    loadFresh(2);
    peer.then(
        HttpPeer::json(Json{{"error", Json{{"code", "down"}, {"message", "Claims are resting."}}}}, 503));
    // The same answer stands for any further request, so the outcome does not hang on how many the
    // refresh sends.
    peer.otherwise(
        HttpPeer::json(Json{{"error", Json{{"code", "down"}, {"message", "Claims are resting."}}}}, 503));
    page->refresh();
    ASSERT_TRUE(settled());
    EXPECT_EQ(page->error(), QStringLiteral("Claims are resting."));
    EXPECT_EQ(page->rowCount(), 2);
    EXPECT_EQ(page->generation(), 1);

    peer.otherwise(HttpPeer::json(claimsPageAnswer(1)));
    page->refresh();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(page->error().isEmpty());
}

TEST_F(ClaimsPageTest, AnAnswerWithoutAClaimsListIsAFailure) {
    // The JSON parses, but "claims" is text and no array; that must not pass for an empty list.
    peer.then(HttpPeer::json(Json{{"claims", "many"}}));
    page->refresh();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(page->error().isEmpty());
    EXPECT_FALSE(page->loaded());
}

TEST_F(ClaimsPageTest, OlderIsIgnoredWhileALoadRuns) {
    loadFresh(100);
    peer.then(claimsPageHeld(peer, claimsPageAnswer(100, 100)));
    page->loadOlder();
    // The held request has to reach the peer first, so that the next two calls surely meet a
    // running load.
    ASSERT_TRUE(peer.waitForRequests(2));
    page->loadOlder();
    page->loadOlder();
    peer.release({});
    ASSERT_TRUE(settled());
    EXPECT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(page->loadedCount(), 200);
}

TEST_F(ClaimsPageTest, RefreshSupersedesOlderThatArrivesLater) {
    loadFresh(100);
    peer.then(claimsPageHeld(peer, claimsPageAnswer(100, 100)));
    auto older = page->load(true);
    ASSERT_TRUE(peer.waitForRequests(2));
    // Queued after the held script was taken, so it goes to the refresh. Ids from c500 tell its
    // rows from those of both other answers.
    peer.then(HttpPeer::json(claimsPageAnswer(5, 500)));
    platform::testing::runTask(page->load(false));
    EXPECT_EQ(page->rowCount(), 5);
    // The older page arrives last: it was counted from the old list, so it must not land.
    peer.release({});
    platform::testing::runTask(std::move(older));
    // The late answer must neither put rows in nor leave the loading flag raised.
    EXPECT_FALSE(page->loading());
    EXPECT_EQ(page->rowCount(), 5);
    EXPECT_EQ(page->loadedCount(), 5);
    EXPECT_EQ(page->index(0).data(BusinessClaimsPage::ClaimIdRole).toString(), QStringLiteral("c500"));
}

TEST_F(ClaimsPageTest, ASupersededRefreshDoesNotOverwriteTheLaterOne) {
    peer.then(claimsPageHeld(peer, claimsPageAnswer(7)));
    auto first = page->load(false);
    ASSERT_TRUE(peer.waitForRequests(1));
    peer.then(HttpPeer::json(claimsPageAnswer(2, 40)));
    platform::testing::runTask(page->load(false));
    peer.release({});
    platform::testing::runTask(std::move(first));
    EXPECT_EQ(page->rowCount(), 2);
    EXPECT_EQ(page->generation(), 1);
}

} // namespace
} // namespace brenvik
