/*
 * Loads small QML pages inside a ScrollMemory and checks what it writes to its place and where it
 * scrolls the page. The item gets the fixture's MemoryPlace and timers on a manual clock, so the
 * 250 ms and 100 ms waits are stepped through without real waiting. scroll() moves a page and
 * pass() lets time go by, and both end with a frame, so layout and queued work are done before a
 * test checks anything. Offsets to restore are put in the place with keep() before show(), as the
 * first attempt is made while the page is being shown.
 */
#include "brenvik_web_place/scroll_memory.h"

#include "brenvik_web_place/tests/memory_place.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <chrono>

namespace brenvik {
namespace {

using harlune::ui::testing::ViewHarness;
using testing::MemoryPlace;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A page of `rows` rows of 40 pixels in a list 300 high: it scrolls 40 * rows - 300 at most.
QString listPage(int rows) {
    return QStringLiteral(
               "ListView { objectName: \"page\"; width: 400; height: 300; model: %1;"
               " delegate: Rectangle { width: 400; height: 40; color: index % 2 ? \"#ddd\" : \"#fff\" } }")
        .arg(rows);
}

// Both markers are filled by one arg() call, so a marker inside the page's own text would not be
// replaced a second time.
QString memoryAround(const QString& page, const QString& pageId = QStringLiteral("menu")) {
    return QStringLiteral("ScrollMemory { objectName: \"memory\"; width: 400; height: 300; place: testPlace;"
                          " timers: testTimers; pageId: \"%1\"\n %2 }")
        .arg(pageId, page);
}

class ScrollMemoryTest : public ::testing::Test {
public:
    // False when no ScrollMemory was made, for example because the QML did not load, so tests
    // assert it before using memory() or page().
    bool show(const QString& body) {
        _view.load(body, {440, 340}, {},
                   {{QStringLiteral("testPlace"), QVariant::fromValue<QObject*>(&place)},
                    {QStringLiteral("testTimers"), QVariant::fromValue<QObject*>(&timers)}});
        // The first restore attempt is done after this frame; a page already long enough stands at
        // its offset when show() returns.
        frame();
        return memory() != nullptr;
    }
    // One frame, and what waits for the end of it.
    void frame() {
        _view.grab();
        QCoreApplication::processEvents();
    }
    void pass(std::chrono::milliseconds time) {
        // The clock moves first, so that fireDue() finds the waits this step completes. The frame
        // then carries out what they asked for. It is a single jump: to give each retry its own
        // turn, call it once per 100 ms.
        clock.advance(time);
        timers.fireDue();
        frame();
    }
    QQuickItem* find(const QString& name) const { return _view.find(name); }
    ScrollMemory* memory() const { return _view.findAs<ScrollMemory>(QStringLiteral("memory")); }
    QQuickItem* page() const { return find(QStringLiteral("page")); }
    void scroll(const QString& name, qreal y) {
        // Sets the offset directly, without a flick. The name must exist in the loaded page, as
        // the result of find() is used unchecked.
        find(name)->setProperty("contentY", y);
        frame();
    }
    qreal offsetOf(const QString& name) const { return find(name)->property("contentY").toReal(); }
    // Goes around write(), so `writes` holds only what the ScrollMemory wrote itself.
    void keep(const QString& offset) { place.values.insert(QStringLiteral("scroll.menu"), offset); }
    void close() {
        // Only the item goes; the place and the timers live on, so a wait it left behind could
        // still fire in a later pass().
        delete memory();
        frame();
    }

