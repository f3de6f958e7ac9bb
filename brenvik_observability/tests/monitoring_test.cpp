/*
 * Runs AppMonitoring from start to shutdown with its surroundings replaced by memory: consent is a
 * plain optional, native calls are recorded by a channel handler, and outgoing events land in a
 * vector. Each test builds its monitoring with make and usually starts it with startWith. It then
 * reads nativeCalls and sent to see what would have reached the native side and the collector.
 * Tasks are driven through runTask, so the checks follow in ordinary sequence.
 */
#include "brenvik_observability/app_monitoring.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace brenvik;
using platform::testing::runTask;

namespace {

class MemoryConsent : public ConsentStore {
public:
    // Empty means the user has not answered, which differs from an explicit false.
    std::optional<bool> value;
    std::optional<bool> errorMonitoringAllowed() const override { return value; }
    QCoro::Task<void> setErrorMonitoringAllowed(bool allowed) override {
        value = allowed;
        co_return;
    }
};

// Stands for an expected error: the capture test registers a check that recognises this type.
class MapCancelled : public std::runtime_error {
public:
    MapCancelled()
        : std::runtime_error("tile load cancelled") {}
};

QCoro::Task<void> nothing() {
    co_return;
}

class MonitoringTest : public ::testing::Test {
protected:
    MonitoringTest() {
        // The handler records the call before answering success, so the order in nativeCalls is
        // the order of the calls. It captures the fixture, which outlives the monitoring objects
        // local to the tests.
        channels.setHandler("brenvik/monitoring", [this](const platform::MethodCall& call) {
            nativeCalls.push_back(call);
            return platform::MethodAnswer::success();
        });
    }

    std::unique_ptr<AppMonitoring> make(ServerRegion region, QString dsn = "https://k@collector.example/1") {
        AppMonitoring::Config config;
        config.dsn = dsn;
        config.version = "1.2.3";
        config.buildNumber = "45";
        config.sampleRate = "0.25";
        config.channels = &channels;
        config.buildRegion = [region] { return region; };
        config.transport = [this](const Json& event) { sent.push_back(event); };
        return std::make_unique<AppMonitoring>(config, consent);
    }

    void startWith(AppMonitoring& monitoring) {
        // Not a coroutine itself: the flag is set as soon as the body is called, and the task it
        // returns has nothing left to do.
        AppMonitoring::Body body = [this]() -> QCoro::Task<void> {
            bodyRan = true;
            return nothing();
        };
        runTask(monitoring.start(body));
    }

    MemoryConsent consent;
    platform::MethodChannels channels;
    std::vector<platform::MethodCall> nativeCalls;
    std::vector<Json> sent;
    bool bodyRan = false;
};

} // namespace

TEST(MonitoringSampleRate, OnlyFiniteRatesFromZeroToOne) {
    EXPECT_EQ(Monitoring::sampleRate("0.25"), 0.25);
    EXPECT_EQ(Monitoring::sampleRate("1"), 1.0);
    // Covers values just outside the range, words that number parsers may accept as not finite,
    // and text that is no number; each falls back to 0.
    for (const char* bad : {"1.5", "-0.1", "NaN", "abc", "", "inf"})
        EXPECT_EQ(Monitoring::sampleRate(bad), 0.0) << bad;
}

// The consent store is left empty, so this also fixes that a user who has not answered counts as
// allowed in this region.
TEST_F(MonitoringTest, StartsWhenRegionConsentAndCollectorAllowIt) {
    auto monitoring = make(ServerRegion::uk);
    startWith(*monitoring);
    EXPECT_TRUE(bodyRan);
    EXPECT_TRUE(monitoring->enabled());
    // Exactly one native call is expected, and the size is asserted first because the lines below
    // index into the list.
    ASSERT_EQ(nativeCalls.size(), 1u);
    EXPECT_EQ(nativeCalls[0].method, "start");
    const QVariantMap arguments = nativeCalls[0].arguments.toMap();
    EXPECT_EQ(arguments.value("environment"), "production");
    EXPECT_EQ(arguments.value("release"), "business@1.2.3+45");
    EXPECT_EQ(arguments.value("dist"), "45");
    EXPECT_EQ(arguments.value("dsn"), "https://k@collector.example/1");
    const auto& options = monitoring->monitoring().client()->options();
    EXPECT_TRUE(monitoring->monitoring().client()->isActive());
    EXPECT_FALSE(options.sendDefaultPii);
    EXPECT_EQ(options.tracesSampleRate, 0.25);
    EXPECT_FALSE(options.enableAutoSessionTracking);
    // Transactions are discarded by the hook even though the sample rate is 0.25.
    EXPECT_FALSE(options.beforeSendTransaction(Json::object()).has_value());
}

