/*
 * Runs the device position service against scripted sources and checks whether it counts as on,
 * what each kind of source answer turns into, and how a source is asked. The cases build a
 * PositioningDevicePosition from a source maker and drive its coroutine to the end with runTask. A
 * request ends as a DeviceSpot, a TimeoutError or a PositionSourceError. The scripts answer inside
 * requestUpdate(), on a later turn of the event loop, or not at all.
 */
#include "brenvik_app/src/place/positioning_device_position.h"

#include "brenvik_app/src/place/tests/scripted_position_source.h"
#include "platform/async/timeout_error.h"
#include "platform/testing/run_task.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using SourceError = QGeoPositionInfoSource::Error;
using testing::ScriptedSource;

// Wraps a script so that it answers from the event loop, after requestUpdate() has returned. The
// source is the timer's context object, so the call is dropped if the source is destroyed first
// and the captured reference is not used after that.
ScriptedSource::OnRequest answerLater(ScriptedSource::OnRequest answer) {
    return [answer](ScriptedSource& source) {
        QTimer::singleShot(0, &source, [&source, answer] { answer(source); });
    };
}

// A closed source still counts as on here; a missing source or a refusal counts as off. The
// sources have no script, so the rows differ only in whether a source exists and in its error().
TEST(PositioningDevicePosition, theServiceIsOnWhileASourceDoesNotRefuse) {
    const struct {
        const char* name;
        testing::SourceMaker source;
        bool on;
    } cases[] = {
        {"no position source", testing::noSource(), false},
        {"a refusing source", testing::sources(SourceError::AccessError), false},
        {"a closed source", testing::sources(SourceError::ClosedError), true},
        {"an answering source", testing::sources(SourceError::NoError), true},
    };
    for (const auto& c : cases) {
        PositioningDevicePosition position(c.source);
        EXPECT_EQ(platform::testing::runTask(position.serviceOn()), c.on) << c.name;
    }
}

TEST(PositioningDevicePosition, eachAnswerOfTheSourceBecomesAPositionOrItsFailure) {
    // The error column is compared only in sourceFailure rows; the spot and timeout rows carry
    // NoError as a filler.
    enum class Outcome { spot, sourceFailure, timeout };
    const struct {
        const char* name;
        testing::SourceMaker source;
        Outcome outcome;
        SourceError error;
    } cases[] = {
        {"a position at once",
         testing::sources(SourceError::NoError, [](ScriptedSource& s) { s.position(); }), Outcome::spot,
         SourceError::NoError},
        {"a position later",
         testing::sources(SourceError::NoError, answerLater([](ScriptedSource& s) { s.position(); })),
         Outcome::spot, SourceError::NoError},
        {"refused",
         testing::sources(SourceError::NoError,
                          [](ScriptedSource& s) { s.answer(SourceError::AccessError); }),
         Outcome::sourceFailure, SourceError::AccessError},
        {"closed later", testing::sources(SourceError::NoError, answerLater([](ScriptedSource& s) {
                                              s.answer(SourceError::ClosedError);
                                          })),
         Outcome::sourceFailure, SourceError::ClosedError},
        {"a position without coordinates",
         testing::sources(SourceError::NoError, [](ScriptedSource& s) { s.position(QGeoCoordinate()); }),
         Outcome::sourceFailure, SourceError::UnknownSourceError},
        {"no position source", testing::noSource(), Outcome::sourceFailure, SourceError::UnknownSourceError},
        {"the source's own time-out",
         testing::sources(SourceError::NoError,
                          [](ScriptedSource& s) { s.answer(SourceError::UpdateTimeoutError); }),
         Outcome::timeout, SourceError::NoError},
        {"silent", testing::sources(SourceError::NoError), Outcome::timeout, SourceError::NoError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PositioningDevicePosition position(c.source);
        std::optional<DeviceSpot> found;
        try {
            // The 30 ms is the limit given to current(), while the 5 s goes to runTask. The gap
            // lets the silent row end by the limit under test.
            found = platform::testing::runTask(position.current(30ms), 5s);
            // Reached when no exception was thrown, so a row that expected a failure but got a
            // position fails here.
            EXPECT_EQ(c.outcome, Outcome::spot);
            EXPECT_EQ(found, (DeviceSpot{ScriptedSource::lat, ScriptedSource::lng}));
        } catch (const platform::TimeoutError& error) {
            EXPECT_EQ(c.outcome, Outcome::timeout) << error.what();
            // The source's own time-out must report the caller's 30 ms as well, so callers see one
            // kind of time-out whichever side gave up first.
            EXPECT_EQ(error.timeout(), 30ms);
        } catch (const PositionSourceError& error) {
            EXPECT_EQ(c.outcome, Outcome::sourceFailure) << error.what();
            EXPECT_EQ(error.error(), c.error);
        }
    }
}

TEST(PositioningDevicePosition, asksAFreshSourceForOnePositionWithinTheLimit) {
    int made = 0;
    int requests = 0;
    int askedTimeout = -1;
    QGeoPositionInfoSource::PositioningMethods methods{};
    PositioningDevicePosition position([&] {
        // Counts how often a source is made: two calls to current() must give 2, which shows that
        // a source is not reused.
        ++made;
        return std::make_unique<ScriptedSource>(SourceError::NoError, [&](ScriptedSource& s) {
            ++requests;
            // Read while requestUpdate() is running, so the preferred methods must have been set
            // on the source before the request was made.
            askedTimeout = s.requestedTimeout;
            methods = s.preferredPositioningMethods();
            s.position();
        });
    });
    platform::testing::runTask(position.current(15s));
    platform::testing::runTask(position.current(15s));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(requests, 2);
    // The 15 s limit reaches Qt in milliseconds, 15 × 1000. The starting value of -1 cannot be
    // mistaken for it if no request is made.
    EXPECT_EQ(askedTimeout, 15'000);
    EXPECT_EQ(methods, QGeoPositionInfoSource::AllPositioningMethods);
}

} // namespace
} // namespace brenvik
