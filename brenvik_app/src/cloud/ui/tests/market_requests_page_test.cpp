// "Requests from Brenvik" over a ready session on the cloud stand-in: grouping and countdowns on a fixed
// clock, decisions through the real dialogs, failures, and pictures in three looks.

#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/cloud/ui/market_requests_page.h"
#include "brenvik_app/src/cloud/ui/market_requests_page_model.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;

// Noon in London: the whole test day lies inside one UK calendar day.
const QDateTime londonNoon = QDateTime(QDate(2026, 6, 1), QTime(11, 0), Qt::UTC);

// A creation time counted back from the page's noon, in UTC with milliseconds: 243 seconds before
// gives 10:55:57.000Z. As the page clock starts at the same noon, the age in a test is the age the
// page sees.
std::string isoBefore(int seconds) {
    return londonNoon.addSecs(-seconds).toString(Qt::ISODateWithMs).toStdString();
}

class MarketRequestsPageTest : public session_testing::SessionTest {
protected:
    // The order matters: the sign-in is stored before the session that restores it is made, and
    // the workspace id is read once the session is ready. Calls recorded up to here are cleared,
    // so the tests count what the page itself sends.
    void SetUp() override {
        storeSignIn(standin_client::ownerId);
        makeSession();
        restore();
        ASSERT_EQ(session->stage(), CloudStage::ready);
        tenant = session->workspaceId();
        cloud->clearRequests();
    }
    // The views go first, while the session they point to is still there.
    void TearDown() override { harness.reset(); }

    void add(const Json& request) {
        cloud->control("POST", QStringLiteral("/_standin/market-request"),
                       Json{{"business", platform::toStdString(tenant)}, {"request", request}});
    }

