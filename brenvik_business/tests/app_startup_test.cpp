/*
 * Runs AppStartup's start sequence to its end inside the test process and checks the steps it
 * records, the root it runs, its quit code and the process-wide state it leaves. StartupRun
 * supplies preferences, monitoring and callbacks that write into its own fields, and SilentVault
 * stands for secure storage that gives no answer. The region, server capabilities, API bases and
 * crash guard belong to the process, so the fixture resets them between tests. A test declares its
 * StartupRun and vault before the AppStartup, because the callbacks hold plain pointers to them.
 */
#include "brenvik_business/startup/app_fonts.h"
#include "brenvik_business/startup/app_startup.h"
#include "brenvik_business/tests/quiet_monitoring.h"

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_environment/brenvik_environment.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "brenvik_observability/app_monitoring.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QElapsedTimer>
#include <QFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

// A vault that does not answer while the test runs: the device's secure storage hanging at start. The
// start-up leaves its open waiting in the background, so the vault fails it when the test ends: a wait
// that never ended would stay suspended past the test.
class SilentVault {
public:
    ~SilentVault() {
        _closed.wake();
        // The coroutine in open() still writes to this object after its wait, so events run here
        // until it has cleared _waiting. If the vault was never asked, the flag is false from the
        // start.
        EXPECT_TRUE(platform::testing::runEventsUntil([this] { return !_waiting; }, 5s));
    }

    // The returned function captures this, so the vault must outlive the start-up that calls it.
    std::function<QCoro::Task<std::shared_ptr<TokenVault>>(Prefs)> opener() {
        return [this](Prefs) { return open(); };
    }

private:
    QCoro::Task<std::shared_ptr<TokenVault>> open() {
        // Set before the coroutine suspends and cleared after it resumes. One flag is enough for
        // one open at a time.
        _waiting = true;
        co_await _closed.wait();
        _waiting = false;
        throw platform::UserError(QStringLiteral("The secure storage was closed."));
    }

    platform::Wakeup _closed;
    bool _waiting = false;
};

// One start-up over preferences in a temporary folder, recording its steps and the roots it runs.
class StartupRun {
public:
    // The consent is saved before the monitoring is built over the same preferences, so the
    // monitoring starts from the test's choice.
    explicit StartupRun(bool consent = true) {
        store = KeyValueStore::open(folder.filePath(QStringLiteral("preferences.json")));
        prefs.emplace(store);
        platform::testing::runTask(prefs->setErrorMonitoringAllowed(consent));
        monitoring.emplace(*prefs);
    }

    // The callbacks capture this: the StartupRun must stay where it is until the AppStartup that
    // took the options is gone.
    StartupOptions options() {
        StartupOptions given;
        given.record = [this](const QString& step) { steps << step; };
        given.monitoring = monitoring->get();
        // A copy: co_return would move the test's preferences out of it.
        given.loadPrefs = [this]() -> QCoro::Task<Prefs> {
            Prefs loaded = *prefs;
            co_return loaded;
        };
        // Notes which branch asked for the root and builds no window.
        given.runRoot = [this](const StartupContext& context) {
            roots << (context.nativeApp ? QStringLiteral("native") : QStringLiteral("default"));
        };
        // Keeps the code instead of ending the process, so a test can check a failed start and go
        // on.
        given.quit = [this](int code) { quitCode = code; };
        return given;
    }

    // Declared first and so destroyed last: the preferences file lies in this folder.
    QTemporaryDir folder;
    std::shared_ptr<KeyValueStore> store;
    std::optional<Prefs> prefs;
    std::optional<testing::QuietMonitoring> monitoring;
    QStringList steps;
    QStringList roots;
    // Empty means that the start-up never asked to quit, which differs from quitting with 0.
    std::optional<int> quitCode;
};

class AppStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearCurrentRegionForTesting();
        ServerCapabilities::resetForTesting();
        qunsetenv(kDevApiBaseVariable);
    }
    // Runs after the test body's objects are destroyed, so the restart that a start-up gave the
    // crash guard is taken away before the next test.
    void TearDown() override {
        CrashGuard::uninstall();
        setBuildApiBaseForTesting(QString());
        clearCurrentRegionForTesting();
        ServerCapabilities::resetForTesting();
        qunsetenv(kDevApiBaseVariable);
    }

    static QString irApi() {
        return BrenvikEnvironment(QStringLiteral("production"), regionDomain(ServerRegion::ir))
            .host(QStringLiteral("api"));
    }
};

TEST_F(AppStartupTest, TheDefaultBranchInstallsTheEditionItselfAndRunsARootWithoutARegion) {
    setBuildApiBaseForTesting(QStringLiteral("https://api.uk.example"));
    StartupRun run;
    AppStartup startup(run.options());
    ASSERT_TRUE(platform::testing::runTask(startup.run(), 20s));
    // The whole list is compared, so a step that is added, dropped or moved fails here.
    // Preferences come before the region, and the root is last.
    EXPECT_EQ(run.steps,
              (QStringList{"binding", "fonts", "brandImage", "productName", "prefs", "devicePlace",
                           "installId", "region:default", "edition", "push:appKind", "crashGuard", "root"}));
    EXPECT_EQ(run.roots, QStringList{"default"});
    EXPECT_FALSE(currentRegion().has_value());
    EXPECT_FALSE(startup.context().nativeApp);
    EXPECT_EQ(harlune::ui::appName(), QStringLiteral("Brenvik"));
    EXPECT_NE(startup.devicePlace(), nullptr);
    EXPECT_FALSE(run.quitCode.has_value());
}

