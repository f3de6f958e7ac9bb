/*
 * Checks the card of today's figures at three levels: the arithmetic of its tile widths, the
 * reading of the engine's JSON into Today, and the tiles that buildView makes from those figures,
 * the permissions and the phase. The remaining tests put the card in a window over a test engine,
 * where building a card sends the request and its phase goes from waiting to answered or failed.
 * They wait for the phase to leave waiting before they look at the tiles, and count the requests
 * sent to show when the card asks again.
 */
#include "brenvik_app/src/cloud/pages/home/home_today.h"
#include "brenvik_app/src/cloud/pages/home/tests/today_fixture.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::today_testing {
namespace {

using Phase = HomeTodayState::Phase;

// Tiles stand 12 apart, so four have three gaps: (900 - 36) / 4 = 216. Two have one gap: (560 -
// 12) / 2 = 274. A single tile takes the full width. The pairs 900 and 899, 560 and 559 pin the
// two widths at which the row changes.
TEST(HomeTodayLayout, TilesPerRowFollowTheWidth) {
    const struct {
        qreal width;
        int perRow;
        qreal tileWidth;
    } cases[] = {{1200, 4, (1200 - 36) / 4.0},
                 {900, 4, 216},
                 {899, 2, (899 - 12) / 2.0},
                 {600, 2, 294},
                 {560, 2, 274},
                 {559, 1, 559},
                 {320, 1, 320}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.width);
        EXPECT_EQ(HomeTodayState::tilesPerRow(item.width), item.perRow);
        EXPECT_DOUBLE_EQ(HomeTodayState::tileWidth(item.width), item.tileWidth);
    }
}

TEST(HomeTodayAnswer, ReadsFiguresLenientlyAndLeavesOutPartsOfTheWrongType) {
    const Today read = Today::fromJson(Json::parse(R"({
        "name": 5, "ai_answering": "true",
        "orders": {"count": "4", "waiting": 3.0, "kitchen": "x", "ready": true},
        "bookings": {"count": 2, "next": {"time": "19:30", "name": ["x"], "guests": "4"}},
        "calls": {"count": 7, "missed": 1.5, "minutes": null},
        "messages": "6"})"));
    // A number is taken as a name and becomes text, but the text "true" is not taken as a yes, and
    // a list given as a name leaves it empty.
    EXPECT_EQ(read.name, QStringLiteral("5"));
    EXPECT_FALSE(read.aiAnswering);
    // The answer names no currency, so the pound sign is the default.
    EXPECT_EQ(read.currency, QStringLiteral("£"));
    ASSERT_TRUE(read.orders);
    // Counts come from JSON numbers only (cut towards zero); a numeric text is no count.
    EXPECT_EQ(read.orders->count, 0);
    EXPECT_EQ(read.orders->waiting, 3);
    EXPECT_EQ(read.orders->kitchen, 0);
    EXPECT_EQ(read.orders->ready, 0);
    ASSERT_TRUE(read.bookings && read.bookings->next);
    EXPECT_EQ(read.bookings->next->time, QStringLiteral("19:30"));
    EXPECT_EQ(read.bookings->next->name, QString());
    EXPECT_EQ(read.bookings->next->guests, 0);
    ASSERT_TRUE(read.calls);
    EXPECT_EQ(read.calls->count, 7);
    EXPECT_EQ(read.calls->missed, 1);
    // A part of the wrong type is left out as a whole. That differs from a bad figure inside a
    // part, which keeps the part and reads as 0: messages "6" is absent, orders with count "4" is
    // there with count 0.
    EXPECT_FALSE(read.messages);

    const Today wrong = Today::fromJson(Json::parse(
        R"({"orders": [1], "bookings": "none", "calls": 3, "messages": {"n": 1}, "currency": "€"})"));
    EXPECT_FALSE(wrong.orders);
    EXPECT_FALSE(wrong.bookings);
    EXPECT_FALSE(wrong.calls);
    EXPECT_FALSE(wrong.messages);
    EXPECT_EQ(wrong.currency, QStringLiteral("€"));
    // The bookings stay, and just the unreadable next one is left out.
    EXPECT_FALSE(Today::fromJson(Json::parse(R"({"bookings": {"next": "soon"}})")).bookings->next);
    // An answer that is not an object has no parts to save, so the reading throws instead of
    // giving an empty day.
    for (const char* answer : {"[]", "null", "\"today\"", "3"})
        EXPECT_THROW(Today::fromJson(Json::parse(answer)), platform::UserError) << answer;
}

