/*
 * Drives the order history view through an offscreen harness and checks what a person sees beside
 * what was asked of the engine. The fixture's helpers create a restaurant, store orders in it and
 * open the view, which loads its first page by itself, so stored orders must be in place before
 * the view is shown. Tests then find items by object name, and read the recorded requests by
 * method name and position. A test that needs another look puts in a fresh harness and keeps the
 * engine. The last test runs without an engine and feeds the screen from fake fetches whose
 * answers it holds back.
 */
#include "brenvik_app/src/cloud/business/hub/order_history_screen.h"
#include "brenvik_app/src/cloud/business/hub/tests/history_fixture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace brenvik::history_testing {
namespace {

using namespace std::chrono_literals;

// The screen offscreen over the hosted engine's restaurant, as the hub opens it.
class OrderHistoryView : public HubViewTest {
protected:
    // Returns the new restaurant's id, which addOrders needs to reach its orders table.
    qint64 makeRestaurant() {
        return engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                          Json{{"name", "Olive"}, {"duz", false}, {"examples", true}})
            .get<qint64>();
    }
    // Gives the rows the fields these tests don't care about. emplace adds a key only when it is
    // absent, so a row that already names its type keeps it.
    void addOrders(qint64 app, Json rows) {
        for (Json& row : rows) {
            row.emplace("phone", "+447700900111");
            row.emplace("type", "Collection");
            row.emplace("items", Json::array({Json{{"name", "Margherita"}, {"qty", 2}}}));
        }
        // Counted before the call below, which moves the rows away. The engine answers with the
        // number of rows it added.
        const std::size_t count = rows.size();
        EXPECT_EQ(engineCall(QStringLiteral("apps.addRows"), Json::array({app, "orders", std::move(rows)})),
                  Json(count));
    }
    // The engine argument is pasted into the QML as an expression, so "null" means no engine,
    // while the wording goes in as a quoted string. Returns null when the view or its screen is
    // missing, so callers assert on the result before using it.
    OrderHistoryScreen* showScreen(const QString& wording = QStringLiteral("en"), Look look = {},
                                   const QString& engine = QStringLiteral("engineModel")) {
        QQuickItem* view =
            show(QStringLiteral("OrderHistoryScreen { objectName: \"view\"; width: parent.width; "
                                "engine: %1; wording: \"%2\" }")
                     .arg(engine, wording),
                 {720, 860}, look);
        auto* screen = view ? view->property("screen").value<OrderHistoryScreen*>() : nullptr;
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and can't be
        // used in a function that returns one.
        EXPECT_TRUE(screen);
        if (screen) {
            // Each showing makes a new screen, so the fixture's timers are handed over each time.
            // The pause before a search runs on them, which lets a test move it with advance().
            screen->useTimers(timers);
            // Waiting runs the event loop, so the answer can arrive. A failed load ends loading
            // too, so this also serves the views without an engine.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 30'000));
            harness->grab();
        }
        return screen;
    }
    // False both for an item that doesn't exist and for one that is hidden. True doesn't mean
    // inside the window: an item below its edge still counts as visible.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
};

