/*
 * Runs PageTrail over a MemoryPlace, whose `values` hold what is stored and whose `writes` note
 * each write in order. A test either puts a saved trail under "pages" and asks reopen() for it, or
 * tracks ShownPage objects and ends them by hand. track() goes through keep(), which turns a
 * page's end into an Outcome the test can look at. ShownPage::close() also runs the event loop, so
 * the checks after it see the finished state.
 */
#include "brenvik_web_place/page_trail.h"

#include "brenvik_web_place/tests/memory_place.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <memory>

namespace brenvik {

// GoogleTest finds this through the namespace of its argument, so it has to stay in brenvik:
// inside the unnamed namespace below, the lookup would miss it.
void PrintTo(const PageTrail::Page& page, std::ostream* out) {
    *out << page.kind.toStdString() << ':' << page.id.toStdString();
}

namespace {

using testing::MemoryPlace;
using Page = PageTrail::Page;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString who = QStringLiteral("acct_owner/biz_bakery/kitchen");

class PageClosedBadly : public platform::UserError {
public:
    PageClosedBadly()
        : UserError(QStringLiteral("The page could not be shown.")) {}
};

// A hub page the test closes: the page's task ends, with `answer` or a failure, once the test says so.
class ShownPage {
public:
    // The flag and the answer are read only after the wait, so what the test sets just before the
    // wake decides how the task ends.
    QCoro::Task<int> shown() {
        co_await _closed.wait();
        if (_fails)
            throw PageClosedBadly();
        auto answer = _answer;
        co_return answer;
    }
    void close(int answer) {
        // Set before the wake, as the resumed task reads it.
        _answer = answer;
        _closed.wake();
        // Lets resumed tasks run before close() returns, so callers can check the result on their
        // next line.
        QCoreApplication::processEvents();
    }
    void fail() {
        // Must come before close(), which wakes the task. The 0 handed over is not read, because
        // shown() throws first.
        _fails = true;
        close(0);
    }

private:
    platform::Wakeup _closed;
    int _answer = 0;
    bool _fails = false;
};

// Both members stay empty while the page is open, which is how a test tells an open page from an
// ended one.
struct Outcome {
    std::optional<int> answer{};
    QString failure{};
};

// The outcome is held by value, so the coroutine keeps it alive until the page ends. Only a
// UserError is recorded as a failure.
QCoro::Task<void> keep(QCoro::Task<int> task, std::shared_ptr<Outcome> outcome) {
    try {
        outcome->answer = co_await std::move(task);
    } catch (const platform::UserError& error) {
        outcome->failure = error.message();
    }
}

class PageTrailTest : public ::testing::Test {
public:
    // Made on the first call, so a test can fill `place` before the trail exists. Later calls give
    // the same trail.
    std::shared_ptr<PageTrail> trail() {
        if (!_trail)
            _trail = std::make_shared<PageTrail>(place);
        return _trail;
    }
    std::shared_ptr<Outcome> track(const QString& id, ShownPage& page) {
        auto outcome = std::make_shared<Outcome>();
        // The returned Task is dropped: a QCoro task starts at once and runs on without it. The
        // lambda refers to `page`, so the ShownPage must outlive its task.
        keep(trail()->track(id, [&page] { return page.shown(); }), outcome);
        return outcome;
    }
    // Gives an empty text for a missing key too, so tests check removal with contains() instead.
    QString stored() const { return place->values.value(QStringLiteral("pages")); }

