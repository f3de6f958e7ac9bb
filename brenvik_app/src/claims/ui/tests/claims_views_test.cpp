// The claims page, a claim's thread and the hand-over evidence view as people use them, over the view
// models on a loopback cloud peer; pictures in light, dark and Persian right to left.

#include "brenvik_app/src/claims/business_claims_page.h"
#include "brenvik_app/src/claims/claim_thread.h"
#include "brenvik_app/src/claims/handover_evidence_view.h"
#include "brenvik_app/src/cloud/api.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/checkout_paths.h"

#include "platform/http/response.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::HttpPeer;

// Both fixtures below use this fixed token, so no test has to sign in.
QCoro::Task<std::optional<QString>> claimsViewToken() {
    co_return QStringLiteral("view-access");
}

// Builds count claims numbered from first, so ids stay distinct between pages: claimsViewList(2,
// 3) gives c3, late, and c4, missing. Only number 0 has markup and a right-to-left override
// character in its place name, which the plain text test looks for and the pictures include.
Json claimsViewList(int count, int first = 0) {
    Json claims = Json::array();
    for (int number = first; number < first + count; ++number)
        claims.push_back(Json{{"id", "c" + std::to_string(number)},
                              {"place_name", number == 0 ? "<b>Rosa</b> \u202eKitchen" : "Rosa Kitchen"},
                              {"reason", number % 2 ? "late" : "missing"},
                              {"status", "review"},
                              {"runtime_id", 4100 + number},
                              {"amount_pence", 1299},
                              {"currency", "gbp"},
                              {"response_until", "2026-03-05T09:07:00Z"}});
    return Json{{"claims", claims}};
}

// Has one event, one photo and an outcome, so an unfolded thread has something to show in each of
// those places.
Json claimsViewClaim() {
    return Json{{"claim", Json{{"text", "Two drinks were missing."},
                               {"amount_pence", 450},
                               {"response_until", "2026-03-05T09:07:00Z"},
                               {"outcome", "Refund approved"},
                               {"events", Json::array({Json{{"text", "Customer opened the claim"},
                                                            {"kind", "opened"},
                                                            {"created_at", "2026-03-01T10:00:00Z"}}})},
                               {"photos", Json::array({Json{{"id", "p1"}}})}}}};
}

// Claims lists for the list route, the claim for a claim route.
HttpPeer::Script claimsViewRoutes(int count) {
    // The count is captured by value, as the script runs long after this function has returned.
    return [count](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        const QByteArray target = request.target();
        // Tested first, because everything that doesn't match falls through to the single claim.
        if (target.contains("/claims?offset=")) {
            // The 7 skips the length of "offset=", so an address ending in offset=100 gives 100.
            const int offset = target.mid(target.indexOf("offset=") + 7).toInt();
            // Only the first page has claims. Any other offset gets an empty list, which is how
            // the end of the list is played.
            co_return platform::http::Response::json(claimsViewList(offset == 0 ? count : 0, offset), 200);
        }
        co_return platform::http::Response::json(claimsViewClaim(), 200);
    };
}

class ClaimsViewTest : public testing::Test {
protected:
    void SetUp() override {
        api = std::make_unique<ControlApi>(QUrl(peer.url()));
        api->tokenSource = claimsViewToken;
    }
    // The window goes first, while the page it shows and the API behind that page still exist.
    ~ClaimsViewTest() override { harness.reset(); }

