/*
 * Checks how a positioning source is turned into a location permission: from its presence and
 * error state when only checking, and from the outcome of one position request when asking. Tables
 * pair a scripted source with the permission expected, and one test keeps hold of its source to
 * answer by hand while the request waits. The last two tests cover the settings page, which is
 * opened as a URL through QDesktopServices or fails with LocationSettingsError.
 */
#include "brenvik_app/src/place/positioning_location_access.h"

#include "brenvik_app/src/place/tests/fake_location_access.h"
#include "brenvik_app/src/place/tests/scripted_position_source.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/run_task.h"

#include <QDesktopServices>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using Error = QGeoPositionInfoSource::Error;

using testing::noSource;
using testing::ScriptedSource;
using testing::sources;

// Serves both the checking and the requesting table, since each leads from a source maker to one
// permission.
struct PermissionCase {
    const char* name;
    PositioningLocationAccess::SourceMaker source;
    LocationPermission permission;
};

TEST(PositioningLocationAccess, judgesTheCurrentPermissionFromTheSource) {
    const PermissionCase cases[] = {
        {"no position service", noSource(), LocationPermission::deniedForever},
        {"access refused", sources(Error::AccessError), LocationPermission::deniedForever},
        {"closed", sources(Error::ClosedError), LocationPermission::denied},
        {"answering", sources(Error::NoError), LocationPermission::whileInUse},
    };
    for (const PermissionCase& c : cases) {
        PositioningLocationAccess access({}, c.source);
        EXPECT_EQ(platform::testing::runTask(access.checkPermission()), c.permission) << c.name;
    }
}

// A time-out reported by the source still means whileInUse, whereas a source that says nothing
// gives unableToDetermine. The "refused before" row has no script, so the refusal must be read
// from error(); waiting for an answer would end like the silent row.
TEST(PositioningLocationAccess, aRequestAsksForOnePosition) {
    const PermissionCase cases[] = {
        {"a position", sources(Error::NoError, [](ScriptedSource& s) { s.position(); }),
         LocationPermission::whileInUse},
        {"refused", sources(Error::NoError, [](ScriptedSource& s) { s.answer(Error::AccessError); }),
         LocationPermission::deniedForever},
        {"no fix in time",
         sources(Error::NoError, [](ScriptedSource& s) { s.answer(Error::UpdateTimeoutError); }),
         LocationPermission::whileInUse},
        {"closed", sources(Error::NoError, [](ScriptedSource& s) { s.answer(Error::ClosedError); }),
         LocationPermission::denied},
        {"refused before", sources(Error::AccessError), LocationPermission::deniedForever},
        {"no position service", noSource(), LocationPermission::deniedForever},
        {"silent", sources(Error::NoError), LocationPermission::unableToDetermine},
    };
    for (const PermissionCase& c : cases) {
        // The silent row has to sit out the whole 20 ms wait; the 5 s goes to runTask and is far
        // longer.
        PositioningLocationAccess access({}, c.source, 20ms);
        EXPECT_EQ(platform::testing::runTask(access.requestPermission(), 5s), c.permission) << c.name;
    }
}

TEST(PositioningLocationAccess, anAnswerThatComesLaterEndsTheWait) {
    // Borrowed from the unique_ptr handed to the access, so it is usable only while the request
    // keeps that source alive.
    ScriptedSource* made = nullptr;
    PositioningLocationAccess access(
        {},
        [&made] {
            auto source = std::make_unique<ScriptedSource>(Error::NoError, nullptr);
            made = source.get();
            return source;
        },
        10s);
    auto asked = harlune::ui::testing::startTask(access.requestPermission());
    // The source must already exist once startTask returns, and the pointer is checked before it
    // is used below.
    ASSERT_TRUE(made);
    EXPECT_FALSE(asked.done());
    made->position();
    // The 1 s allowed here is well under the 10 s wait given to the access, so only the position
    // can have ended it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.done(); }, 1000));
    EXPECT_EQ(**asked.result, LocationPermission::whileInUse);
}

TEST(PositioningLocationAccess, opensTheSettingsPageThroughTheDesktop) {
    testing::UrlCatcher desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("brenvik-test-settings"), &desktop, "open");
    PositioningLocationAccess access(QUrl(QStringLiteral("brenvik-test-settings:location")), noSource());
    platform::testing::runTask(access.openAppSettings());
    // The handler is registered for the whole process and points to a local object, so it is
    // removed before that object goes away.
    QDesktopServices::unsetUrlHandler(QStringLiteral("brenvik-test-settings"));
    EXPECT_EQ(desktop.opened, QUrl(QStringLiteral("brenvik-test-settings:location")));
}

TEST(PositioningLocationAccess, withoutASettingsPageOpeningFailsClearly) {
    PositioningLocationAccess access({}, noSource());
    try {
        platform::testing::runTask(access.openAppSettings());
        // Without this line a call that returned normally would pass, because the other check sits
        // in the handler.
        ADD_FAILURE() << "opened nothing without failing";
    } catch (const LocationSettingsError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("The location settings could not be opened on this computer."));
    }
}

} // namespace
} // namespace brenvik