// Walks one screen through its life: first page, refused photo, older page, search, then source.
// The request counts build on each other, so a step added in between shifts the positions used
// further down.
TEST_F(OrderHistoryView, ShowsTheEnginesOrdersAndPagesOlderOnesOnRequest) {
    startEngine();
    const qint64 app = makeRestaurant();
    Json rows = Json::array();
    for (int i = 0; i < 24; ++i)
        rows.push_back(
            Json{{"name", "Guest " + std::to_string(i)}, {"type", "Collection"}, {"status", "Done"}});
    // Ann goes in last, so she is the newest and comes in row 0. No guest's name contains hers, so
    // the later search leaves one row.
    rows.push_back(Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "New"}});
    addOrders(app, std::move(rows));
    OrderHistoryScreen* screen = showScreen();
    ASSERT_TRUE(screen);
    // The first page asks with no arguments at all.
    ASSERT_EQ(remote->sentCount(QStringLiteral("business.orderHistory")), 1);
    // The default makes a request without "n" equal to one with an empty "n".
    EXPECT_EQ(remote->sent(QStringLiteral("business.orderHistory")).value("n", Json::object()),
              Json::object());
    // 25 orders were added: 20 fill the first page and 5 are left for the next.
    ASSERT_EQ(screen->orders()->count(), 20);
    const QVariantMap newest = screen->orders()->rowAt(0);
    const QString id = newest.value(QStringLiteral("id")).toString();
    EXPECT_TRUE(newest.value(QStringLiteral("title")).toString().contains(QStringLiteral("Ann")));
    EXPECT_TRUE(shown(QStringLiteral("history-") + id));
    EXPECT_TRUE(shown(QStringLiteral("history-kind-") + id));
    EXPECT_EQ(item(QStringLiteral("history-items-") + id)->property("text"),
              QStringLiteral("2 × Margherita"));
    EXPECT_TRUE(shown(QStringLiteral("history-from-all")));
    EXPECT_TRUE(item(QStringLiteral("history-from-all"))->property("selected").toBool());
    EXPECT_TRUE(shown(QStringLiteral("history-from-local_receipt")));
    savePicture(QStringLiteral("order_history_loaded_light"));

    // The engine keeps receipt photos of deliveries only: its refusal is what the person reads.
    screen->openPhoto(id);
    // photoOrder is empty before a fetch as well as after it, so the message is waited for too.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->photoOrder().isEmpty() && !snackText().isEmpty(); }, 30'000));
    EXPECT_EQ(snackText(), QStringLiteral("That delivery isn’t there any more."));
    // The row holds the id as text, and the request carries it as a number.
    EXPECT_EQ(remote->sent(QStringLiteral("receipts.photo"))["n"],
              (Json{{"order", id.toLongLong()}, {"n", 0}}));
    EXPECT_FALSE(screen->photoOpen());

    // Twenty cards reach below the window, where a click cannot land: the button is pressed directly.
    ASSERT_TRUE(shown(QStringLiteral("history-more")));
    QMetaObject::invokeMethod(item(QStringLiteral("history-more")), "clicked");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !screen->loading() && screen->orders()->count() == 25; }, 30'000));
    // Positions count from 0, so 1 is the second request, the one for older orders.
    EXPECT_EQ(remote->sent(QStringLiteral("business.orderHistory"), 1)["n"], (Json{{"before", 20}}));
    harness->grab();
    // All 25 orders are loaded now, so there is nothing older to ask for.
    EXPECT_FALSE(shown(QStringLiteral("history-more")));

    // Typing asks once, after the pause, for the words typed.
    harness->type(QStringLiteral("history-search"), QStringLiteral("Ann"));
    // The pause is 400 ms: at 399 ms the count still stands at the two page loads, and one more
    // millisecond sends the search.
    advance(399ms);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.orderHistory")), 2);
    advance(1ms);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !screen->loading() && screen->orders()->count() == 1; }, 30'000));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.orderHistory")), 3);
    // No "before" here: a new search starts again from the newest orders, and its answer replaces
    // the 25 rows.
    EXPECT_EQ(remote->sent(QStringLiteral("business.orderHistory"), 2)["n"], (Json{{"search", "Ann"}}));

    // The chip row scrolls sideways: its last chips start beyond the window's edge.
    QMetaObject::invokeMethod(screen, "chooseSource", Q_ARG(QString, QStringLiteral("just_eat")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 30'000));
    harness->grab();
    // Choosing a source keeps the words already typed, so both go out together.
    EXPECT_EQ(remote->sent(QStringLiteral("business.orderHistory"), 3)["n"],
              (Json{{"search", "Ann"}, {"source", "just_eat"}}));
    // With a search or source set, an empty list says that nothing matches. The plain empty
    // history has other words.
    EXPECT_EQ(item(QStringLiteral("history-empty"))->property("text"),
              QStringLiteral("No orders match that."));
    EXPECT_TRUE(item(QStringLiteral("history-from-just_eat"))->property("selected").toBool());
    EXPECT_FALSE(item(QStringLiteral("history-from-all"))->property("selected").toBool());
}

TEST_F(OrderHistoryView, DarkAndPersianPictures) {
    startEngine();
    const qint64 app = makeRestaurant();
    addOrders(app, Json::array({Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "New"}},
                                Json{{"name", "Bo"}, {"type", "Collection"}, {"status", "Ready"}}}));
    ASSERT_TRUE(showScreen(QStringLiteral("en"), Look{.dark = true}));
    savePicture(QStringLiteral("order_history_loaded_dark"));
    // The assignment destroys the old harness and its view, so nothing taken from the earlier view
    // may be used after it. The engine stays, which is why the second view finds the same two
    // orders.
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
    OrderHistoryScreen* screen = showScreen(QStringLiteral("faDigits"), Look{.rtl = true});
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->orders()->count(), 2);
    EXPECT_EQ(item(QStringLiteral("history-from-all"))->property("objectName"),
              QStringLiteral("history-from-all"));
    savePicture(QStringLiteral("order_history_loaded_fa"));
}

