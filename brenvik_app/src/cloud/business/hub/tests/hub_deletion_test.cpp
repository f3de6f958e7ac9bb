// The deletion openers of the order history and the calls screen, offscreen over a real session on the
// stand-in: who is offered them, the sheet over the window they open for which list, the one-order
// deletion, and the list loaded afresh only after records were deleted. The engine's deletion front is the
// test's, so every preview and deletion is seen.

#include "brenvik_app/src/cloud/business/engine/deletion_api.h"
#include "brenvik_app/src/cloud/business/hub/order_history_screen.h"
#include "brenvik_app/src/cloud/business/hub/tests/calls_fixture.h"
#include "brenvik_remote_ui/testing/remote_engine.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::calls_testing {
namespace {

// Previews every request with `count` records and deletes what it is asked to; notes both.
class NotingDeletion : public DeletionApi {
public:
    // One log is shared by the test and every instance the factory makes, so the notes outlive any
    // single deletion object.
    struct Log {
        // Read at the moment of a preview, so a test may still change it after the factory is in
        // place. The same number comes back as the expected count of a deletion.
        qint64 count = 2;
        std::vector<Json> previews{};
        std::vector<Json> deletions{};
    };
    explicit NotingDeletion(std::shared_ptr<Log> log)
        : _log(std::move(log)) {}

    // The method is const, yet it may add to the log: only the pointer is const here, not what it
    // points to.
    QCoro::Task<DeletePlan> preview(DeleteRequest request) const override {
        _log->previews.push_back(request.toJson());
        DeletePlan plan;
        plan.count = _log->count;
        plan.summary = QString::number(_log->count) + QStringLiteral(" records");
        co_return plan;
    }
    // The expected count is written into the noted request, so one comparison checks both. A
    // request for list orders and ids [7] with 2 expected is noted as list orders, ids [7],
    // expected 2.
    QCoro::Task<DeletePlan> remove(DeleteRequest request, qint64 expected) const override {
        Json asked = request.toJson();
        asked["expected"] = expected;
        _log->deletions.push_back(asked);
        DeletePlan done;
        // The answer claims that exactly the expected number went, so a deletion never falls short
        // in these tests.
        done.deleted = expected;
        done.batch = QStringLiteral("batch-1");
        co_return done;
    }

private:
    std::shared_ptr<Log> _log;
};

// The names that showCalls hands to gateOf to get the extras of the calls screen.
const QSet<QString> kCallTabs{QStringLiteral("calls.history"), QStringLiteral("page.outbound"),
                              QStringLiteral("tab.numbers")};

// Swaps the process-wide deletion factory for the noting one around each test, and shows the order
// history over answers that count their loads.
class HubDeletionTest : public CallsTest {
protected:
    void SetUp() override {
        CallsTest::SetUp();
        // The factory is a static shared by all tests in the process, so it is kept before it is
        // overwritten.
        _kept = DeletionApi::make;
        // The lambda copies the shared pointer instead of holding the fixture, so each deletion it
        // makes owns a share of the log.
        DeletionApi::make = [log = log](harlune::ui::AppModel*) -> std::unique_ptr<DeletionApi> {
            return std::make_unique<NotingDeletion>(log);
        };
    }
    void TearDown() override {
        // The window goes first, while the noting factory is still set. The kept factory returns
        // last, after the base has torn down.
        harness.reset();
        CallsTest::TearDown();
        DeletionApi::make = _kept;
    }