    MemoryPlace place;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};

private:
    // Declared last and so destroyed first: the items in the view use `place` and `timers`, and
    // `timers` uses `clock`.
    ViewHarness _view{{QStringLiteral("Brenvik.WebPlace")}};
};

TEST_F(ScrollMemoryTest, writesTheLastOffsetOfAMovement250MsAfterItStops) {
    ASSERT_TRUE(show(memoryAround(listPage(40))));
    scroll(QStringLiteral("page"), 100);
    pass(200ms);
    // Starts the wait again, 200 ms into the first one. The next step ends at 449 ms, well past
    // the 250 ms of the first movement, and still nothing may be written.
    scroll(QStringLiteral("page"), 300.6);
    pass(249ms);
    EXPECT_THAT(place.writes, IsEmpty());
    pass(1ms);
    // The offset is written as a whole number: 300.6 becomes 301.
    EXPECT_THAT(place.writes, ElementsAre(QStringLiteral("scroll.menu=301")));
    // One movement gives one write; the wait does not repeat.
    pass(1s);
    EXPECT_EQ(place.writes.size(), 1);
}

TEST_F(ScrollMemoryTest, closingWithin250MsOfTheLastMovementStoresNothing) {
    ASSERT_TRUE(show(memoryAround(listPage(40))));
    scroll(QStringLiteral("page"), 120);
    pass(249ms);
    close();
    // Goes past the moment the wait would have ended, 1 ms after the closing.
    pass(1s);
    EXPECT_THAT(place.writes, IsEmpty());
}

TEST_F(ScrollMemoryTest, onlyThePagesOutermostVerticalScrollingCounts) {
    // A page whose content holds a row of cards scrolling sideways and a list of its own.
    ASSERT_TRUE(show(memoryAround(QStringLiteral(
        "Flickable { objectName: \"page\"; width: 400; height: 300; contentHeight: 1200;"
        " flickableDirection: Flickable.VerticalFlick\n"
        "  Column { width: 400\n"
        "   ListView { objectName: \"cards\"; width: 400; height: 120; orientation: ListView.Horizontal;"
        "    model: 20; delegate: Rectangle { width: 150; height: 120 } }\n"
        "   ListView { objectName: \"inner\"; width: 400; height: 200; model: 30;"
        "    delegate: Rectangle { width: 400; height: 40 } } } }"))));
    // No frame of its own is needed, as the scroll() on the next line ends with one.
    find(QStringLiteral("cards"))->setProperty("contentX", 300);
    scroll(QStringLiteral("inner"), 250);
    pass(1s);
    EXPECT_THAT(place.writes, IsEmpty());

    // The content is 1200 high in a page of 300, so it can scroll 900 and 640 is within reach.
    scroll(QStringLiteral("page"), 640);
    pass(250ms);
    EXPECT_THAT(place.writes, ElementsAre(QStringLiteral("scroll.menu=640")));
}

TEST_F(ScrollMemoryTest, aListScrollingSidewaysAsThePageStoresNothing) {
    ASSERT_TRUE(show(memoryAround(QStringLiteral(
        "ListView { objectName: \"page\"; width: 400; height: 300; orientation: ListView.Horizontal;"
        " model: 20; delegate: Rectangle { width: 150; height: 300 } }"))));
    // The page itself scrolls here, but only sideways, so there is no vertical offset to keep.
    find(QStringLiteral("page"))->setProperty("contentX", 450);
    frame();
    pass(1s);
    EXPECT_THAT(place.writes, IsEmpty());
}

TEST_F(ScrollMemoryTest, aPageAddedLaterIsFollowedToo) {
    ASSERT_TRUE(show(
        memoryAround(QStringLiteral("Loader { objectName: \"loader\"; active: false; width: 400; height: 300;"
                                    " sourceComponent: Component { %1 } }")
                         .arg(listPage(40)))));
    find(QStringLiteral("loader"))->setProperty("active", true);
    // The list did not exist when the memory was set up. This frame gives the memory the chance to
    // find it before it is moved.
    frame();
    scroll(QStringLiteral("page"), 200);
    pass(250ms);
    EXPECT_THAT(place.writes, ElementsAre(QStringLiteral("scroll.menu=200")));
}

// Without a value in `kept` the key is left out of the place altogether. `restored` is the offset
// expected, 0 where the page must stay at its top.
struct KeptCase {
    const char* name;
    std::optional<QString> kept;
    qreal restored;
};

class ScrollMemoryKept : public ScrollMemoryTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(ScrollMemoryKept, restoresOnlyAnOffsetAboveZero) {
    if (GetParam().kept)
        keep(*GetParam().kept);
    ASSERT_TRUE(show(memoryAround(listPage(40))));
    // No time has passed yet: a page that is long enough is restored without a retry.
    EXPECT_EQ(offsetOf(QStringLiteral("page")), GetParam().restored);
    // Outlasts the five seconds or so of retries, so a late attempt would show up.
    pass(6s);
    EXPECT_EQ(offsetOf(QStringLiteral("page")), GetParam().restored);
}

// The page has 40 rows, so 40 * 40 - 300 = 1300 is the furthest it goes, and that end is still
// restored. 80.5 comes back unrounded. "inf" reads as a number, but not as one a page can scroll
// to.
INSTANTIATE_TEST_SUITE_P(Offsets, ScrollMemoryKept,
                         ::testing::Values(KeptCase{"whole", QStringLiteral("520"), 520},
                                           KeptCase{"fraction", QStringLiteral("80.5"), 80.5},
                                           KeptCase{"toTheEnd", QStringLiteral("1300"), 1300},
                                           KeptCase{"zero", QStringLiteral("0"), 0},
                                           KeptCase{"negative", QStringLiteral("-40"), 0},
                                           KeptCase{"notANumber", QStringLiteral("lots"), 0},
                                           KeptCase{"empty", QString(), 0},
                                           KeptCase{"endless", QStringLiteral("inf"), 0},
                                           KeptCase{"missing", std::nullopt, 0}),
                         [](const auto& named) { return std::string(named.param.name); });

struct LateCase {
    const char* name;
    int retriesBeforeGrowing;
    qreal restored;
};

class ScrollMemoryLate : public ScrollMemoryTest, public ::testing::WithParamInterface<LateCase> {};

// The page's rows arrive late: the offset is restored once the page can scroll that far, for 50 attempts.
TEST_P(ScrollMemoryLate, retriesForAboutFiveSecondsWhileThePageGrows) {
    // Five rows are 200 high in a list of 300, so the page cannot scroll at all until it grows to
    // 40 rows and a reach of 1300.
    keep(QStringLiteral("900"));
    ASSERT_TRUE(
        show(memoryAround(QStringLiteral("ListView { objectName: \"page\"; width: 400; height: 300;"
                                         " model: 5; delegate: Rectangle { width: 400; height: 40 } }"))));
    for (int retry = 0; retry < GetParam().retriesBeforeGrowing; ++retry)
        pass(100ms);
    EXPECT_EQ(offsetOf(QStringLiteral("page")), 0);
    page()->setProperty("model", 40);
    frame();
    pass(100ms);
    EXPECT_EQ(offsetOf(QStringLiteral("page")), GetParam().restored);
    // One attempt is made by show(), one by each retry and one by the last pass. With 48 retries
    // that is 50, the last one allowed; with 49 it is the 51st, which is counted but gives up.
    EXPECT_EQ(memory()->attempts(), GetParam().retriesBeforeGrowing + 2);
    pass(1s);
    EXPECT_EQ(offsetOf(QStringLiteral("page")), GetParam().restored);
}

INSTANTIATE_TEST_SUITE_P(Waits, ScrollMemoryLate,
                         ::testing::Values(LateCase{"soon", 3, 900}, LateCase{"atTheLastAttempt", 48, 900},
                                           LateCase{"tooLate", 49, 0}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(ScrollMemoryTest, theFirstVerticalScrollableIsTheOneRestored) {
    keep(QStringLiteral("200"));
    ASSERT_TRUE(show(
        memoryAround(QStringLiteral("Column { ListView { objectName: \"cards\"; width: 400; height: 100; "
                                    "orientation: ListView.Horizontal;"
                                    "  model: 20; delegate: Rectangle { width: 150; height: 100 } }\n"
                                    " ListView { objectName: \"page\"; width: 400; height: 200; model: 40;"
                                    "  delegate: Rectangle { width: 400; height: 40 } } }"))));
    // The cards come first in the column, but they scroll sideways and are passed over.
    EXPECT_EQ(offsetOf(QStringLiteral("page")), 200);
    EXPECT_EQ(find(QStringLiteral("cards"))->property("contentX").toReal(), 0);
}

TEST_F(ScrollMemoryTest, aNewIdRestoresItsOwnOffsetAndThePendingOneGoesToTheOldId) {
    place.values.insert(QStringLiteral("scroll.orders"), QStringLiteral("400"));
    ASSERT_TRUE(show(memoryAround(listPage(40))));
    scroll(QStringLiteral("page"), 150);
    // Changed before the 250 ms are over, so the 150 is still unwritten and belongs to "menu".
    memory()->setPageId(QStringLiteral("orders"));
    frame();
    EXPECT_EQ(offsetOf(QStringLiteral("page")), 400);
    // The count starts again with the new id.
    EXPECT_EQ(memory()->attempts(), 1);
    pass(250ms);
    // Restoring to 400 moves the page too, so it is written in turn, under the new id and after
    // the old id's offset.
    EXPECT_THAT(place.writes,
                ElementsAre(QStringLiteral("scroll.menu=150"), QStringLiteral("scroll.orders=400")));
}

TEST_F(ScrollMemoryTest, aHiddenPageIsNotScrolled) {
    keep(QStringLiteral("900"));
    ASSERT_TRUE(
        show(memoryAround(QStringLiteral("ListView { objectName: \"page\"; width: 400; height: 300;"
                                         " model: 5; delegate: Rectangle { width: 400; height: 40 } }"))));
    memory()->setVisible(false);
    page()->setProperty("model", 40);
    // A retry falls due while the page is hidden, though it is long enough by now.
    pass(100ms);
    memory()->setVisible(true);
    pass(1s);
    // Being shown again does not bring the restore back: it was given up, not put off.
    EXPECT_EQ(offsetOf(QStringLiteral("page")), 0);
}

TEST_F(ScrollMemoryTest, withoutAPlaceTheApplicationsPlaceKeepsTheOffset) {
    auto application = std::make_shared<MemoryPlace>();
    application->values.insert(QStringLiteral("scroll.menu"), QStringLiteral("360"));
    // Installed before show(), since the kept offset is read while the page is being set up.
    testing::InstalledPlace installed(application);
    ASSERT_TRUE(show(QStringLiteral("ScrollMemory { objectName: \"memory\"; width: 400; height: 300;"
                                    " timers: testTimers; pageId: \"menu\"\n %1 }")
                         .arg(listPage(40))));
    EXPECT_EQ(offsetOf(QStringLiteral("page")), 360);
    scroll(QStringLiteral("page"), 40);
    pass(250ms);
    EXPECT_EQ(application->values.value(QStringLiteral("scroll.menu")), QStringLiteral("40"));
    // The fixture's place is still offered to the QML, but this page does not name it.
    EXPECT_THAT(place.writes, IsEmpty());
}

} // namespace
} // namespace brenvik