TEST_F(MonitoringTest, StaysOffWithoutRegionConsentOrCollector) {
    struct Case {
        const char* name;
        ServerRegion region;
        std::optional<bool> consent;
        QString dsn;
    };
    // The first case leaves consent unanswered, as in the successful start, so the region alone
    // must keep monitoring off. The second keeps the permitted region and refuses consent.
    const std::vector<Case> cases = {
        {"ir build", ServerRegion::ir, std::nullopt, "https://k@c/1"},
        {"consent refused", ServerRegion::uk, false, "https://k@c/1"},
        {"no collector", ServerRegion::uk, true, ""},
    };
    for (const Case& c : cases) {
        // Consent is set before make, and the flag and call list are reset, because the fixture is
        // shared by all cases of the loop.
        consent.value = c.consent;
        bodyRan = false;
        nativeCalls.clear();
        auto monitoring = make(c.region, c.dsn);
        startWith(*monitoring);
        // The body must run although monitoring stays off; the application does not depend on it.
        EXPECT_TRUE(bodyRan) << c.name;
        EXPECT_TRUE(nativeCalls.empty()) << c.name;
        EXPECT_FALSE(monitoring->monitoring().client()->isActive()) << c.name;
    }
}

TEST_F(MonitoringTest, CapturedErrorsLeaveScrubbed) {
    auto monitoring = make(ServerRegion::uk);
    startWith(*monitoring);
    // The type is only reachable by rethrowing the pointer, and catching everything else keeps the
    // check itself from throwing.
    monitoring->monitoring().addExpected([](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const MapCancelled&) {
            return true;
        } catch (...) {
            return false;
        }
    });
    // An info line sends nothing by itself; it shows up later as a breadcrumb of the first error
    // event.
    monitoring->monitoring().log("info", nullptr, QString("user alice@example.com opened"));
    EXPECT_TRUE(sent.empty());
    monitoring->monitoring().captureError(std::make_exception_ptr(MapCancelled()));
    EXPECT_TRUE(sent.empty());

    // No error and no message are given, so the event carries a LoggedError with a default text.
    // That type's value goes through safeText, which is why "Logged error" is readable here.
    monitoring->monitoring().log("error");
    ASSERT_EQ(sent.size(), 1u);
    const Json& event = sent[0];
    EXPECT_EQ(event["exception"]["values"][0]["type"], "LoggedError");
    EXPECT_EQ(event["exception"]["values"][0]["value"], "Logged error");
    EXPECT_FALSE(event.contains("user"));
    EXPECT_FALSE(event.contains("attachments"));
    EXPECT_EQ(event["release"], "business@1.2.3+45");
    // the info line and the error line left breadcrumbs, scrubbed
    ASSERT_EQ(event["breadcrumbs"].size(), 2u);
    EXPECT_EQ(event["breadcrumbs"][0]["level"], "info");
    EXPECT_EQ(event["breadcrumbs"][0]["message"], "[redacted]");

    // Its digits come in groups of four, below the run of five that safeText refuses; the value is
    // redacted because runtime_error is not one of the diagnostic types.
    monitoring->monitoring().captureError(std::make_exception_ptr(std::runtime_error("card 4111 1111")));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["exception"]["values"][0]["type"], "runtime_error");
    EXPECT_EQ(sent[1]["exception"]["values"][0]["value"], "[redacted]");
}

TEST_F(MonitoringTest, WithdrawnConsentStopsSendingAndClosesTheNativeSide) {
    auto monitoring = make(ServerRegion::uk);
    startWith(*monitoring);
    runTask(monitoring->setUserAllowed(false));
    EXPECT_EQ(consent.value, std::optional<bool>(false));
    EXPECT_FALSE(monitoring->enabled());
    EXPECT_FALSE(monitoring->monitoring().client()->isActive());
    // The first call is the start, the second the close that withdrawal caused.
    ASSERT_EQ(nativeCalls.size(), 2u);
    EXPECT_EQ(nativeCalls[1].method, "close");
    // Goes through report rather than the monitoring object, so this entry point is shown to
    // respect the withdrawal too.
    monitoring->report(std::make_exception_ptr(std::runtime_error("x")), currentStack());
    EXPECT_TRUE(sent.empty());

    // allowing again does not restart monitoring in the same run
    runTask(monitoring->setUserAllowed(true));
    monitoring->monitoring().log("error");
    EXPECT_TRUE(sent.empty());
}

TEST_F(MonitoringTest, RegionChangeAndAMissingNativeSide) {
    // Removed before the start, so the start call finds no handler.
    channels.removeHandler("brenvik/monitoring");
    auto monitoring = make(ServerRegion::uk);
    startWith(*monitoring); // no plug-in: ignored
    EXPECT_TRUE(monitoring->enabled());
    // This is the region switch, not the user's consent; turning it off must stop the client as
    // well.
    runTask(monitoring->setAllowed(false));
    EXPECT_FALSE(monitoring->regionAllowed());
    EXPECT_FALSE(monitoring->monitoring().client()->isActive());
}

TEST_F(MonitoringTest, GuardedRunCapturesAndFailsWithTheFirstUncaughtError) {
    auto monitoring = make(ServerRegion::uk);
    // Without a co_ keyword this is an ordinary function, so the error is thrown when the body is
    // called, not when a task is awaited.
    AppMonitoring::Body body = []() -> QCoro::Task<void> { throw std::logic_error("boom /home/alice"); };
    // The caller still receives the original error type, while the single event in sent shows that
    // it was captured once on the way.
    EXPECT_THROW(runTask(monitoring->runGuarded(body)), std::logic_error);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["exception"]["values"][0]["type"], "logic_error");
    EXPECT_EQ(sent[0].dump().find("alice"), std::string::npos);
}