    QQuickItem* loadPage(int count, const QString& wording = QStringLiteral("en"), Look look = {},
                         QSize size = {720, 900}) {
        // The routes must be set before the page exists, so that its first request already finds
        // its answer.
        peer.otherwise(claimsViewRoutes(count));
        page = std::make_unique<BusinessClaimsPage>(*api, QStringLiteral("biz"));
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // The page is 32 shorter than the window, so the default 900 gives 868. The page object is
        // passed in under the name claimsPage, which the QML text refers to.
        QQuickItem* root = harness->load(
            QStringLiteral(
                "BusinessClaimsPage { width: parent.width; height: %1; page: claimsPage; wording: \"%2\" }")
                .arg(size.height() - 32)
                .arg(wording),
            size, look, {{QStringLiteral("claimsPage"), QVariant::fromValue<QObject*>(page.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        // No load is called here: putting the page on screen is enough to start it, and the wait
        // processes events until it is done.
        EXPECT_TRUE(QTest::qWaitFor([this] { return page->loaded(); }, 5000));
        return root;
    }

    // Saves the current frame under the build folder, making the folder first since saving
    // doesn't.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    // Renders a frame so that the items match the models, then looks the name up. A missing item
    // counts as not shown, while one merely scrolled out of sight can still count as shown.
    bool shown(const QString& name) {
        harness->grab();
        QQuickItem* item = harness->find(name);
        return item && item->isVisible();
    }

    HttpPeer peer;
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<BusinessClaimsPage> page;
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(ClaimsViewTest, AHundredClaimsOfferOlderAndOlderAppends) {
    ASSERT_TRUE(loadPage(100));
    EXPECT_FALSE(shown(QStringLiteral("claims-skeleton")));
    EXPECT_FALSE(shown(QStringLiteral("claims-empty")));
    // The list ends on a full hundred, so there may be more and the button is offered.
    ASSERT_TRUE(shown(QStringLiteral("claims-older")));
    // The buttons follow the last card.
    QMetaObject::invokeMethod(harness->find(QStringLiteral("claims-list")), "positionViewAtEnd");
    // Lays the list out at its new position, so that the click lands where the button now is.
    harness->grab();
    harness->click(QStringLiteral("claims-older"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->loading(); }, 5000));
    // The offset asked for is the number of claims already held.
    EXPECT_EQ(peer.seen().back().target, "/api/t/biz/claims?offset=100");
    // The second page was empty: 100 is still a multiple, the button stays.
    EXPECT_TRUE(shown(QStringLiteral("claims-older")));
}

TEST_F(ClaimsViewTest, NoClaimsShowTheEmptyStateWithoutOlder) {
    // Zero is a multiple of a hundred as well, so this covers the case where the button must stay
    // away all the same.
    ASSERT_TRUE(loadPage(0));
    EXPECT_TRUE(shown(QStringLiteral("claims-empty")));
    EXPECT_FALSE(shown(QStringLiteral("claims-older")));
    EXPECT_FALSE(shown(QStringLiteral("claims-skeleton")));
}

TEST_F(ClaimsViewTest, UnfoldingBuildsAndLoadsTheThreadAndFoldingDropsIt) {
    ASSERT_TRUE(loadPage(3));
    harness->click(QStringLiteral("claim-tile-1-c0"));
    // The thread is fetched only after the click, so its text takes a moment to appear.
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("claim-text")); }, 5000));
    EXPECT_EQ(harness->property(QStringLiteral("claim-text"), "text").toString(),
              QStringLiteral("Two drinks were missing."));
    EXPECT_EQ(peer.seen().back().target, "/api/t/biz/claims/c0");
    // Counted while the thread is open, so that one more request proves the second unfolding
    // fetched the claim again instead of showing a kept copy.
    const std::size_t before = peer.seen().size();
    harness->click(QStringLiteral("claim-tile-1-c0"));
    // Folding needs no answer from the peer, so this is checked without waiting.
    EXPECT_FALSE(shown(QStringLiteral("claim-text")));
    harness->click(QStringLiteral("claim-tile-1-c0"));
    ASSERT_TRUE(peer.waitForRequests(before + 1));
    EXPECT_EQ(peer.seen().back().target, "/api/t/biz/claims/c0");
}