// No restaurant is made, so the engine answers with no orders. That is a successful load, and must
// look different from a failed one.
TEST_F(OrderHistoryView, AnEmptyHistoryAndAFailure) {
    startEngine();
    OrderHistoryScreen* screen = showScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(item(QStringLiteral("history-empty"))->property("text"), QStringLiteral("No orders yet."));
    EXPECT_FALSE(shown(QStringLiteral("history-more")));
    savePicture(QStringLiteral("order_history_empty_light"));
    // The same failure in three looks: light, dark, and Persian from right to left.
    const struct {
        const char* name;
        Look look;
        QString wording;
    } looks[] = {{"order_history_error_light", {}, QStringLiteral("en")},
                 {"order_history_error_dark", {.dark = true}, QStringLiteral("en")},
                 {"order_history_error_fa", {.rtl = true}, QStringLiteral("fa")}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
        // Passing null leaves the view without an engine, though the fixture's engine is still
        // running for the views after the loop.
        OrderHistoryScreen* failing = showScreen(look.wording, look.look, QStringLiteral("null"));
        ASSERT_TRUE(failing);
        // Without an engine link the load fails with the business front's own sentence.
        EXPECT_EQ(failing->error(), QStringLiteral("The business isn’t connected."));
        EXPECT_TRUE(shown(QStringLiteral("history-retry")));
        EXPECT_TRUE(item(QStringLiteral("history-retry"))->isEnabled());
        // A failed load has no rows either, but it must not claim that there are no orders.
        EXPECT_FALSE(shown(QStringLiteral("history-empty")));
        savePicture(QString::fromLatin1(look.name));
    }
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
    ASSERT_TRUE(showScreen(QStringLiteral("faDigits"), Look{.rtl = true}));
    EXPECT_EQ(item(QStringLiteral("history-empty"))->property("text"),
              QStringLiteral("هنوز سفارشی ثبت نشده است."));
    savePicture(QStringLiteral("order_history_empty_fa"));
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
    ASSERT_TRUE(showScreen(QStringLiteral("en"), Look{.dark = true}));
    savePicture(QStringLiteral("order_history_empty_dark"));
}

// One fetch at a time: while a photo is on its way, the buttons of the other orders are disabled,
// and both success and failure must free them again.
TEST_F(OrderHistoryView, EveryPhotoButtonWaitsWhileOnePhotoIsFetched) {
    OrderHistoryScreen* screen = showScreen(QStringLiteral("en"), {}, QStringLiteral("null"));
    ASSERT_TRUE(screen);
    // Stands in for the engine's answer whatever the cursor, search and source are. Order 4 comes
    // from a source that isn't among the known keys.
    screen->setFetch([](std::optional<qint64>, QString, std::optional<QString>) -> QCoro::Task<Json> {
        co_return Json::parse(R"({"orders": [
            {"id": 5, "table": "orders", "photos": 1, "from": "local_receipt", "receipt": "needs_look",
             "problems": ["No customer name was found."]},
            {"id": 4, "table": "orders", "photos": 2, "from": "pigeon"}]})");
    });
    std::vector<std::shared_ptr<Held>> held;
    // Parks each photo request in the order asked, so the test decides when and how it ends. The
    // captured list is used only before the first co_await; after it the coroutine needs nothing
    // but its own locals.
    screen->setPhotoFetch([&held](qint64) -> QCoro::Task<QString> {
        auto asked = std::make_shared<Held>();
        held.push_back(asked);
        auto waiting = heldAnswer(asked);
        const Json answer = co_await std::move(waiting);
        co_return platform::toQString(answer.value("base64", std::string()));
    });
    // The load at opening had no engine and ended before the fake was set. Choosing a source loads
    // again, and this time the two orders come.
    screen->chooseSource(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->orders()->count() == 2; }, 5000));
    harness->grab();
    EXPECT_EQ(item(QStringLiteral("history-source-4"))->property("label"), QStringLiteral("Other"));
    EXPECT_TRUE(item(QStringLiteral("history-photo-4"))->isEnabled());
    harness->click(QStringLiteral("history-photo-5"));
    harness->grab();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(screen->photoOrder(), QStringLiteral("5"));
    EXPECT_FALSE(item(QStringLiteral("history-photo-4"))->isEnabled());
    // The order being fetched hides its own button, while order 4 keeps its button but disabled.
    EXPECT_FALSE(shown(QStringLiteral("history-photo-5")));
    // A failure clears photoOrder, gives the buttons back and opens nothing.
    held[0]->failWith(QStringLiteral("The photo is gone."));
    harness->grab();
    EXPECT_TRUE(item(QStringLiteral("history-photo-4"))->isEnabled());
    EXPECT_EQ(screen->photoOrder(), QString());
    EXPECT_FALSE(screen->photoOpen());

    // A photo that comes opens over the screen, and its close button closes it.
    QImage picture(120, 200, QImage::Format_RGB32);
    picture.fill(QColor(QStringLiteral("#D9C7A0")));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    harness->click(QStringLiteral("history-photo-4"));
    // Answered requests stay in the list, so the second one is at position 1.
    ASSERT_EQ(held.size(), 2u);
    // The bytes travel as base64 text inside JSON, the form that the fake fetch above unpacks.
    held[1]->answerWith(Json{{"base64", jpeg.toBase64().toStdString()}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->photoOpen(); }, 5000));
    harness->grab();
    EXPECT_TRUE(shown(QStringLiteral("receipt-photo")));
    EXPECT_FALSE(shown(QStringLiteral("receipt-photo-unreadable")));
    // Image.Ready: the picture itself was read.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return item(QStringLiteral("receipt-photo-picture"))->property("status").toInt() == 1; },
        5000));
    savePicture(QStringLiteral("order_history_photo_light"));
    harness->click(QStringLiteral("receipt-photo-close"));
    harness->grab();
    EXPECT_FALSE(screen->photoOpen());
    EXPECT_FALSE(shown(QStringLiteral("receipt-photo")));
}

} // namespace
} // namespace brenvik::history_testing