    std::shared_ptr<MemoryPlace> place = std::make_shared<MemoryPlace>();

private:
    std::shared_ptr<PageTrail> _trail;
};

// An empty `reopened` means nothing may come back from the saved text.
struct SavedCase {
    const char* name;
    const char* saved;
    std::vector<Page> reopened;
};

class PageTrailSaved : public PageTrailTest, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(PageTrailSaved, readsOnlyATrailItCanTrust) {
    place->values.insert(QStringLiteral("pages"), QString::fromUtf8(GetParam().saved));
    EXPECT_EQ(trail()->reopen(who), GetParam().reopened);
}

// Only the first colon separates: "hub:menu:drinks" is the kind "hub" with the id "menu:drinks".
const std::vector<Page> bothHubPages{{QStringLiteral("orders"), QStringLiteral("hub")},
                                     {QStringLiteral("menu:drinks"), QStringLiteral("hub")}};

// Entries of another kind ("web:/x") or that are no text (1, null, an object) are passed over and
// their neighbours still count. A fault in the outer shape, or another person in "who", refuses
// the whole trail.
INSTANTIATE_TEST_SUITE_P(
    Trails, PageTrailSaved,
    ::testing::Values(
        SavedCase{
            "hubPagesInOrder",
            R"({"who":"acct_owner/biz_bakery/kitchen","open":["hub:orders","web:/x","hub:menu:drinks"]})",
            bothHubPages},
        SavedCase{
            "otherEntriesSkipped",
            R"({"who":"acct_owner/biz_bakery/kitchen","open":[1,"hub:orders",null,{"a":1},"hub:menu:drinks"]})",
            bothHubPages},
        SavedCase{"notJson", R"({"who":"acct_owner/biz_bakery/kitchen","open":["hub:orders")", {}},
        SavedCase{"aList", R"(["hub:orders"])", {}},
        SavedCase{"whoNotText", R"({"who":7,"open":["hub:orders"]})", {}},
        SavedCase{"openNotAList", R"({"who":"acct_owner/biz_bakery/kitchen","open":"hub:orders"})", {}},
        SavedCase{"noWho", R"({"open":["hub:orders"]})", {}},
        SavedCase{"someoneElse", R"({"who":"acct_other/biz_bakery/kitchen","open":["hub:orders"]})", {}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(PageTrailTest, eachLeftPageIsReopenedOnceAndTheStoredTrailStaysUntilPagesOpen) {
    const QString saved = QStringLiteral(R"({"who":"acct_owner/biz_bakery/kitchen","open":["hub:orders"]})");
    // Put straight into `values`, so it does not show up in `writes`.
    place->values.insert(QStringLiteral("pages"), saved);
    EXPECT_THAT(trail()->reopen(who), ElementsAre(Page{QStringLiteral("orders"), QStringLiteral("hub")}));
    // The first call handed the page out; a second one must not open it twice.
    EXPECT_THAT(trail()->reopen(who), IsEmpty());
    EXPECT_EQ(stored(), saved);
    EXPECT_THAT(place->writes, IsEmpty());
}

TEST_F(PageTrailTest, anotherPersonGetsNothingAndDropsTheStoredTrail) {
    place->values.insert(QStringLiteral("pages"),
                         QStringLiteral(R"({"who":"acct_owner/biz_bakery/kitchen","open":["hub:orders"]})"));
    EXPECT_THAT(trail()->reopen(QStringLiteral("acct_waiter/biz_bakery/")), IsEmpty());
    EXPECT_FALSE(place->values.contains(QStringLiteral("pages")));
    // reopen() also makes the person it is asked for the current one.
    EXPECT_EQ(trail()->who(), QStringLiteral("acct_waiter/biz_bakery/"));
    // What was left still waits for the person who left it, should they come back in this run.
    EXPECT_THAT(trail()->reopen(who), ElementsAre(Page{QStringLiteral("orders"), QStringLiteral("hub")}));
}

TEST_F(PageTrailTest, aTrackedPageIsKeptWhileItIsOpenAndTakesItsOffsetWithItWhenClosed) {
    trail()->setWho(who);
    // The offset's key uses the whole trail entry, kind included, as the page id.
    place->values.insert(QStringLiteral("scroll.hub:orders"), QStringLiteral("480"));
    ShownPage orders;
    const auto outcome = track(QStringLiteral("orders"), orders);
    // Compared as text, so the order of the members and the compact form count as well.
    EXPECT_EQ(stored(), QStringLiteral(R"({"who":"acct_owner/biz_bakery/kitchen","open":["hub:orders"]})"));
    EXPECT_FALSE(outcome->answer);

    orders.close(42);
    EXPECT_EQ(outcome->answer, 42);
    EXPECT_FALSE(place->values.contains(QStringLiteral("pages")));
    EXPECT_FALSE(place->values.contains(QStringLiteral("scroll.hub:orders")));
    EXPECT_THAT(trail()->open(), IsEmpty());
}

TEST_F(PageTrailTest, aPageThatFailsLeavesTheTrailAndItsCallerGetsTheFailure) {
    trail()->setWho(who);
    ShownPage orders;
    const auto outcome = track(QStringLiteral("orders"), orders);
    orders.fail();
    EXPECT_EQ(outcome->failure, QStringLiteral("The page could not be shown."));
    EXPECT_FALSE(outcome->answer);
    EXPECT_FALSE(place->values.contains(QStringLiteral("pages")));
}

TEST_F(PageTrailTest, theSamePageOpenedTwiceLosesItsLaterEntryFirst) {
    trail()->setWho(who);
    ShownPage first;
    ShownPage menu;
    ShownPage second;
    track(QStringLiteral("orders"), first);
    track(QStringLiteral("menu"), menu);
    track(QStringLiteral("orders"), second);
    EXPECT_THAT(trail()->open(), ElementsAre(QStringLiteral("hub:orders"), QStringLiteral("hub:menu"),
                                             QStringLiteral("hub:orders")));

    // The first page closes, yet the last "hub:orders" goes: orders, menu, orders becomes orders,
    // menu. Were the earlier entry taken, menu would come first.
    first.close(1);
    EXPECT_THAT(trail()->open(), ElementsAre(QStringLiteral("hub:orders"), QStringLiteral("hub:menu")));
    menu.close(2);
    second.close(3);
    EXPECT_THAT(trail()->open(), IsEmpty());
    EXPECT_FALSE(place->values.contains(QStringLiteral("pages")));
}

TEST_F(PageTrailTest, aDifferentPersonDropsThePagesOpenNow) {
    trail()->setWho(who);
    ShownPage orders;
    track(QStringLiteral("orders"), orders);
    place->values.insert(QStringLiteral("scroll.hub:orders"), QStringLiteral("480"));

    trail()->setWho(QStringLiteral("acct_waiter/biz_bakery/"));
    EXPECT_THAT(trail()->open(), IsEmpty());
    EXPECT_FALSE(place->values.contains(QStringLiteral("pages")));
    // Closing the page later finds nothing of it in the trail and leaves the rest alone.
    place->writes.clear();
    orders.close(1);
    // `writes` notes removals too, so this also shows that the late close does not remove the
    // page's scroll entry.
    EXPECT_THAT(place->writes, IsEmpty());
}

TEST_F(PageTrailTest, theProcessTrailIsMadeOverTheApplicationsPlaceAndMadeAfreshWhenForgotten) {
    place->values.insert(QStringLiteral("pages"),
                         QStringLiteral(R"({"who":"acct_owner/biz_bakery/kitchen","open":["hub:orders"]})"));
    testing::InstalledPlace installed(place);
    // Drops an instance an earlier test may have left over another place.
    PageTrail::forgetInstance();
    const std::shared_ptr<PageTrail> made = PageTrail::instance();
    EXPECT_EQ(PageTrail::instance(), made);
    EXPECT_THAT(made->reopen(who), ElementsAre(Page{QStringLiteral("orders"), QStringLiteral("hub")}));

    PageTrail::forgetInstance();
    // `made` still holds the old trail, so its address cannot be reused and a different pointer
    // really means a new trail.
    EXPECT_NE(PageTrail::instance(), made);
    // What was handed out is remembered per trail, and the stored text stayed, so the new one
    // offers the page again.
    EXPECT_THAT(PageTrail::instance()->reopen(who),
                ElementsAre(Page{QStringLiteral("orders"), QStringLiteral("hub")}));
    // Keeps later tests from getting a trail that was made over this test's place.
    PageTrail::forgetInstance();
}

} // namespace
} // namespace brenvik