TEST_F(ClaimsViewTest, MarkupInAClaimIsShownAsPlainText) {
    ASSERT_TRUE(loadPage(1));
    harness->grab();
    QQuickItem* tile = harness->find(QStringLiteral("claim-tile-1-c0"));
    ASSERT_TRUE(tile);
    // Records that the name was found at all. Without it the loop would pass when no item held the
    // text.
    bool plain = false;
    // Goes through all items inside the tile, so the test doesn't depend on what the text item is
    // called.
    for (QQuickItem* item : tile->findChildren<QQuickItem*>()) {
        if (item->property("text").toString().contains(QStringLiteral("<b>Rosa</b>"))) {
            // Plain text format is what makes the tags appear as typed instead of turning the name
            // bold.
            EXPECT_EQ(item->property("textFormat").toInt(), int(Qt::PlainText));
            plain = true;
        }
    }
    EXPECT_TRUE(plain);
}

TEST_F(ClaimsViewTest, EmptyEvidenceIsRefusedInTheThread) {
    ASSERT_TRUE(loadPage(1));
    harness->click(QStringLiteral("claim-tile-1-c0"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("claim-send")); }, 5000));
    // Taken after the thread has loaded, so its own request is already counted.
    const std::size_t before = peer.seen().size();
    harness->click(QStringLiteral("claim-send"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("claim-error")); }, 5000));
    EXPECT_EQ(harness->property(QStringLiteral("claim-error"), "text").toString(),
              QStringLiteral("Explain what happened."));
    // The refusal comes from the app itself: the error is on screen and the peer has heard
    // nothing.
    EXPECT_EQ(peer.seen().size(), before);
}

TEST_F(ClaimsViewTest, Pictures) {
    struct Shot {
        const char* name;
        QString wording;
        Look look;
    };
    // The two flags of a look are dark and right to left, so each picture changes one of them at
    // most.
    for (const Shot& shot : {Shot{"claims_light", QStringLiteral("en"), Look{}},
                             Shot{"claims_dark", QStringLiteral("en"), Look{true, false}},
                             Shot{"claims_persian", QStringLiteral("fa"), Look{false, true}}}) {
        SCOPED_TRACE(shot.name);
        // Builds a new page and window for each picture, so a tile unfolded for one isn't still
        // open in the next.
        ASSERT_TRUE(loadPage(3, shot.wording, shot.look));
        harness->click(QStringLiteral("claim-tile-1-c0"));
        // Waiting for the thread's text keeps a half loaded claim out of the picture.
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown(QStringLiteral("claim-text")); }, 5000));
        savePng(QString::fromLatin1(shot.name));
    }
}