// The delivered configuration: the ir API base. The region answer comes from the cloud stand-in on loopback.
TEST_F(AppStartupTest, TheIrBaseTakesTheNativeBranchAndActsOnTheRegionsAnswer) {
    platform::testing::CloudStandin::Options standin;
    standin.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    standin.control = false;
    // Push is left out of the offered services, which the last expectation of this test depends
    // on.
    standin.arguments = {QStringLiteral("--region-services"), QStringLiteral("sentry,stripe")};
    platform::testing::CloudStandin cloud(standin);
    setBuildApiBaseForTesting(irApi());
    qputenv(kDevApiBaseVariable, cloud.url().toString().toUtf8());
    StartupRun run;
    AppStartup startup(run.options());
    // Attached before run(), since the signal may come while the start-up is still running.
    QSignalSpy finished(&startup, &AppStartup::nativeStartFinished);
    ASSERT_TRUE(platform::testing::runTask(startup.run(), 20s));
    // The region and the edition are in place before the root runs.
    EXPECT_EQ(currentRegion(), ServerRegion::ir);
    EXPECT_EQ(run.roots, QStringList{"native"});
    EXPECT_TRUE(run.steps.indexOf("native:edition") < run.steps.indexOf("root"))
        << run.steps.join(' ').toStdString();
    EXPECT_FALSE(run.steps.contains("edition"));
    // wait() sees just signals that arrive after it is called, so one already counted has to be
    // accepted first.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(15000));
    EXPECT_TRUE(ServerCapabilities::has(ServerRegion::ir, RegionService::sentry));
    EXPECT_TRUE(run.monitoring->get()->regionAllowed()) << "sentry is offered, so monitoring may run again";
    EXPECT_FALSE(run.steps.contains("push:start")) << "the region offers no push";
}

TEST_F(AppStartupTest, AVaultThatNeverAnswersHoldsTheStartForTwoSecondsOnly) {
    setBuildApiBaseForTesting(QStringLiteral("https://api.uk.example"));
    SilentVault vault;
    StartupRun run;
    StartupOptions options = run.options();
    // The vault is declared first and destroyed last. Its destructor then ends the open that the
    // start-up left in the background.
    options.openVault = vault.opener();
    AppStartup startup(std::move(options));
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(platform::testing::runTask(startup.run(), 20s));
    // The lower bound leaves 100 ms of timer tolerance under the two seconds; the upper one leaves
    // three seconds for the other steps.
    EXPECT_GE(took.elapsed(), 1900);
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(run.roots, QStringList{"default"});
}

TEST_F(AppStartupTest, ARestartRunsANewRootAndKeepsTheProcessWideObjects) {
    setBuildApiBaseForTesting(QStringLiteral("https://api.uk.example"));
    StartupRun run;
    AppStartup startup(run.options());
    ASSERT_TRUE(platform::testing::runTask(startup.run(), 20s));
    // The pointer and the count are taken before the restart, to be compared with their values
    // after it.
    DevicePlace* place = startup.devicePlace();
    const int fontReads = fontReadsForTesting();
    // The crash guard's Reload is the restart the start-up installed.
    CrashGuard::reload();
    // No events run between the reload and this check, so the second root has to run within
    // reload() itself.
    EXPECT_EQ(run.roots, (QStringList{"default", "default"}));
    EXPECT_EQ(run.steps.last(), QStringLiteral("restart"));
    EXPECT_EQ(run.steps.count("prefs"), 1) << "no start-up step runs again";
    EXPECT_EQ(startup.devicePlace(), place);
    EXPECT_EQ(fontReadsForTesting(), fontReads);
}

TEST_F(AppStartupTest, AFailureBeforeTheRootIsPrintedAndEndsWithOne) {
    StartupRun run;
    StartupOptions options = run.options();
    options.loadPrefs = []() -> QCoro::Task<Prefs> {
        throw platform::UserError(QStringLiteral("The preferences could not be read."));
        // Never reached, but it makes the lambda a coroutine: the exception is then stored in the
        // task and thrown where the start-up awaits it, not at the call.
        co_return Prefs(nullptr);
    };
    AppStartup startup(std::move(options));
    ::testing::internal::CaptureStderr();
    const bool started = platform::testing::runTask(startup.run(), 20s);
    // Ends the capture before the expectations, so their own messages reach the real error output.
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_EQ(run.quitCode, 1);
    EXPECT_TRUE(run.roots.isEmpty());
    EXPECT_NE(printed.find("Brenvik could not start: The preferences could not be read."), std::string::npos)
        << printed;
}

TEST_F(AppStartupTest, TheFontLoadsOnceAndStandsForVazirmatnAndRoboto) {
    platform::testing::runTask(loadFonts(), 5s);
    const int reads = fontReadsForTesting();
    platform::testing::runTask(loadFonts(), 5s);
    EXPECT_EQ(fontReadsForTesting(), reads);
    // The count is for the whole process: start-ups in earlier tests may have read the font
    // already, and the total still may not pass one.
    EXPECT_LE(reads, 1);
    // QFont keeps substitutes in lower case, hence the comparison without case. With no substitute
    // set, substitute() returns the family itself, so the check fails.
    for (const QString& family : {QStringLiteral("Vazirmatn"), QStringLiteral("Roboto")})
        EXPECT_EQ(QFont::substitute(family).compare(QStringLiteral("Noto Sans Arabic"), Qt::CaseInsensitive),
                  0)
            << family.toStdString();
}

} // namespace
} // namespace brenvik
