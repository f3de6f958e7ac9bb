/*
 * Tests the place that web pages see when it is backed by the device place, so that open hub pages
 * and scroll offsets survive a restart. An AppRun models one run of the application: it attaches a
 * DevicePlace to the preferences file and wraps it in a DeviceWebPlace. Two runs over the same
 * file and clock stand for leaving and coming back. A PageTrail records an open page through the
 * first run's place, and another one reopens it through the second's.
 */
#include "brenvik_app/src/place/device_web_place.h"

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/place/device_place.h"
#include "brenvik_web_place/page_trail.h"
#include "platform/async/clock.h"
#include "platform/async/wakeup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <chrono>
#include <memory>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString who = QStringLiteral("acct_owner/biz_bakery/kitchen");

// A hub page that stays open until the test closes it.
class OpenHubPage {
public:
    // Suspended until close() wakes it, so a trail that tracks this page holds an unfinished task.
    QCoro::Task<void> shown() { co_await _closed.wait(); }
    void close() {
        _closed.wake();
        // Gives work queued by the wake a chance to run before close() returns.
        QCoreApplication::processEvents();
    }

private:
    platform::Wakeup _closed;
};

// One run of the application over the preferences file: its device place, seen as the pages' place.
struct AppRun {
    AppRun(const QString& file, platform::Clock& clock)
        : device(clock) {
        device.attach(KeyValueStore::open(file));
    }
    // Declared before place, which is built from it. The web place is shared and can outlive its
    // run.
    DevicePlace device;
    std::shared_ptr<DeviceWebPlace> place = std::make_shared<DeviceWebPlace>(device);
};

class DeviceWebPlaceTest : public ::testing::Test {
public:
    QString file() const { return folder.filePath(QStringLiteral("preferences.json")); }

    QTemporaryDir folder;
    platform::ManualClock clock;
};

TEST_F(DeviceWebPlaceTest, keepsThePagesValuesAndPathInTheDevicePlace) {
    auto run = std::make_unique<AppRun>(file(), clock);
    run->place->write(QStringLiteral("scroll.menu"), QStringLiteral("240"));
    run->place->setPath(QStringLiteral("/orders"));
    // A second store on the same file shows that the values were written while the run was still
    // going.
    const std::shared_ptr<KeyValueStore> kept = KeyValueStore::open(file());
    EXPECT_EQ(kept->getString(QStringLiteral("brenvik.left.scroll.menu")), QStringLiteral("240"));
    EXPECT_EQ(run->place->read(QStringLiteral("scroll.menu")), QStringLiteral("240"));
    EXPECT_EQ(run->place->path(), QStringLiteral("/orders"));

    run->place->write(QStringLiteral("scroll.menu"), std::nullopt);
    EXPECT_FALSE(KeyValueStore::open(file())->containsKey(QStringLiteral("brenvik.left.scroll.menu")));

    // Without its device place it keeps nothing.
    const std::shared_ptr<DeviceWebPlace> place = run->place;
    run.reset();
    place->write(QStringLiteral("scroll.menu"), QStringLiteral("10"));
    EXPECT_FALSE(place->read(QStringLiteral("scroll.menu")));
    EXPECT_EQ(place->path(), QStringLiteral("/"));
}

struct AwayCase {
    const char* name;
    std::chrono::minutes away;
    bool kept;
};

class DeviceWebPlaceRestart : public DeviceWebPlaceTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(DeviceWebPlaceRestart, openHubPagesAndTheirOffsetsComeBackOnlyWithinAnHour) {
    // Lives outside the first run's block, so the page is still open when that run ends.
    OpenHubPage orders;
    {
        AppRun first(file(), clock);
        auto trail = std::make_shared<PageTrail>(first.place);
        trail->setWho(who);
        trail->track(QStringLiteral("orders"), [&orders] { return orders.shown(); });
        first.place->write(QStringLiteral("scroll.hub:orders"), QStringLiteral("480"));
    }
    // Time passes between the runs, and the second attach measures it: 60 minutes keep the page
    // and its offset, 61 lose both.
    clock.advance(GetParam().away);

    AppRun second(file(), clock);
    // This trail has tracked nothing itself, so what it reopens comes from the place read back
    // from the file.
    auto trail = std::make_shared<PageTrail>(second.place);
    if (GetParam().kept) {
        EXPECT_THAT(trail->reopen(who),
                    ElementsAre(PageTrail::Page{QStringLiteral("orders"), QStringLiteral("hub")}));
        EXPECT_EQ(second.place->read(QStringLiteral("scroll.hub:orders")), QStringLiteral("480"));
    } else {
        EXPECT_THAT(trail->reopen(who), IsEmpty());
        EXPECT_FALSE(second.place->read(QStringLiteral("scroll.hub:orders")));
    }
    // Ends the waiting task before orders, which it refers to, goes out of scope.
    orders.close();
}

INSTANTIATE_TEST_SUITE_P(Absences, DeviceWebPlaceRestart,
                         ::testing::Values(AwayCase{"halfAnHour", 30min, true},
                                           AwayCase{"anHour", 60min, true},
                                           AwayCase{"moreThanAnHour", 61min, false}),
                         [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace brenvik