    // Opens the page over a view holding the session, on the page clock, and waits for its first answer.
    MarketRequestsPageModel* open(const QString& wording = QStringLiteral("en"), Look look = {},
                                  std::optional<QString> focus = std::nullopt, bool waitForLoad = true) {
        // A bare item that carries the session and the wording; the page is opened from it and not
        // from a real screen of the app.
        const QString body =
            QStringLiteral("Item { objectName: \"market-host\"; property QtObject session: cloudSession; "
                           "property string wording: \"%1\"; anchors.fill: parent }")
                .arg(wording);
        QQuickItem* root =
            harness->load(body, {720, 1100}, look,
                          {{QStringLiteral("cloudSession"), QVariant::fromValue<QObject*>(session.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        // The task is started and not awaited, since the test goes on while the page is open. It
        // is kept in a member so that it outlives this method.
        closed = harlune::ui::testing::startVoid(
            openMarketRequests(harness->find(QStringLiteral("market-host")), focus));
        // The search starts at the window's content item rather than at the host item, so it finds
        // the model wherever in the window the page was put.
        MarketRequestsPageModel* model =
            harness->window()->contentItem()->findChild<MarketRequestsPageModel*>();
        EXPECT_TRUE(model) << harness->errors().toStdString();
        // The expectation above does not stop the test, so null is handed back and the callers
        // assert on it.
        if (!model)
            return nullptr;
        // Set before the wait below runs the event loop, so that the first answer is grouped by
        // the test's noon and not by the real time.
        model->setClock(&pageClock);
        if (waitForLoad) {
            // An error ends the wait as well as a load, so a failed first load does not use up the
            // ten seconds. The callers check loaded() themselves.
            EXPECT_TRUE(
                QTest::qWaitFor([model] { return model->loaded() || !model->error().isEmpty(); }, 10'000));
        }
        harness->grab();
        return model;
    }

    // Waits for the next load of the page to end.
    bool reloaded(MarketRequestsPageModel* model) {
        QSignalSpy spy(model, &MarketRequestsPageModel::stateChanged);
        return spy.wait(10'000);
    }

    // Keeps the order of the list, so comparing the result checks sorting as well as content.
    QStringList ids(const MarketRequestCards& cards) const {
        QStringList list;
        for (const MarketRequest& request : cards.requests())
            list.append(request.id);
        return list;
    }
    QStringList ids(const MarketRequestRows& rows) const {
        QStringList list;
        for (const MarketRequest& request : rows.requests())
            list.append(request.id);
        return list;
    }

    // Reads straight from the live list's model, by row, without going through the painted card.
    QVariant cardRole(MarketRequestsPageModel* model, int row, int role) const {
        return model->live().data(model->live().index(row), role);
    }

    // Gives null for an item that is not on show, which is why the tests use it for absence as
    // well as presence.
    QQuickItem* inWindow(const QString& name) const { return shown(*harness, name); }

    // The item names repeat from card to card, so the search is kept inside one card. It is null
    // when the card is not shown, but a hidden item within a shown card is still returned, and
    // callers look at isVisible().
    QQuickItem* inCard(const QString& requestId, const QString& name) const {
        QQuickItem* card = inWindow(QStringLiteral("market-request-") + requestId);
        return card ? harlune::ui::testing::findItem(card, name) : nullptr;
    }

    // The answers sent for one request, in their recorded form; the size tells how often it was
    // answered and the body what was said.
    std::vector<Json> decisions(const QString& requestId) {
        return recorded("POST", QStringLiteral("/api/t/") + tenant + QStringLiteral("/market/requests/") +
                                    requestId + QStringLiteral("/decision"));
    }

    // Makes the folder first if needed, since a picture cannot be saved into one that does not
    // exist.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    // The requests of a busy lunchtime: two live orders, a booking, a cancellation, a missed order, answered
    // ones of today and a lapsed order of yesterday.
    void seedLunch() {
        // The fullest card: 243 of its 300 seconds are gone, which leaves 0:57. It has one item, a
        // delivery fee and an offer without a title, so three price rows are expected, and a note
        // with markup in it.
        add(Json{{"id", "r_red"},
                 {"kind", "order"},
                 {"order_no", 41},
                 {"created_at", isoBefore(243)},
                 {"customer", {{"name", "Ann"}}},
                 {"currency", "gbp"},
                 {"total_pence", 2150},
                 {"items", Json::array({{{"name", "Margherita"}, {"qty", 2}, {"price_pence", 900}}})},
                 {"delivery_fee_pence", 350},
                 {"offers", Json::array({{{"pence", 100}, {"title", ""}}})},
                 {"type", "Delivery"},
                 {"address", "1 High St"},
                 {"notes", "<b>No onions</b>"}});
        // With 60 seconds gone it has 4:00 left, so it stands beside the red card as the amber
        // one.
        add(Json{{"id", "r_amber"}, {"kind", "order"}, {"created_at", isoBefore(60)}});
        // Has neither a creation time nor an expiry: a booking stays live without a countdown.
        add(Json{{"id", "r_booking"},
                 {"kind", "booking"},
                 {"date", "2026-06-05"},
                 {"time", "19:30"},
                 {"guests", 2}});
        // Has no order id on purpose, so its card must show that details are missing and keep the
        // button disabled.
        add(Json{{"id", "r_cancel"}, {"kind", "order_cancellation"}, {"created_at", isoBefore(30)}});
        // Its 400 seconds are more than the five minutes an order gets. No status says so; the
        // page has to find out from the clock that it was missed.
        add(Json{{"id", "r_missed"}, {"kind", "order"}, {"created_at", isoBefore(400)}});
        // Older than five minutes too, but its status shows that it was answered, so it belongs to
        // the earlier ones. The enabled cancellation is what the test of "start preparing" relies
        // on.
        add(Json{{"id", "r_done"},
                 {"kind", "order"},
                 {"status", "accepted"},
                 {"order_cancellation_enabled", true},
                 {"created_at", isoBefore(900)}});
        add(Json{{"id", "r_refunded"},
                 {"kind", "order"},
                 {"status", "refunded"},
                 {"created_at", isoBefore(1200)}});
        // Twenty-six hours back falls on the day before, so it must turn up in none of the three
        // lists.
        add(Json{{"id", "r_yesterday"}, {"kind", "order"}, {"created_at", isoBefore(26 * 3600)}});
    }

    // The model is given a pointer to this clock. It is declared before the harness and so
    // destroyed after it, and it outlives the page.
    platform::ManualClock pageClock{londonNoon.toMSecsSinceEpoch()};
    QString tenant;
    harlune::ui::testing::Started<bool> closed;
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Cloud")});
};

// Opens the page without waiting, to catch the state before the first answer. Loading and "nothing
// waiting" must not show together, or an empty list would be claimed before it is known.
TEST_F(MarketRequestsPageTest, BeforeTheFirstAnswerItShowsLoadingThenNothingWaiting) {
    MarketRequestsPageModel* model = open(QStringLiteral("en"), {}, std::nullopt, false);
    ASSERT_TRUE(model);
    harness->grab();
    EXPECT_TRUE(inWindow(QStringLiteral("market-requests-loading")));
    EXPECT_FALSE(inWindow(QStringLiteral("market-requests-empty")));
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->loaded(); }, 10'000));
    harness->grab();
    EXPECT_FALSE(inWindow(QStringLiteral("market-requests-loading")));
    ASSERT_TRUE(inWindow(QStringLiteral("market-requests-empty")));
    EXPECT_EQ(inWindow(QStringLiteral("market-requests-empty"))->property("title"), "Nothing waiting");
    // An empty page has nothing to count down.
    EXPECT_FALSE(model->ticking());
}

// Checks the whole lunchtime at once: which list each request falls into, what the cards say, and
// what the folded rows offer. The request of yesterday is covered by the exact lists, which leave
// it out.
TEST_F(MarketRequestsPageTest, RequestsAreGroupedWithTheirCountdowns) {
    seedLunch();
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());
    EXPECT_EQ(ids(model->live()), (QStringList{"r_red", "r_amber", "r_booking", "r_cancel"}));
    EXPECT_EQ(ids(model->missed()), (QStringList{"r_missed"}));
    EXPECT_EQ(ids(model->earlier()), (QStringList{"r_done", "r_refunded"}));
    EXPECT_TRUE(model->ticking());

    EXPECT_EQ(cardRole(model, 0, MarketRequestCards::CountdownRole), "0:57 left");
    EXPECT_EQ(cardRole(model, 0, MarketRequestCards::CountdownToneRole), "red");
    EXPECT_EQ(cardRole(model, 1, MarketRequestCards::CountdownRole), "4:00 left");
    EXPECT_EQ(cardRole(model, 1, MarketRequestCards::CountdownToneRole), "amber");
    // The countdown item exists on the booking's card but is hidden, so its visibility is checked
    // and not its absence.
    EXPECT_FALSE(
        inCard(QStringLiteral("r_booking"), QStringLiteral("market-request-countdown"))->isVisible());
    EXPECT_EQ(inCard(QStringLiteral("r_red"), QStringLiteral("market-request-headline"))->property("text"),
              "#41 · Delivery · Ann");
    EXPECT_EQ(inCard(QStringLiteral("r_red"), QStringLiteral("market-request-total"))->property("text"),
              "£21.50");
    // Markup in a customer's note is shown as it was written.
    EXPECT_EQ(inCard(QStringLiteral("r_red"), QStringLiteral("market-request-notes"))->property("text"),
              QStringLiteral("\u201C<b>No onions</b>\u201D"));
    // Two at £9.00 make £18.00 in the first row. The last row is the offer: without a title of its
    // own it is called "Offer", and its amount is shown as a deduction.
    const QVariantList prices = cardRole(model, 0, MarketRequestCards::PriceRowsRole).toList();
    ASSERT_EQ(prices.size(), 3);
    EXPECT_EQ(prices[0].toMap()[QStringLiteral("amount")], "£18.00");
    EXPECT_EQ(prices[2].toMap()[QStringLiteral("label")], "Offer");
    EXPECT_EQ(prices[2].toMap()[QStringLiteral("amount")], QStringLiteral("\u2212£1.00"));
    // A cancellation without its order cannot be answered from here.
    EXPECT_TRUE(
        inCard(QStringLiteral("r_cancel"), QStringLiteral("market-request-details-missing"))->isVisible());
    // The button keeps its label but cannot be pressed, so the reason for the missing answer stays
    // readable beside it.
    EXPECT_FALSE(inCard(QStringLiteral("r_cancel"), QStringLiteral("market-request-accept"))->isEnabled());
    EXPECT_EQ(inCard(QStringLiteral("r_cancel"), QStringLiteral("market-request-accept"))->property("label"),
              "Review approval");

    EXPECT_EQ(model->missedTitle(), "Missed orders today (1)");
    EXPECT_EQ(model->earlierTitle(), "Earlier today (2)");
    const QModelIndex done = model->earlier().index(0);
    EXPECT_EQ(model->earlier().data(done, MarketRequestRows::OutcomeRole), "Accepted");
    // Preparing can be started for the accepted order with cancellation enabled, and not for the
    // refunded one below.
    EXPECT_EQ(model->earlier().data(done, MarketRequestRows::CanStartPreparingRole), true);
    EXPECT_EQ(model->earlier().data(model->earlier().index(1), MarketRequestRows::OutcomeRole), "Refunded");
    EXPECT_EQ(model->earlier().data(model->earlier().index(1), MarketRequestRows::CanStartPreparingRole),
              false);
    // A missed order has no outcome word, as nobody answered it.
    EXPECT_EQ(model->missed().data(model->missed().index(0), MarketRequestRows::OutcomeRole), "");
}

// The page clock does not run by itself: each step moves it and then calls tick(), which
// recomputes the countdowns.
TEST_F(MarketRequestsPageTest, TheClockMovesCountdownsAndLapsesOrders) {
    seedLunch();
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());
    // Both spies start after the first load, so they see what the tick does and not how the list
    // was filled.
    QSignalSpy changes(&model->live(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model->live(), &QAbstractItemModel::modelReset);
    pageClock.advance(std::chrono::seconds(50));
    model->tick();
    EXPECT_EQ(cardRole(model, 0, MarketRequestCards::CountdownRole), "0:07 left");
    // One signal has to do for all the cards of a tick. Its third argument lists the roles that
    // changed; the headline must not be among them, or the cards would redo text that stayed the
    // same.
    ASSERT_EQ(changes.size(), 1);
    const QList<int> roles = changes[0][2].value<QList<int>>();
    EXPECT_TRUE(roles.contains(MarketRequestCards::CountdownRole));
    EXPECT_FALSE(roles.contains(MarketRequestCards::HeadlineRole));
    // A reset would rebuild the cards at each tick, so a tick that moves no request must do
    // without one.
    EXPECT_EQ(resets.size(), 0);

    // Past its deadline the order leaves the cards for the missed fold at the next tick.
    pageClock.advance(std::chrono::seconds(8));
    model->tick();
    EXPECT_EQ(ids(model->live()), (QStringList{"r_amber", "r_booking", "r_cancel"}));
    EXPECT_EQ(ids(model->missed()), (QStringList{"r_red", "r_missed"}));
    harness->grab();
    EXPECT_FALSE(inWindow(QStringLiteral("market-request-r_red")));
}

// The focused request was added last, so its first place can come only from the focus; the other
// two keep their order behind it.
TEST_F(MarketRequestsPageTest, AFocusedRequestComesFirstAndStandsOut) {
    add(Json{{"id", "r1"}, {"kind", "booking"}});
    add(Json{{"id", "r2"}, {"kind", "booking"}});
    add(Json{{"id", "r7"}, {"kind", "booking"}});
    MarketRequestsPageModel* model = open(QStringLiteral("en"), {}, QStringLiteral("r7"));
    ASSERT_TRUE(model && model->loaded());
    EXPECT_EQ(ids(model->live()), (QStringList{"r7", "r1", "r2"}));
    QQuickItem* card = inWindow(QStringLiteral("market-request-r7"));
    ASSERT_TRUE(card);
    // The amber border marks the focused card. The check on r1 makes sure that it is not simply
    // the border of all cards.
    EXPECT_EQ(card->property("borderColor").value<QColor>(), QColor(0xF2, 0xA9, 0x3B));
    EXPECT_NE(inWindow(QStringLiteral("market-request-r1"))->property("borderColor").value<QColor>(),
              QColor(0xF2, 0xA9, 0x3B));
}

// The confirm button stays disabled until a reason is typed, so a booking cannot be declined
// without a word to the guest.
TEST_F(MarketRequestsPageTest, DecliningABookingNeedsAReason) {
    add(Json{{"id", "r_booking"}, {"kind", "booking"}});
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());
    harness->click(inCard(QStringLiteral("r_booking"), QStringLiteral("market-request-decline")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("decline-reason")));
    EXPECT_FALSE(inWindow(QStringLiteral("decline-confirm"))->isEnabled());
    // The spaces around the reason are there to be trimmed: the body sent below holds "Full
    // tonight" without them.
    harlune::ui::testing::typeInto(harness->window(), inWindow(QStringLiteral("decline-reason")),
                                   QStringLiteral("  Full tonight "));
    ASSERT_TRUE(inWindow(QStringLiteral("decline-confirm"))->isEnabled());
    ASSERT_TRUE(press(*harness, QStringLiteral("decline-confirm")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !decisions(QStringLiteral("r_booking")).empty(); }, 10'000));
    EXPECT_EQ(decisions(QStringLiteral("r_booking"))[0]["body"].dump(),
              R"({"accepted":false,"reason":"Full tonight"})");
    // The service gets the answer before the page has loaded the list again, so the empty list
    // needs a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->live().rowCount() == 0; }, 10'000));
    harness->grab();
    EXPECT_EQ(harness->window()->contentItem()->findChild<harlune::ui::SnackMessenger*>()->text(),
              "Declined.");
}

// An order differs from a booking: its decline can be confirmed at once. The second half makes
// sure that an order is not accepted twice.
TEST_F(MarketRequestsPageTest, AnOrderCanBeDeclinedWithoutAReasonAndAcceptedOnce) {
    add(Json{{"id", "r_a"}, {"kind", "order"}, {"created_at", isoBefore(10)}});
    add(Json{{"id", "r_b"}, {"kind", "order"}, {"created_at", isoBefore(10)}});
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());

    harness->click(inCard(QStringLiteral("r_a"), QStringLiteral("market-request-decline")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("decline-confirm")));
    ASSERT_TRUE(press(*harness, QStringLiteral("decline-confirm")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !decisions(QStringLiteral("r_a")).empty(); }, 10'000));
    // With no reason typed the field is left out of the body, not sent as an empty string.
    EXPECT_EQ(decisions(QStringLiteral("r_a"))[0]["body"].dump(), R"({"accepted":false})");

    // A double click answers once: the second press meets the busy request.
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->live().rowCount() == 1; }, 10'000));
    // Called on the model directly, because the disabled button would stop a second click before
    // it got there. The request must be marked busy as soon as the call returns, with no event
    // loop run in between.
    model->decide(QStringLiteral("r_b"), true, harness->root());
    EXPECT_TRUE(model->busy().contains(QStringLiteral("r_b")));
    harness->grab();
    EXPECT_FALSE(inCard(QStringLiteral("r_b"), QStringLiteral("market-request-accept"))->isEnabled());
    model->decide(QStringLiteral("r_b"), true, harness->root());
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->live().rowCount() == 0; }, 10'000));
    // Counted after the card has gone, when the first answer is through; a second one sent along
    // with it would show up here.
    EXPECT_EQ(decisions(QStringLiteral("r_b")).size(), 1u);
    EXPECT_TRUE(model->busy().isEmpty());
    EXPECT_EQ(harness->window()->contentItem()->findChild<harlune::ui::SnackMessenger*>()->text(),
              "Order accepted. The payment is taken.");
}

// The order id is what enables the button here. The path goes from the card to the refund dialog,
// then to a dialog that repeats the sum, and the card leaves once the second one is confirmed.
TEST_F(MarketRequestsPageTest, ACancellationIsApprovedWithItsRefundThroughBothDialogs) {
    add(Json{{"id", "r_cancel"},
             {"kind", "order_cancellation"},
             {"order_id", "ord_9"},
             {"currency", "gbp"},
             {"total_pence", 2500},
             {"created_at", isoBefore(30)}});
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());
    QQuickItem* approve = inCard(QStringLiteral("r_cancel"), QStringLiteral("market-request-accept"));
    ASSERT_TRUE(approve && approve->isEnabled());
    EXPECT_EQ(approve->property("label"), "Review approval");
    harness->click(approve);
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("cancellation-refund")));
    // Busy from the moment the dialog opens, before the refund is chosen, so the card cannot be
    // answered a second time behind it.
    EXPECT_TRUE(model->busy().contains(QStringLiteral("r_cancel")));
    // A part refund typed in pounds, with one decimal: "12.5" out of £25.00 must come back as GBP
    // 12.50 in the dialog that asks for the confirmation.
    inWindow(QStringLiteral("cancellation-refund"))->setProperty("text", QStringLiteral("12.5"));
    ASSERT_TRUE(press(*harness, QStringLiteral("cancellation-review")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("cancellation-confirm")));
    EXPECT_EQ(inWindow(QStringLiteral("confirm-body-text"))->property("text").toString(),
              "Approve cancellation · Refund: GBP 12.50 to the original payment method.");
    ASSERT_TRUE(press(*harness, QStringLiteral("cancellation-confirm")));
    const QString path =
        QStringLiteral("/api/t/") + tenant + QStringLiteral("/market/orders/ord_9/cancellation/r_cancel");
    // The same path is posted to twice, once for the review and once for the confirmation. The
    // second body has to carry the confirm flag.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded("POST", path).size() == 2; }, 10'000));
    EXPECT_EQ(recorded("POST", path)[1]["body"]["confirm"], true);
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->busy().isEmpty() && model->live().rowCount() == 0; },
                                10'000));
}