// Keeps the order of the tiles, so comparing the lists checks the order on the card too. A view
// without tiles gives an empty list.
QStringList keysOf(const QVariantMap& view) {
    QStringList keys;
    for (const QVariant& tile : view.value(QStringLiteral("tiles")).toList())
        keys << tile.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

// An unknown key gives an empty map, whose texts read as empty and fail the comparison.
QVariantMap tileOf(const QVariantMap& view, const QString& key) {
    for (const QVariant& tile : view.value(QStringLiteral("tiles")).toList()) {
        if (tile.toMap().value(QStringLiteral("key")) == key)
            return tile.toMap();
    }
    return {};
}

// Each case sets the inputs it is about and leaves the others at their defaults, then names the
// tiles expected in order and, where it has a key, the texts of one tile.
TEST(HomeTodayCard, BuildsItsTilesFromTheFiguresAndThePermissions) {
    // Leaves gaps on purpose: orders has just waiting, and bookings has no next one.
    const Today full = Today::fromJson(Json::parse(R"({
        "orders": {"waiting": 3},
        "bookings": {"count": 2},
        "calls": {"count": 4, "missed": 1, "minutes": 12},
        "messages": 5})"));
    // Has no orders and no messages, so those tiles are left out. The calls tile stays even though
    // the answer holds no calls.
    const Today withNext = Today::fromJson(
        Json::parse(R"({"bookings": {"count": 1, "next": {"time": "19:30", "name": "Ava", "guests": 4}}})"));
    const QString calls = QStringLiteral("home-today-calls");
    const QString orders = QStringLiteral("home-today-orders");
    const QString bookings = QStringLiteral("home-today-bookings");
    const QString messages = QStringLiteral("home-today-messages");
    const struct {
        const char* name;
        HomeTodayState::Inputs in;
        QStringList keys;
        bool unavailable;
        // Empty where a case is about which tiles there are; their texts are then not compared.
        QString key;
        QString title;
        QString value;
        bool busy;
    } cases[] = {
        {"while waiting, calls and orders are busy with dashes",
         {.phase = Phase::waiting, .lineReady = true},
         {calls, orders},
         false,
         calls,
         QStringLiteral("Calls today: –"),
         QStringLiteral("– missed · – minutes"),
         true},
        {"the calls figures with a line",
         {.phase = Phase::answered, .today = full, .lineReady = true},
         {calls, orders, bookings, messages},
         false,
         calls,
         QStringLiteral("Calls today: 4"),
         QStringLiteral("1 missed · 12 minutes"),
         false},
        {"without a line the set-up text even with figures",
         {.phase = Phase::answered, .today = full, .lineReady = false},
         {calls, orders, bookings, messages},
         false,
         calls,
         QStringLiteral("Calls"),
         QStringLiteral("Set up your phone line so your assistant answers calls"),
         false},
        {"only waiting orders count the others as 0",
         {.phase = Phase::answered, .today = full},
         {calls, orders, bookings, messages},
         false,
         orders,
         QStringLiteral("Orders now: 3"),
         QStringLiteral("3 to accept · 0 in the kitchen · 0 ready · 0 out"),
         false},
        {"bookings without a next one",
         {.phase = Phase::answered, .today = full},
         {calls, orders, bookings, messages},
         false,
         bookings,
         QStringLiteral("Bookings today: 2"),
         QStringLiteral("None coming up"),
         false},
        {"the next booking",
         {.phase = Phase::answered, .today = withNext},
         {calls, bookings},
         false,
         bookings,
         QStringLiteral("Bookings today: 1"),
         QStringLiteral("Next 19:30 · \u2068Ava\u2069 (4)"),
         false},
        {"the next booking in Persian digits",
         {.phase = Phase::answered, .today = withNext, .wording = QStringLiteral("faDigits")},
         {calls, bookings},
         false,
         bookings,
         QStringLiteral("رزروهای امروز: ۱"),
         QStringLiteral("بعدی \u2066۱۹:۳۰\u2069 ، \u2068Ava\u2069 (۴ نفر)"),
         false},
        {"messages",
         {.phase = Phase::answered, .today = full},
         {calls, orders, bookings, messages},
         false,
         messages,
         QStringLiteral("Messages: 5"),
         QStringLiteral("Callers’ messages and notes for you"),
         false},
        {"no chat permission: no messages tile",
         {.phase = Phase::answered, .today = full, .chatAllowed = false},
         {calls, orders, bookings},
         false,
         {},
         {},
         {},
         false},
        {"no calls permission: no calls tile",
         {.phase = Phase::answered, .today = full, .callsAllowed = false},
         {orders, bookings, messages},
         false,
         {},
         {},
         {},
         false},
        {"a failure shows the unavailable panel",
         {.phase = Phase::failed, .lineReady = true},
         {},
         true,
         {},
         {},
         {},
         false},
        {"a failure without the calls permission too",
         {.phase = Phase::failed, .callsAllowed = false},
         {},
         true,
         {},
         {},
         {},
         false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const QVariantMap view = HomeTodayState::buildView(item.in);
        EXPECT_EQ(keysOf(view), item.keys);
        EXPECT_EQ(view.value(QStringLiteral("unavailable")).toBool(), item.unavailable);
        if (item.key.isEmpty())
            continue;
        const QVariantMap shown = tileOf(view, item.key);
        EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), item.title);
        // The guest's name stands between the isolate characters U+2068 and U+2069, so that a name
        // written in the other direction cannot reorder the time and the number around it. In
        // Persian the time has its own left-to-right pair, U+2066 and U+2069.
        EXPECT_EQ(shown.value(QStringLiteral("value")).toString(), item.value);
        EXPECT_EQ(shown.value(QStringLiteral("busy")).toBool(), item.busy);
        if (item.busy) {
            // The label is the full title with its dash, as in "Loading Calls today: –".
            EXPECT_EQ(shown.value(QStringLiteral("busyLabel")).toString(),
                      QStringLiteral("Loading ") + item.title);
        }
    }
    EXPECT_EQ(HomeTodayState::buildView({.phase = Phase::failed}).value(QStringLiteral("unavailableText")),
              QStringLiteral("Today’s summary isn’t available right now."));
}

