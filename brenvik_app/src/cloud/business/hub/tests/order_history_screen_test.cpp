/*
 * Tests the paging, searching, filtering and photo handling of the order history with no engine
 * behind it. The screen's two fetch functions are replaced by ones that record what was asked and
 * hold the answer back, so a test decides when, in which order and whether each request succeeds.
 * The search pause runs on a clock the test moves by hand. The fetches and timers are installed
 * before the screen is started, and a strict model checker watches the list throughout.
 */
#include "brenvik_app/src/cloud/business/hub/order_history_screen.h"

#include "brenvik_app/src/cloud/business/hub/order_history.h"
#include "brenvik_app/src/cloud/business/hub/tests/history_fixture.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::history_testing {
namespace {

using namespace std::chrono_literals;

// Builds one page of history. An unset more or next leaves the key out altogether, because a
// missing key and a false one are separate cases for the paging.
Json page(std::initializer_list<int> ids, std::optional<bool> more, std::optional<int> next) {
    Json orders = Json::array();
    for (int id : ids)
        orders.push_back(
            Json{{"id", id}, {"table", "orders"}, {"title", "#" + std::to_string(id)}, {"photos", 1}});
    Json answer{{"orders", std::move(orders)}};
    if (more)
        answer["more"] = *more;
    if (next)
        answer["next"] = *next;
    return answer;
}

// The screen over requests the test answers one by one, its search pause on the test's clock.
class OrderHistoryState : public HubViewTest {
protected:
    void SetUp() override {
        screen = std::make_unique<OrderHistoryScreen>();
        // Checks the list against the rules of Qt's item models at every change; in fatal mode a
        // breach ends the run on the spot.
        tester = std::make_unique<QAbstractItemModelTester>(
            screen->orders(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        screen->useTimers(timers);
        // Every load adds an entry to asked, with its arguments in the form they would be sent in.
        // The position in the list is therefore the order of asking, whatever the order of
        // answering.
        screen->setFetch([this](std::optional<qint64> before, QString search, std::optional<QString> source) {
            // Shared between the list and the waiting answer, so the test can still answer after
            // the screen is gone.
            auto held = std::make_shared<Held>();
            held->asked = orderHistoryArguments(before, search, source);
            asked.push_back(held);
            return heldAnswer(held);
        });
        photoAsks = 0;
        // Everything taken from the test is used before the wait; afterwards only local values are
        // touched. The closure belongs to the screen and may be gone by the time the answer comes.
        screen->setPhotoFetch([this](qint64 order) -> QCoro::Task<QString> {
            ++photoAsks;
            auto held = std::make_shared<Held>();
            held->asked = Json(order);
            photos.push_back(held);
            auto waiting = heldAnswer(held);
            const Json answer = co_await std::move(waiting);
            // An answer without the key counts as an empty text instead of throwing.
            co_return platform::toQString(answer.value("base64", std::string()));
        });
    }
    // The checker goes before the screen whose list it watches, and the screen before the held
    // requests are ended, so that their failures find no screen to report to.
    void TearDown() override {
        tester.reset();
        screen.reset();
        // Requests the test left unanswered end as failures, so that no frame waits on them after the test.
        for (const auto& held : asked)
            held->endIfHeld();
        for (const auto& held : photos)
            held->endIfHeld();
        HubViewTest::TearDown();
    }
    // Reads the ids back from the list itself, in the order of its rows.
    QStringList ids() const {
        QStringList shown;
        for (int i = 0; i < screen->orders()->count(); ++i)
            shown << screen->orders()->rowAt(i).value(QStringLiteral("id")).toString();
        return shown;
    }

    // Declared before the checker, so that it would also outlive it if the members were destroyed
    // without TearDown.
    std::unique_ptr<OrderHistoryScreen> screen;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<std::shared_ptr<Held>> asked;
    std::vector<std::shared_ptr<Held>> photos;
    int photoAsks = 0;
};

// Each letter starts the pause anew. The last comes 300 ms after the first, so the request is due
// at 700 ms: after 150 + 150 + 399 = 699 ms there is none, and 1 ms later there is one.
TEST_F(OrderHistoryState, TypingAsksOnce400MillisecondsAfterTheLastLetter) {
    screen->start();
    ASSERT_EQ(asked.size(), 1u);
    // The first load has neither cursor, search nor source, and so no arguments at all.
    EXPECT_EQ(asked[0]->asked, Json::object());
    asked[0]->answerWith(page({3, 2}, true, 2));
    screen->setSearch(QStringLiteral("a"));
    advance(150ms);
    screen->setSearch(QStringLiteral("an"));
    advance(150ms);
    screen->setSearch(QStringLiteral("ann"));
    advance(399ms);
    EXPECT_EQ(asked.size(), 1u);
    advance(1ms);
    ASSERT_EQ(asked.size(), 2u);
    // A search is a first page: never "before".
    EXPECT_EQ(asked[1]->asked, (Json{{"search", "ann"}}));
    // More time brings no second request: the pause fires once and does not repeat.
    advance(2s);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(OrderHistoryState, AnAnswerOfAnOlderLoadIsDroppedAlsoWhenItFails) {
    screen->start();
    screen->chooseSource(QStringLiteral("phone"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1]->asked, (Json{{"source", "phone"}}));
    // The answers are given in reverse, the newer first. The older one then brings three rows that
    // must not replace the 9.
    asked[1]->answerWith(page({9}, false, std::nullopt));
    asked[0]->answerWith(page({1, 2, 3}, false, std::nullopt));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("9")});

    // An empty source stands for all orders and starts a load, as a named one does.
    screen->chooseSource(QString());
    screen->chooseSource(QStringLiteral("website"));
    ASSERT_EQ(asked.size(), 4u);
    asked[3]->answerWith(page({5}, false, std::nullopt));
    // The older load fails after the newer one has succeeded. Its error must not appear, nor may
    // it change the loading state or the rows.
    asked[2]->failWith(QStringLiteral("The business isn’t connected."));
    EXPECT_EQ(screen->error(), QString());
    EXPECT_FALSE(screen->loading());
    EXPECT_EQ(ids(), QStringList{QStringLiteral("5")});
    // Choosing the chosen chip loads again.
    screen->chooseSource(QStringLiteral("website"));
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_TRUE(screen->loading());
}

TEST_F(OrderHistoryState, OlderOrdersAppendWithTheLastCursorWithoutAReset) {
    // Watching starts before the first load, so that a reset on the first page would be counted as
    // well.
    QSignalSpy resets(screen->orders(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(screen->orders(), &QAbstractItemModel::rowsInserted);
    screen->start();
    asked[0]->answerWith(page({30, 29}, true, 2));
    EXPECT_TRUE(screen->showMore());
    screen->loadMore();
    ASSERT_EQ(asked.size(), 2u);
    // The cursor is the answer's next value, 2, and not the id of the last row, which is 29.
    EXPECT_EQ(asked[1]->asked, (Json{{"before", 2}}));
    EXPECT_TRUE(screen->loadingMore());
    // The button is hidden while older orders are on their way, so the same page is not asked for
    // twice.
    EXPECT_FALSE(screen->showMore());
    asked[1]->answerWith(page({28}, true, 3));
    screen->loadMore();
    EXPECT_EQ(asked[2]->asked, (Json{{"before", 3}}));
    // "next" without "more" ends paging.
    asked[2]->answerWith(page({27}, std::nullopt, 4));
    EXPECT_EQ(ids(), (QStringList{"30", "29", "28", "27"}));
    EXPECT_FALSE(screen->more());
    EXPECT_FALSE(screen->showMore());
    EXPECT_EQ(resets.count(), 0);
    // Three pages, three insertions: even the first page is inserted into the empty list. A reset
    // would make an attached view lose its place.
    EXPECT_EQ(inserted.count(), 3);
}

TEST_F(OrderHistoryState, RetryAfterAFailedOlderPageAsksForOlderOrdersAgain) {
    screen->start();
    asked[0]->answerWith(page({10, 9}, true, 2));
    screen->loadMore();
    asked[1]->failWith(QStringLiteral("The link dropped."));
    EXPECT_EQ(screen->error(), QStringLiteral("The link dropped."));
    EXPECT_EQ(ids(), (QStringList{"10", "9"}));
    // After the failure the rows stay and the button gives way to the error, whose retry takes
    // over.
    EXPECT_FALSE(screen->showMore());
    screen->retry();
    ASSERT_EQ(asked.size(), 3u);
    // Retry repeats the load that failed, with its cursor still at 2. Starting over from the first
    // page would throw away the rows already shown.
    EXPECT_EQ(asked[2]->asked, (Json{{"before", 2}}));
    EXPECT_EQ(screen->error(), QString());
    asked[2]->answerWith(page({8}, false, std::nullopt));
    EXPECT_EQ(ids(), (QStringList{"10", "9", "8"}));

    // A failed first page is retried as a first page.
    screen->setSearch(QStringLiteral("x"));
    advance(400ms);
    asked[3]->failWith(QStringLiteral("No."));
    screen->retry();
    // The search is kept and no cursor is added, although earlier pages had set one. Index 4 is
    // the fifth request: first page, failed older page, its retry, the search, and this one.
    EXPECT_EQ(asked[4]->asked, (Json{{"search", "x"}}));
}

TEST_F(OrderHistoryState, SpacesOnlyAreNoSearchAndTheEmptyLineTellsAFilterFromNothing) {
    // The search is set before the start, so it would already show in the first request if the
    // spaces were not dropped.
    screen->setSearch(QStringLiteral("   "));
    screen->start();
    EXPECT_EQ(asked[0]->asked, Json::object());
    // No sentence until an answer has come: before that it is not known whether the list is empty.
    EXPECT_EQ(screen->emptyText(), QString());
    asked[0]->answerWith(Json::object());
    EXPECT_EQ(screen->emptyText(), QStringLiteral("No orders yet."));
    screen->chooseSource(QStringLiteral("needs_look"));
    // Orders of the wrong type read as none, just like a missing key; here the chosen source
    // changes the sentence.
    asked[1]->answerWith(Json{{"orders", "none"}});
    EXPECT_EQ(screen->emptyText(), QStringLiteral("No orders match that."));
    screen->setWording(QStringLiteral("fa"));
    EXPECT_EQ(screen->emptyText(), QStringLiteral("سفارشی با این مشخصات پیدا نشد."));
}

TEST_F(OrderHistoryState, OnePhotoAtATimeAndItsFailureInTheSnack) {
    screen->start();
    asked[0]->answerWith(page({4, 3}, false, std::nullopt));
    screen->openPhoto(QStringLiteral("4"));
    screen->openPhoto(QStringLiteral("3"));
    // The second photo is ignored while the first is on its way, not queued behind it.
    EXPECT_EQ(photoAsks, 1);
    EXPECT_EQ(screen->photoOrder(), QStringLiteral("4"));
    photos[0]->failWith(QStringLiteral("That photo isn’t there any more."));
    // The failure frees the place, so the next photo can be asked for at once.
    EXPECT_EQ(screen->photoOrder(), QString());
    EXPECT_FALSE(screen->photoOpen());
    screen->openPhoto(QStringLiteral("3"));
    EXPECT_EQ(photoAsks, 2);
    // Bytes that are no picture open the dialog with its sentence instead.
    photos[1]->answerWith(Json{{"base64", "bm90IGEgcGljdHVyZQ=="}});
    // The dialog may open some time after the answer, so the test waits, for 5 seconds at most,
    // instead of checking immediately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->photoOpen(); }, 5000));
    EXPECT_EQ(screen->photoSource(), QString());
    EXPECT_EQ(screen->photoOrder(), QString());
    screen->closePhoto();
    EXPECT_FALSE(screen->photoOpen());
    // An id that is no number asks for nothing, so the count stays at 2.
    screen->openPhoto(QStringLiteral("four"));
    EXPECT_EQ(photoAsks, 2);

    // A picture is shown as a data address of its own kind.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    screen->openPhoto(QStringLiteral("4"));
    ASSERT_EQ(photoAsks, 3);
    photos[2]->answerWith(Json{{"base64", png.toBase64().toStdString()}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->photoOpen(); }, 5000));
    // The answer carries no kind, just the bytes, so image/png has to be found from the content.
    // The bytes themselves are passed on unchanged.
    EXPECT_EQ(screen->photoSource(),
              QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
}

TEST_F(OrderHistoryState, AClosedScreenTakesNoAnswer) {
    screen->start();
    std::shared_ptr<Held> first = asked[0];
    // Leaves a search waiting in its pause, so the screen closes with both a timer and a request
    // open.
    screen->setSearch(QStringLiteral("a"));
    tester.reset();
    screen.reset();
    // Neither the waiting search nor the answer reach the gone screen.
    advance(1s);
    EXPECT_EQ(asked.size(), 1u);
    // Answering now must not touch the destroyed screen; the entry itself is still alive, as the
    // test holds a share in it.
    first->answerWith(page({1}, false, std::nullopt));
    // The screen has to take its timers with it, or one would fire later for an object that is
    // gone.
    EXPECT_EQ(timers.activeCount(), 0);
}

} // namespace
} // namespace brenvik::history_testing