// A failed load must not take away what was already shown. The page is loaded once before the
// fault is set, so that there is a list to keep.
TEST_F(MarketRequestsPageTest, AFailedLoadShowsRetryAboveTheListItKeeps) {
    add(Json{{"id", "r_a"}, {"kind", "booking"}});
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());
    const QString path = QStringLiteral("/api/t/") + tenant + QStringLiteral("/market/requests");
    cloud->fault(answerWith(path, 500, Json{{"error", {{"code", "boom"}, {"message", "Try later."}}}}));
    // Tells the page that the requests changed, which makes it load again and run into the fault.
    marketRequestsChanged().bump();
    ASSERT_TRUE(QTest::qWaitFor([model] { return !model->error().isEmpty(); }, 10'000));
    harness->grab();
    // The service's own message is shown, with the retry button and the card that was there
    // before.
    EXPECT_EQ(inWindow(QStringLiteral("market-requests-error"))->property("text"), "Try later.");
    EXPECT_TRUE(inWindow(QStringLiteral("market-requests-retry")));
    EXPECT_TRUE(inWindow(QStringLiteral("market-request-r_a")));

    // The fault has to go before the retry is pressed, or the new load would fail like the last
    // one.
    cloud->clearFaults();
    ASSERT_TRUE(press(*harness, QStringLiteral("market-requests-retry")));
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->error().isEmpty(); }, 10'000));
    harness->grab();
    EXPECT_FALSE(inWindow(QStringLiteral("market-requests-error")));
}