    // The order history of the person, its list answered by the test: an order 7 and a booking 8.
    OrderHistoryScreen* showHistory(const QString& account, const QString& wording = QStringLiteral("en"),
                                    Look look = {}) {
        enterAs(account);
        if (!showView(QStringLiteral("OrderHistoryScreen"), {}, wording, look, {820, 900}))
            return nullptr;
        // The C++ screen hangs on the view's screen property. A view without one gives null, which
        // the tests catch with ASSERT_TRUE.
        auto* screen = harness->find(QStringLiteral("view"))->property("screen").value<OrderHistoryScreen*>();
        if (!screen)
            return nullptr;
        // The arguments are ignored, so every source and every page gets the same two records.
        // Each call adds one to loads, which is how the tests see a reload.
        screen->setFetch([this](std::optional<qint64>, QString, std::optional<QString>) -> QCoro::Task<Json> {
            ++loads;
            co_return Json{
                {"orders", Json::array({Json{{"id", 7}, {"title", "Order 7"}, {"table", "orders"}},
                                        Json{{"id", 8}, {"title", "Booking 8"}, {"table", "bookings"}}})},
                {"more", false}};
        });
        // The first load went to the screen's engine before the test's answers were in place.
        screen->retry();
        // Both conditions are needed: two rows show that the test's answer has arrived, and the
        // end of loading shows that no load is still under way.
        if (!QTest::qWaitFor([&] { return screen->orders()->count() == 2 && !screen->loading(); }, 10'000))
            return nullptr;
        // The loads made while setting up are dropped, so a test that expects one reload can
        // compare with 1.
        loads = 0;
        return screen;
    }

    // Confirms the deletion the shown confirmation asks about.
    bool confirmDeletion() { return pressShown(QStringLiteral("delete-yes")); }

    // GoogleTest builds a new fixture for each test, so each starts with an empty log and a count
    // of 2.
    std::shared_ptr<NotingDeletion::Log> log = std::make_shared<NotingDeletion::Log>();
    int loads = 0;

private:
    DeletionApi::Factory _kept;
};

// One person per test: a session signs in once.
struct Offer {
    // It is also the suffix of the test's name, so it must hold only letters, digits and
    // underscores.
    const char* account;
    bool offered;
};

class HistoryOffer : public HubDeletionTest, public ::testing::WithParamInterface<Offer> {};

TEST_P(HistoryOffer, OnlyTheOwnerOrAnAdminIsOfferedTheDeletionsOfTheHistory) {
    const Offer shown = GetParam();
    OrderHistoryScreen* screen = showHistory(QString::fromLatin1(shown.account));
    ASSERT_TRUE(screen);
    // Waiting for a row first gives the missing buttons below a meaning: the list is already drawn
    // when they are looked for.
    ASSERT_TRUE(waitVisible(QStringLiteral("history-7")));
    // The screen's own answer and all three buttons, the one for the list and one for each row,
    // must agree.
    EXPECT_EQ(screen->canDelete(), shown.offered);
    EXPECT_EQ(shownItem(QStringLiteral("history-delete")) != nullptr, shown.offered);
    EXPECT_EQ(shownItem(QStringLiteral("history-delete-7")) != nullptr, shown.offered);
    EXPECT_EQ(shownItem(QStringLiteral("history-delete-8")) != nullptr, shown.offered);
    if (shown.offered)
        return;
    // Asked for all the same, nothing is previewed or opened.
    screen->deleteOrders(harness->find(QStringLiteral("view")));
    screen->deleteOrder(harness->find(QStringLiteral("view")), QStringLiteral("7"), QStringLiteral("orders"));
    // This wait is meant to run out. It gives a wrongly started preview 300 ms to appear, and a
    // passing run always spends that time.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !log->previews.empty(); }, 300));
    EXPECT_EQ(item(QStringLiteral("delete-sheet")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(People, HistoryOffer,
                         ::testing::Values(Offer{"acct_owner", true}, Offer{"acct_admin", true},
                                           Offer{"acct_baker", false}, Offer{"acct_viewer", false}),
                         [](const ::testing::TestParamInfo<Offer>& shown) {
                             return std::string(shown.param.account);
                         });

TEST_F(HubDeletionTest, TheSheetDeletesOrdersByFilterAndTheHistoryLoadsAfresh) {
    OrderHistoryScreen* screen = showHistory(QStringLiteral("acct_owner"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(pressShown(QStringLiteral("history-delete")));
    // The sheet over the window, for the orders only, previews at once.
    ASSERT_TRUE(waitVisible(QStringLiteral("delete-sheet")));
    QQuickItem* sheet = item(QStringLiteral("delete-sheet"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->property("lists").toStringList(), QStringList{QStringLiteral("orders")});
    // Exactly one preview is expected from opening alone, before any choice is made in the sheet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->previews.size() == 1; }, 5000));
    EXPECT_EQ(log->previews[0], (Json{{"list", "orders"}, {"day", "today"}}));
    // With a single list given, the sheet offers no choice of list.
    EXPECT_FALSE(shownItem(QStringLiteral("delete-list")));

    ASSERT_TRUE(pressShown(QStringLiteral("delete-go")));
    // Pressing delete-go removes nothing yet; the deletion is sent only after this confirmation.
    ASSERT_TRUE(confirmDeletion());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("delete-sheet")) == nullptr; }, 10'000));
    ASSERT_EQ(log->deletions.size(), 1u);
    // The 2 is the previewed count handed back with the deletion, next to the same filter that was
    // previewed.
    EXPECT_EQ(log->deletions[0], (Json{{"list", "orders"}, {"day", "today"}, {"expected", 2}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 5000));
}

TEST_F(HubDeletionTest, ASheetClosedWithoutDeletingLeavesTheHistoryAsItIs) {
    OrderHistoryScreen* screen = showHistory(QStringLiteral("acct_owner"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(pressShown(QStringLiteral("history-delete")));
    ASSERT_TRUE(waitVisible(QStringLiteral("delete-go")));
    // Escape is sent only after the preview has been noted, so the sheet is left with a result on
    // show and not while it is still opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->previews.size() == 1; }, 5000));
    QTest::keyClick(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("delete-sheet")) == nullptr; }, 10'000));
    // A later load would be the screen's own: none came.
    screen->chooseSource(QString());
    // Choosing a source makes one load. Had closing the sheet made one too, this would be the
    // second and the count would pass 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 1 && !screen->loading(); }, 5000));
    EXPECT_TRUE(log->deletions.empty());
}

TEST_F(HubDeletionTest, ARowDeletesItsOwnRecordOfItsOwnList) {
    OrderHistoryScreen* screen = showHistory(QStringLiteral("acct_owner"));
    ASSERT_TRUE(screen);
    // A row's button leads straight to the confirmation, without the sheet.
    ASSERT_TRUE(pressShown(QStringLiteral("history-delete-7")));
    ASSERT_TRUE(confirmDeletion());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 10'000));
    ASSERT_EQ(log->deletions.size(), 1u);
    // A row is named by its id, with no day in the request. The expected 2 is only the log's fixed
    // count, which does not depend on how many ids were sent.
    EXPECT_EQ(log->deletions[0], (Json{{"list", "orders"}, {"ids", {7}}, {"expected", 2}}));
    // The reload after the first deletion must end before the next row is pressed, so that the
    // press meets a settled list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 5000));

    // A booking's id names no order: the booking itself goes.
    ASSERT_TRUE(pressShown(QStringLiteral("history-delete-8")));
    ASSERT_TRUE(confirmDeletion());
    // The counter is not reset between the two deletions, so the second reload brings it to 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 2; }, 10'000));
    ASSERT_EQ(log->deletions.size(), 2u);
    EXPECT_EQ(log->deletions[1], (Json{{"list", "bookings"}, {"ids", {8}}, {"expected", 2}}));
}

TEST_F(HubDeletionTest, NothingToDeleteAsksNothingAndLoadsNothing) {
    // A preview of zero records must end the matter: no confirmation, no deletion, no reload.
    log->count = 0;
    OrderHistoryScreen* screen = showHistory(QStringLiteral("acct_owner"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(pressShown(QStringLiteral("history-delete-7")));
    // The preview is awaited first, so the missing confirmation below is judged after the zero was
    // given and not before the question was put.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->previews.size() == 1; }, 5000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return shownItem(QStringLiteral("delete-yes")) != nullptr; }, 300));
    EXPECT_TRUE(log->deletions.empty());
    EXPECT_EQ(loads, 0);
}

// Pictures of the history with its delete buttons, and of the sheet over it, light, dark and Persian.
TEST_F(HubDeletionTest, Pictures) {
    struct Shown {
        const char* name;
        const char* wording;
        Look look;
    };
    const Shown looks[] = {
        {"light", "en", Look{}}, {"dark", "en", Look{.dark = true}}, {"fa_rtl", "fa", Look{.rtl = true}}};
    // Signing in happens once, outside the loop, because a session signs in only once. For the
    // same reason the loop does not use showHistory, which signs in on each call.
    enterAs(QStringLiteral("acct_owner"));
    for (const Shown& shown : looks) {
        SCOPED_TRACE(shown.name);
        // Each look gets a fresh harness, so nothing of the previous window carries over into the
        // next picture.
        harness = std::make_unique<harlune::ui::testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(showView(QStringLiteral("OrderHistoryScreen"), {}, QString::fromLatin1(shown.wording),
                             shown.look, {820, 900}));
        auto* screen = harness->find(QStringLiteral("view"))->property("screen").value<OrderHistoryScreen*>();
        ASSERT_TRUE(screen);
        // One row is enough for a picture, and nothing counts the loads here.
        screen->setFetch([](std::optional<qint64>, QString, std::optional<QString>) -> QCoro::Task<Json> {
            co_return Json{
                {"orders",
                 Json::array({Json{
                     {"id", 7}, {"title", "Order 7"}, {"table", "orders"}, {"created", "Today 12:30"}}})}};
        });
        screen->retry();
        ASSERT_TRUE(waitVisible(QStringLiteral("history-delete-7")));
        savePicture(QStringLiteral("order_history_delete_") + QString::fromLatin1(shown.name));
        ASSERT_TRUE(pressShown(QStringLiteral("history-delete")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Being visible is not enough for the picture; the button must also be enabled.
                QQuickItem* go = shownItem(QStringLiteral("delete-go"));
                return go && go->isEnabled();
            },
            5000));
        savePicture(QStringLiteral("order_history_delete_sheet_") + QString::fromLatin1(shown.name));
        QTest::keyClick(harness->window(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("delete-sheet")) == nullptr; }, 5000));
    }
}

// The calls screen over a real engine behind a stand-in of its own, so that its phone is ready.
class CallsDeletionTest : public HubDeletionTest {
protected:
    // The engine is made once and shared by the tests of this suite, while each test makes its own
    // model from it.
    static void SetUpTestSuite() { engine = new testing::RemoteEngine(); }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }
    void SetUp() override {
        HubDeletionTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
        // engine or with a model that is not ready.
        ASSERT_NE(engine, nullptr);
        model = engine->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    }
    void TearDown() override {
        // The view holds a plain pointer to the model, so the window must go before the model
        // does. The base resets the harness again, which does nothing by then.
        harness.reset();
        model.reset();
        HubDeletionTest::TearDown();
    }

    CallsScreen* showCalls(const QString& account) {
        enterAs(account);
        // The answer for the person's numbers is set before the view is shown, and it holds one
        // active number.
        cloud->fault(answerWith(
            kNumbersPath, 200,
            Json{{"numbers", Json::array({boughtNumber("n1", "+447700900001", "active", "line-1")})}}));
        harlune::ui::UiExtras* gate = gateOf(kCallTabs);
        // Only a plain pointer goes to the view; the fixture keeps ownership.
        RemoteModel* engineModel = model.get();
        if (!showView(QStringLiteral("CallsScreen"), {}, QStringLiteral("en"), {}, {820, 900},
                      [gate, engineModel](QQuickItem* shown) {
                          // The extras are set before the model, both in the callback given to
                          // showView.
                          shown->property("state").value<CallsScreen*>()->setExtras(gate);
                          shown->setProperty("model", QVariant::fromValue<QObject*>(engineModel));
                      }))
            return nullptr;
        CallsScreen* screen = stateOf<CallsScreen>();
        if (!screen || !QTest::qWaitFor([&] { return screen->ready(); }, 10'000))
            return nullptr;
        return screen;
    }

    static inline testing::RemoteEngine* engine = nullptr;
    std::unique_ptr<RemoteModel> model;
};

TEST_F(CallsDeletionTest, TheOwnerDeletesCallsThroughTheSheetAndTheListStartsAfresh) {
    CallsScreen* screen = showCalls(QStringLiteral("acct_owner"));
    ASSERT_TRUE(screen);
    // Noted before the deletion, because only the change of the key matters and not its value.
    const int listKey = screen->listKey();
    ASSERT_TRUE(pressShown(QStringLiteral("calls-delete")));
    ASSERT_TRUE(waitVisible(QStringLiteral("delete-sheet")));
    EXPECT_EQ(item(QStringLiteral("delete-sheet"))->property("lists").toStringList(),
              QStringList{QStringLiteral("calls")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->previews.size() == 1; }, 5000));
    // Calls have neither the order choices nor a status.
    EXPECT_EQ(log->previews[0], (Json{{"list", "calls"}, {"day", "today"}}));
    EXPECT_FALSE(shownItem(QStringLiteral("delete-payment")));
    EXPECT_FALSE(shownItem(QStringLiteral("delete-status")));
    ASSERT_TRUE(pressShown(QStringLiteral("delete-go")));
    ASSERT_TRUE(confirmDeletion());
    // The list starting afresh shows as the key going up by exactly one; a second restart would
    // not fit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->listKey() == listKey + 1; }, 10'000));
    EXPECT_EQ(log->deletions.size(), 1u);
    // Checked without a wait: by the time the key has moved, the sheet must already be gone.
    EXPECT_EQ(item(QStringLiteral("delete-sheet")), nullptr);
}

TEST_F(CallsDeletionTest, AViewerIsNotOfferedTheSheet) {
    CallsScreen* screen = showCalls(QStringLiteral("acct_viewer"));
    ASSERT_TRUE(screen);
    // The tabs being visible shows that the screen is drawn, so the missing button is not just
    // late.
    ASSERT_TRUE(waitVisible(QStringLiteral("calls-tabs")));
    EXPECT_FALSE(shownItem(QStringLiteral("calls-delete")));
    const int listKey = screen->listKey();
    // Calling the screen directly, past the missing button, must open nothing and leave the list
    // key alone.
    screen->deleteCalls(harness->find(QStringLiteral("view")));
    EXPECT_FALSE(QTest::qWaitFor([&] { return item(QStringLiteral("delete-sheet")) != nullptr; }, 300));
    EXPECT_EQ(screen->listKey(), listKey);
}

} // namespace
} // namespace brenvik::calls_testing