// Each showCard builds a new card, and a card with an engine asks for the figures on its own, so
// every further card in a test adds a request to the count.
class HomeTodayEngine : public EngineViewTest {
protected:
    // The card filling a window whose content is `width` wide.
    HomeTodayState* showCard(qreal width, bool lineReady = true,
                             const QString& wording = QStringLiteral("en"), Look look = {},
                             harlune::ui::UiExtras* extras = nullptr) {
        const QString element =
            QStringLiteral("HomeToday { objectName: \"view\"; width: parent.width; engine: engineModel; "
                           "lineReady: %1; wording: \"%2\" }")
                .arg(lineReady ? QStringLiteral("true") : QStringLiteral("false"), wording);
        // The window is 32 wider than the content: a width of 900 gives a window of 932 and a card
        // of 900.
        QQuickItem* view = show(element, QSize(int(width) + 32, 520), look, extras);
        return view ? view->property("model").value<HomeTodayState*>() : nullptr;
    }
    // Ends on a failure as well as on an answer, so the tests check the phase after it.
    bool answered(HomeTodayState* card) {
        return waitUntil([card] { return card->phase() != Phase::waiting; });
    }
    // Started at the present moment, so that the call falls into today's figures.
    void callRow(int seconds, const char* outcome) {
        insert("calls", Json{{"direction", "incoming"},
                             {"number", "+447700900123"},
                             {"started_at", QDateTime::currentMSecsSinceEpoch()},
                             {"duration_s", seconds},
                             {"outcome", outcome}});
    }
    // Scene coordinates, so that tiles with different parents can be compared. A missing item
    // gives (-1, -1).
    QPointF at(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(0, 0)) : QPointF(-1, -1);
    }
};