TEST_F(MarketRequestsPageTest, TheAlertsTileUnderTheNotifyPanelOpensTheAlertsPage) {
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());
    QQuickItem* tile = inWindow(QStringLiteral("open-order-alerts"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->property("title"), "New-order alerts");
    // Between the notification panel and the list's empty state.
    QQuickItem* empty = inWindow(QStringLiteral("market-requests-empty"));
    ASSERT_TRUE(empty);
    // Compared in scene coordinates, since the two items need not share a parent.
    EXPECT_LT(tile->mapToScene({0, 0}).y(), empty->mapToScene({0, 0}).y());
    EXPECT_FALSE(inWindow(QStringLiteral("alerts-page")));

    // Follows the tile to the page behind it and waits for the form and its save button, so it
    // checks that the settings arrive and not just that a title shows.
    ASSERT_TRUE(press(*harness, QStringLiteral("open-order-alerts")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("alerts-title")));
    EXPECT_EQ(inWindow(QStringLiteral("alerts-title"))->property("text"), "New-order alerts");
    // The business's own alert settings load into the form.
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("alerts-form")));
    EXPECT_TRUE(waitShown(*harness, QStringLiteral("alerts-save")));
}

TEST_F(MarketRequestsPageTest, AnAnswerFromElsewhereDropsOutAtTheNextChange) {
    add(Json{{"id", "r_a"}, {"kind", "booking"}, {"created_at", isoBefore(30)}});
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded() && model->live().rowCount() == 1);
    // A second signed-in client of the same owner plays the other device. Its answer bypasses the
    // page's model, so the page learns of it when the change is announced below.
    auto other = signedInApi(standin_client::ownerId);
    platform::testing::runTask(answerMarketRequest(*other, tenant, QStringLiteral("r_a"), true));
    marketRequestsChanged().bump();
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->live().rowCount() == 0; }, 10'000));
    // The answered booking moves to the earlier ones and does not vanish. Its creation time, 30
    // seconds before noon, puts it in today.
    EXPECT_EQ(ids(model->earlier()), (QStringList{"r_a"}));
    EXPECT_EQ(model->earlier().data(model->earlier().index(0), MarketRequestRows::OutcomeRole), "Booked");
}