TEST_F(ClaimsViewTest, BenchAThousandClaims) {
    peer.otherwise(claimsViewRoutes(1000));
    page = std::make_unique<BusinessClaimsPage>(*api, QStringLiteral("biz"));
    // The claims are loaded before any view exists, so the time measured below covers the view and
    // not the fetch.
    platform::testing::runTask(page->load(false));
    ASSERT_EQ(page->rowCount(), 1000);
    // Watches the model while the view uses it, and a broken model rule ends the run at once.
    QAbstractItemModelTester tester(page.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    // Started after the harness is made, so its own setup isn't counted, only loading the page and
    // rendering it.
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(harness->load(
        QStringLiteral("BusinessClaimsPage { width: parent.width; height: 860; page: claimsPage }"),
        {720, 900}, {}, {{QStringLiteral("claimsPage"), QVariant::fromValue<QObject*>(page.get())}}));
    harness->grab();
    const qint64 firstFrame = timer.elapsed();
    // The time is printed and not asserted, so a slow machine doesn't fail the test.
    std::printf("[bench] claims page, 1000 claims: first frame %lld ms (goal under 50 ms)\n",
                static_cast<long long>(firstFrame));
}

// ---- evidence view

Json claimsViewEvidence() {
    // The single drop-off d1 becomes the row at index 0, and its id ends the address of the delete
    // request.
    return Json{{"at", "2026-03-01T18:40:00Z"},
                {"driver", "Dana"},
                {"method", "Customer PIN"},
                {"dropoffs", Json::array({Json{{"id", "d1"},
                                               {"created_at", "2026-02-20T12:00:00Z"},
                                               {"accuracy", 8},
                                               {"note", "Green gate"},
                                               {"lat", 51.5},
                                               {"lng", -0.12}}})}};
}

class EvidenceViewsTest : public testing::Test {
protected:
    // The window goes before the view model it shows.
    ~EvidenceViewsTest() override { harness.reset(); }

    void loadView(bool mayManage, const QString& wording = QStringLiteral("en"), Look look = {}) {
        // Every request gets this same answer, the delete included, so d1 is still listed in
        // whatever is fetched afterwards.
        peer.otherwise(HttpPeer::json(claimsViewEvidence()));
        api = std::make_unique<ControlApi>(QUrl(peer.url()));
        api->tokenSource = claimsViewToken;
        // The last argument is the right to manage, which decides whether the view offers
        // deleting.
        view = std::make_unique<HandoverEvidenceView>(*api, QStringLiteral("biz"), 3, Json(77), mayManage);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(harness->load(
            QStringLiteral(
                "HandoverEvidenceView { width: parent.width; height: 760; view: evidence; wording: \"%1\" }")
                .arg(wording),
            {640, 800}, look, {{QStringLiteral("evidence"), QVariant::fromValue<QObject*>(view.get())}}))
            << harness->errors().toStdString();
        // Waits until the evidence has arrived, so the tests can look for its rows straight away.
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->hasEvidence(); }, 5000));
        harness->grab();
    }

    bool shown(const QString& name) {
        harness->grab();
        QQuickItem* item = harness->find(name);
        return item && item->isVisible();
    }

    HttpPeer peer;
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<HandoverEvidenceView> view;
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(EvidenceViewsTest, DeleteIsAbsentWithoutTheRight) {
    loadView(false);
    // The row itself must be there, or the missing button would prove nothing.
    EXPECT_TRUE(shown(QStringLiteral("evidence-dropoff-0")));
    EXPECT_FALSE(shown(QStringLiteral("evidence-delete-0")));
}

TEST_F(EvidenceViewsTest, KeepSendsNothingAndDeleteSendsTheDelete) {
    loadView(true);
    harness->click(QStringLiteral("evidence-delete-0"));
    // The first click only asks for confirmation.
    ASSERT_TRUE(view->confirming());
    harness->click(QStringLiteral("evidence-keep"));
    EXPECT_FALSE(view->confirming());
    // The one request is the evidence load, so neither asking nor keeping has sent anything.
    EXPECT_EQ(peer.seen().size(), 1u);

    harness->click(QStringLiteral("evidence-delete-0"));
    harness->click(QStringLiteral("evidence-confirm-delete"));
    // Three in all: the load at index 0, the delete at index 1 and one more after it. Waiting for
    // the third means the delete has surely arrived, and it is looked up by its place rather than
    // as the last one.
    ASSERT_TRUE(peer.waitForRequests(3));
    EXPECT_EQ(peer.seen()[1].method, "DELETE");
    EXPECT_EQ(peer.seen()[1].target, "/api/t/biz/delivery-dropoffs/d1");
}

TEST_F(EvidenceViewsTest, Pictures) {
    struct Shot {
        const char* name;
        QString wording;
        Look look;
    };
    for (const Shot& shot : {Shot{"evidence_light", QStringLiteral("en"), Look{}},
                             Shot{"evidence_dark", QStringLiteral("en"), Look{true, false}},
                             Shot{"evidence_persian", QStringLiteral("fa"), Look{false, true}}}) {
        SCOPED_TRACE(shot.name);
        // Loaded with the right to manage, so the delete button is in the pictures too.
        loadView(true, shot.wording, shot.look);
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         QString::fromLatin1(shot.name) + QStringLiteral(".png")));
    }
}

} // namespace
} // namespace brenvik