TEST_F(HomeTodayEngine, ShowsTheEnginesFiguresFourARowAndOpensTheirPages) {
    // Two calls, one of them missed; the 150 seconds are 2.5 minutes and show as 3.
    callRow(150, "answered");
    callRow(0, "missed");
    HomeTodayState* card = showCard(900);
    ASSERT_TRUE(card);
    ASSERT_TRUE(answered(card));
    ASSERT_EQ(card->phase(), Phase::answered);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.today")), 1);
    // Rendering a frame settles the layout before sizes and places are read.
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("home-today-calls-title")), QStringLiteral("Calls today: 2"));
    EXPECT_EQ(textOf(QStringLiteral("home-today-calls-value")), QStringLiteral("1 missed · 3 minutes"));
    EXPECT_EQ(textOf(QStringLiteral("home-today-orders-title")), QStringLiteral("Orders now: 0"));
    EXPECT_EQ(textOf(QStringLiteral("home-today-bookings-value")), QStringLiteral("None coming up"));
    EXPECT_EQ(textOf(QStringLiteral("home-today-messages-title")), QStringLiteral("Messages: 0"));

    // Four in one row, 216 wide with 12 between.
    const QStringList keys{QStringLiteral("home-today-calls"), QStringLiteral("home-today-orders"),
                           QStringLiteral("home-today-bookings"), QStringLiteral("home-today-messages")};
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].toStdString());
        EXPECT_DOUBLE_EQ(item(keys[i])->width(), 216);
        EXPECT_DOUBLE_EQ(at(keys[i]).y(), at(keys[0]).y());
        // A step is the tile and its gap, 216 + 12 = 228. The fourth tile starts 684 after the
        // first and ends at 900, the full width.
        EXPECT_DOUBLE_EQ(at(keys[i]).x(), at(keys[0]).x() + i * 228);
    }
    savePicture(QStringLiteral("home-today"));

    // Tab goes through the tiles in reading order; Space and Enter open their pages.
    item(keys[0])->forceActiveFocus(Qt::TabFocusReason);
    QStringList order{focused()};
    for (int i = 1; i < keys.size(); ++i) {
        QTest::keyClick(harness->window(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, keys);
    // Tab has ended on the last tile, messages, so Space opens the chat page. The focus then goes
    // back to the first tile for Enter.
    QTest::keyClick(harness->window(), Qt::Key_Space);
    EXPECT_EQ(model->page(), harlune::ui::PageId::chat);
    item(keys[0])->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(harness->window(), Qt::Key_Return);
    EXPECT_EQ(model->page(), harlune::ui::PageId::calls);
    harness->click(item(keys[2]));
    EXPECT_EQ(model->page(), harlune::ui::PageId::management);

    // Narrower: two a row from 560, one below.
    harness->window()->resize(560 + 32, 520);
    // The root is sized along with the window, so that the card gets its new width before the next
    // frame.
    harness->root()->setSize(QSizeF(560 + 32, 520));
    harness->grab();
    EXPECT_DOUBLE_EQ(item(keys[1])->width(), 274);
    EXPECT_DOUBLE_EQ(at(keys[1]).y(), at(keys[0]).y());
    // Two tiles fit a row, so the third goes below, under the first.
    EXPECT_GT(at(keys[2]).y(), at(keys[0]).y());
    EXPECT_DOUBLE_EQ(at(keys[2]).x(), at(keys[0]).x());
    // One more step down gives a single column. The window is taller because four tiles now stand
    // on top of each other.
    harness->window()->resize(559 + 32, 700);
    harness->root()->setSize(QSizeF(559 + 32, 700));
    harness->grab();
    EXPECT_DOUBLE_EQ(item(keys[1])->width(), 559);
    EXPECT_GT(at(keys[1]).y(), at(keys[0]).y());
    // Shown once: no new request for any of this.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.today")), 1);

    // From here on new cards are built, each with a request of its own, which is why the count was
    // checked before.
    ASSERT_TRUE(answered(showCard(900, true, QStringLiteral("en"), Look{true, false})));
    savePicture(QStringLiteral("home-today-dark"));
    HomeTodayState* persian = showCard(900, true, QStringLiteral("faDigits"), Look{false, true});
    ASSERT_TRUE(answered(persian));
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("home-today-calls-title")),
              QStringLiteral("تماس‌های امروز: ۲"));
    // Right to left: the first tile at the right.
    EXPECT_GT(at(keys[0]).x(), at(keys[1]).x());
    savePicture(QStringLiteral("home-today-fa"));
}