// The request has no order id of its own, and the path below shows that its request id is used in
// that place.
TEST_F(MarketRequestsPageTest, StartPreparingAsksTheServiceAndReloads) {
    add(Json{{"id", "r_done"},
             {"kind", "order"},
             {"status", "accepted"},
             {"order_cancellation_enabled", true},
             {"created_at", isoBefore(60)}});
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());
    // The row with the button is inside the fold of earlier requests, so the fold is opened before
    // the button can be pressed.
    ASSERT_TRUE(press(*harness, QStringLiteral("market-requests-earlier")));
    // Forgets the first load; otherwise its GET would satisfy the wait below at once and prove no
    // reload.
    cloud->clearRequests();
    ASSERT_TRUE(press(*harness, QStringLiteral("market-row-start-preparing")));
    const QString preparing =
        QStringLiteral("/api/t/") + tenant + QStringLiteral("/market/orders/r_done/preparing");
    // Waits for the list to be asked for again, which comes after the service took the order; by
    // then there must be exactly one POST.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !recorded("GET", QStringLiteral("/api/t/") + tenant + QStringLiteral("/market/requests"))
                        .empty();
        },
        10'000));
    EXPECT_EQ(recorded("POST", preparing).size(), 1u);
}

// Values a service should not send must not break the page or hide the other requests: a thousand
// items with negative prices, a far expiry, a huge quantity and an unknown kind.
TEST_F(MarketRequestsPageTest, OddRequestsAreShownSafely) {
    Json items = Json::array();
    for (int i = 0; i < 1000; ++i)
        items.push_back(Json{{"name", "Dish " + std::to_string(i)}, {"qty", 1}, {"price_pence", -5}});
    add(Json{{"id", "r_many"},
             {"kind", "order"},
             {"items", items},
             {"total_pence", -5000},
             {"expires_at", "9999-12-31T23:59:59Z"}});
    // Quantity times price is 8.1e22 here, far beyond a 64-bit integer. The test asks that price
    // rows still come out, without fixing the sum they show.
    add(Json{{"id", "r_huge"},
             {"kind", "order"},
             {"created_at", isoBefore(1)},
             {"items",
              Json::array({{{"name", "x"}, {"qty", 9'000'000'000'000'000LL}, {"price_pence", 9'000'000}}})}});
    // A kind the page does not know still gets a card among the live ones.
    add(Json{{"id", "r_odd"}, {"kind", "teleport"}, {"created_at", isoBefore(1)}});
    MarketRequestsPageModel* model = open();
    ASSERT_TRUE(model && model->loaded());
    EXPECT_EQ(ids(model->live()), (QStringList{"r_many", "r_huge", "r_odd"}));
    // The rows are not cut short: one for each of the thousand items.
    EXPECT_EQ(cardRole(model, 0, MarketRequestCards::PriceRowsRole).toList().size(), 1000);
    EXPECT_EQ(cardRole(model, 0, MarketRequestCards::TotalRole), "-£50.00");
    EXPECT_FALSE(cardRole(model, 1, MarketRequestCards::PriceRowsRole).toList().isEmpty());
    // Counting down again with the far expiry in the list must leave the three cards in place.
    model->tick();
    EXPECT_EQ(model->live().rowCount(), 3);
}

TEST_F(MarketRequestsPageTest, PicturesInThreeLooks) {
    seedLunch();
    struct Shot {
        const char* name;
        const char* wording;
        Look look;
    };
    const Shot shots[] = {{"market_requests_light", "en", {}},
                          {"market_requests_dark", "en", {true, false}},
                          {"market_requests_persian", "faDigits", {false, true}}};
    for (const Shot& shot : shots) {
        // A fresh harness for each picture gives the page a new window; a page left open from the
        // last look would otherwise be in it.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Cloud")});
        MarketRequestsPageModel* model = open(QString::fromLatin1(shot.wording), shot.look);
        ASSERT_TRUE(model && model->loaded()) << shot.name;
        savePicture(QString::fromLatin1(shot.name));
    }
}

} // namespace
} // namespace brenvik