TEST_F(HomeTodayEngine, AFailedRequestShowsTryAgainWhichAsksAgain) {
    // The 2 is the number of refusals: the first card and the second one below are refused, and
    // the retry is answered.
    remote->requireStepUp(QStringLiteral("business.today"), QStringLiteral("business"), 2);
    // The card gets a plain pointer to these extras, so they are held here to the end of the test.
    const std::unique_ptr<harlune::ui::UiExtras> noCalls = refusing({QStringLiteral("page.calls")});
    HomeTodayState* card = showCard(900, true, QStringLiteral("en"), {}, noCalls.get());
    ASSERT_TRUE(card);
    ASSERT_TRUE(answered(card));
    EXPECT_EQ(card->phase(), Phase::failed);
    harness->grab();
    EXPECT_TRUE(item(QStringLiteral("home-today-unavailable"))->isVisible());
    EXPECT_EQ(textOf(QStringLiteral("home-today-unavailable-text")),
              QStringLiteral("Today’s summary isn’t available right now."));
    // A failed card does not build the tile at all, so there is no item to find.
    EXPECT_EQ(item(QStringLiteral("home-today-calls")), nullptr);
    savePicture(QStringLiteral("home-today-unavailable"));

    // With the calls allowed a failure still builds one tile only: the panel again.
    card = showCard(900);
    ASSERT_TRUE(answered(card));
    EXPECT_EQ(card->phase(), Phase::failed);
    EXPECT_TRUE(card->view().value(QStringLiteral("unavailable")).toBool());

    // The wait that follows depends on the retry putting the card back to waiting: in the failed
    // phase it would end at once.
    harness->click(item(QStringLiteral("home-today-retry")));
    ASSERT_TRUE(answered(card));
    EXPECT_EQ(card->phase(), Phase::answered);
    harness->grab();
    EXPECT_FALSE(item(QStringLiteral("home-today-unavailable"))->isVisible());
    EXPECT_TRUE(item(QStringLiteral("home-today-orders"))->isVisible());
    // Two refused requests, one from each card, and the one from the retry.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.today")), 3);
}

// The element sets no engine, so the card must end in the failed phase without sending anything,
// not stay waiting.
TEST_F(HomeTodayEngine, WithoutAnEngineLinkTheCardIsUnavailable) {
    const QString element =
        QStringLiteral("HomeToday { objectName: \"view\"; width: parent.width; lineReady: true }");
    QQuickItem* view = show(element, {932, 400});
    ASSERT_TRUE(view);
    auto* card = view->property("model").value<HomeTodayState*>();
    ASSERT_TRUE(answered(card));
    EXPECT_EQ(card->phase(), Phase::failed);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.today")), 0);
}

TEST_F(HomeTodayEngine, OutsideTextsShowAsPlainTextAndTheTilesStayUsable) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The booking is a row of an app. The skill below ties this app's id to the kind
    // "book:tables", and the row names the same table, so the ids have to be made in this order.
    const qint64 app = insert("apps", Json{{"name", "Harbour Cafe"},
                                           {"request", "-"},
                                           {"spec", "{}"},
                                           {"port", 0},
                                           {"pin", "0000"},
                                           {"created_at", now},
                                           {"updated_at", now}});
    insert("skills", Json{{"name", "Take tables"},
                          {"description", "-"},
                          {"enabled", 1},
                          {"app_id", app},
                          {"app_kind", "book:tables"}});
    // Three troubles in one name: markup that rich text would act on, the character U+202E that
    // turns the direction of the text after it, and a length of over 10,000 letters.
    const std::string name = "<b>Ava</b> <img src=x> \u202Eevil " + std::string(10'000, 'w');
    // Two minutes ahead, so that the booking is still to come when the engine is asked.
    const QTime soon = QTime::currentTime().addSecs(120);
    // A QTime wraps at midnight: 23:59 and two minutes is 00:01, which with today's date lies in
    // the past. The booking would then not be the next one, so late in the evening its text is not
    // checked.
    const bool laterToday = QTime::currentTime() < QTime(23, 50);
    // The fields of the booking are stored as JSON text in one column, hence the dump.
    insert("app_rows", Json{{"app_id", app},
                            {"tbl", "tables"},
                            {"data", Json{{"date", QDate::currentDate().toString(Qt::ISODate).toStdString()},
                                          {"time", soon.toString(QStringLiteral("HH:mm")).toStdString()},
                                          {"name", name},
                                          {"guests", "2"}}
                                         .dump()},
                            {"created_at", now},
                            {"updated_at", now}});
    HomeTodayState* card = showCard(900);
    ASSERT_TRUE(card);
    ASSERT_TRUE(answered(card));
    ASSERT_EQ(card->phase(), Phase::answered);
    harness->grab();
    QQuickItem* value = item(QStringLiteral("home-today-bookings-value"));
    ASSERT_TRUE(value);
    // As plain text the tags stay letters; as rich text the bold would apply and the image would
    // be loaded.
    EXPECT_EQ(value->property("textFormat").toInt(), int(Qt::PlainText));
    if (laterToday) {
        // The property holds the whole name. What is cut is the drawing, which the height below
        // checks.
        EXPECT_TRUE(value->property("text").toString().contains(QString::fromStdString(name)));
    }
    // The long name is cut to the tile's lines; the tiles stay in their row and open their page.
    QQuickItem* bookings = item(QStringLiteral("home-today-bookings"));
    EXPECT_DOUBLE_EQ(bookings->width(), 216);
    EXPECT_LT(bookings->height(), 200);
    EXPECT_DOUBLE_EQ(at(QStringLiteral("home-today-bookings")).y(),
                     at(QStringLiteral("home-today-calls")).y());
    savePicture(QStringLiteral("home-today-outside-texts"));
    harness->click(bookings);
    EXPECT_EQ(model->page(), harlune::ui::PageId::management);
}

TEST_F(HomeTodayEngine, AnOlderAnswerNeverReplacesANewerOne) {
    // The first request is lost on the way, as is one of the test's own; the second one is answered.
    remote->setSilent(true);
    HomeTodayState* card = showCard(900);
    ASSERT_TRUE(card);
    bool lostFailed = false;
    bool lostDone = false;
    // The captures live in the lambda object, not in the coroutine, so the lambda is kept in a
    // variable that outlasts the suspended call. The exception is caught inside and turned into a
    // flag, because this call is expected to fail late.
    auto lostCall = [&]() -> QCoro::Task<void> {
        try {
            co_await model->call(QStringLiteral("business.today"));
        } catch (const std::exception&) {
            lostFailed = true;
        }
        lostDone = true;
    };
    // The task begins at once and stays suspended at the call. It is held so that it can finish
    // later in the test.
    QCoro::Task<void> lost = lostCall();
    // Two requests are out, the card's and the test's own, and neither gets an answer.
    ASSERT_TRUE(waitUntil([&] { return remote->sentCount(QStringLiteral("business.today")) == 2; }));
    EXPECT_EQ(card->phase(), Phase::waiting);
    remote->setSilent(false);
    // Starts a second load while the first is still open, which makes the first one the older.
    card->retry();
    ASSERT_TRUE(answered(card));
    ASSERT_EQ(card->phase(), Phase::answered);
    // Now the link drops, and the lost requests fail late: the card keeps the newer answer.
    remote->dropAfter(1);
    // This call uses up the 1 of dropAfter: it is answered, and then the link goes. Its result
    // does not matter.
    static_cast<void>(runTask(model->call(QStringLiteral("business.today"))));
    // The card's lost request leaves nothing to wait for, so the test's own, sent over the same
    // link, shows when the late failures have come.
    ASSERT_TRUE(waitUntil([&] { return lostDone; }));
    EXPECT_TRUE(lostFailed);
    EXPECT_EQ(card->phase(), Phase::answered);
    EXPECT_FALSE(card->view().value(QStringLiteral("unavailable")).toBool());
    // The first load and the retry make two. The dropped link has not started a third.
    EXPECT_EQ(card->loads(), 2u);
}

} // namespace
} // namespace brenvik::today_testing
