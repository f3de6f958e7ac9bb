/*
 * Checks the guard on its two ways in, errors passed straight to handleError and failures of
 * detached tasks, by comparing what reaches stderr with what a recording report hook receives. The
 * hooks are process-wide, so the fixture takes them away after each test. The task tests park a
 * coroutine on a signal and let it fail only in resume(), when no caller waits for it any more.
 * The reload test counts calls of the restart hook instead.
 */
#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_crash_guard/tests/stderr_capture.h"

#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

using testing::Reports;
using testing::StderrCapture;

class CrashGuardTest : public ::testing::Test {
protected:
    // A restart hook here refers to a local of its test, and the test of the uninstalled guard
    // needs empty hooks whatever ran before it.
    void TearDown() override { CrashGuard::uninstall(); }
};

struct NoticeCase {
    const char* name;
    std::exception_ptr error;
    // Expected without the closing line break, which the test counts on its own.
    const char* line;
};

TEST_F(CrashGuardTest, PrintsOneNoticeLineThenReportsTheSameError) {
    // Each break character becomes one space and neighbours are not merged, so "\r\n" leaves the
    // two spaces in "forged  third". The thrown 42 is no std::exception and has no text, hence the
    // general message.
    const NoticeCase cases[] = {
        {"user error",
         std::make_exception_ptr(platform::UserError(QStringLiteral("The menu could not be read."))),
         "Brenvik: something failed: The menu could not be read."},
        {"standard exception", std::make_exception_ptr(std::runtime_error("socket closed")),
         "Brenvik: something failed: socket closed"},
        {"anything thrown", std::make_exception_ptr(42),
         "Brenvik: something failed: An unknown error occurred."},
        // A text from outside cannot start a line of its own in the log.
        {"line breaks", std::make_exception_ptr(std::runtime_error("first\nBrenvik: forged\r\nthird")),
         "Brenvik: something failed: first Brenvik: forged  third"},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so the count of one below belongs to this case alone; install()
        // replaces the hook of the case before.
        Reports reports;
        CrashGuard::install({}, reports.hook());
        StderrCapture err;
        const StackTrace stack{StackFrame{QStringLiteral("buildMenu"), QStringLiteral("menu.cpp"), 12, 0}};
        CrashGuard::handleError(c.error, stack);
        EXPECT_EQ(err.notices(), QStringList{QString::fromUtf8(c.line)});
        // Counted over everything captured, so a break that slipped through from the error's text
        // would show up here.
        EXPECT_EQ(err.text().count(u'\n'), 1);
        ASSERT_EQ(reports.entries.size(), 1u);
        EXPECT_EQ(reports.entries[0].message, platform::failureMessage(c.error));
        ASSERT_EQ(reports.entries[0].stack.size(), 1u);
        EXPECT_EQ(reports.entries[0].stack[0].function, QStringLiteral("buildMenu"));
    }
}

// The omitted argument is nullopt, which handleError turns into an empty StackTrace, so a report
// hook does not have to deal with a missing one.
TEST_F(CrashGuardTest, WithoutAStackTheReportGetsAnEmptyOne) {
    Reports reports;
    CrashGuard::install({}, reports.hook());
    StderrCapture err;
    CrashGuard::handleError(std::make_exception_ptr(std::runtime_error("x")));
    ASSERT_EQ(reports.entries.size(), 1u);
    EXPECT_TRUE(reports.entries[0].stack.empty());
}

TEST_F(CrashGuardTest, BeforeInstallingItOnlyPrints) {
    StderrCapture err;
    // With no hook installed the stored std::function is empty, and calling it would throw
    // std::bad_function_call; handleError tests it first.
    EXPECT_NO_THROW(CrashGuard::handleError(std::make_exception_ptr(std::runtime_error("early"))));
    EXPECT_EQ(err.notices(), QStringList{QStringLiteral("Brenvik: something failed: early")});
}

TEST_F(CrashGuardTest, AFailingReportReachesTheCallerOfHandleErrorButNotOfReportQuietly) {
    struct Thrower {
        const char* name;
        CrashGuard::ReportHook hook;
    };
    // The thrown 7 shows that reportQuietly stops every type, not just those derived from
    // std::exception.
    const Thrower throwers[] = {
        {"standard exception",
         [](std::exception_ptr, StackTrace) { throw std::runtime_error("collector down"); }},
        {"anything thrown", [](std::exception_ptr, StackTrace) { throw 7; }},
    };
    for (const Thrower& t : throwers) {
        SCOPED_TRACE(t.name);
        CrashGuard::install({}, t.hook);
        StderrCapture err;
        EXPECT_ANY_THROW(CrashGuard::handleError(std::make_exception_ptr(std::runtime_error("first"))));
        EXPECT_NO_THROW(reportQuietly(std::make_exception_ptr(std::runtime_error("second"))));
        // The notice comes before the report, so both were printed.
        EXPECT_EQ(err.notices(), (QStringList{QStringLiteral("Brenvik: something failed: first"),
                                              QStringLiteral("Brenvik: something failed: second")}));
    }
}

// CrashGuard::reload runs the hook directly, once per call, so two calls give 2. Joining several
// taps into one restart is the work of CrashGuardActions, not of this method.
TEST_F(CrashGuardTest, ReloadRunsTheInstalledRestartAndNothingWithoutOne) {
    int restarts = 0;
    CrashGuard::reload();
    EXPECT_EQ(restarts, 0);

    CrashGuard::install([&] { ++restarts; }, {});
    CrashGuard::reload();
    CrashGuard::reload();
    EXPECT_EQ(restarts, 2);

    CrashGuard::uninstall();
    CrashGuard::reload();
    EXPECT_EQ(restarts, 2);
}

class Trigger : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void go();
};

// Fails only when resumed, as a task does that was started and left alone.
QCoro::Task<int> failLater(Trigger& trigger, QString message) {
    // The coroutine keeps a reference to the trigger, which must outlive the task, but its own
    // copy of the message, so callers may pass a temporary.
    co_await qCoro(&trigger, &Trigger::go);
    throw platform::UserError(message);
}

// The waiting tasks resume on the next turn of the event loop.
void resume(Trigger& trigger) {
    Q_EMIT trigger.go();
    QCoreApplication::sendPostedEvents();
}

TEST_F(CrashGuardTest, AFailureOfADetachedTaskThatNoOneHandlesIsPrintedAndReported) {
    Reports reports;
    CrashGuard::install({}, reports.hook());
    StderrCapture err;
    Trigger trigger;
    platform::startGuarded(nullptr,
                           failLater(trigger, QStringLiteral("The order list could not be loaded.")));
    // The task is still parked on the signal, so starting it has reported nothing yet.
    EXPECT_TRUE(reports.entries.empty());
    resume(trigger);
    EXPECT_EQ(err.notices(),
              QStringList{QStringLiteral("Brenvik: something failed: The order list could not be loaded.")});
    ASSERT_EQ(reports.entries.size(), 1u);
    EXPECT_EQ(reports.entries[0].message, QStringLiteral("The order list could not be loaded."));
    // The stack does not come from the exception: the handler set by install() takes
    // currentStack() when the dropped failure arrives.
    EXPECT_FALSE(reports.entries[0].stack.empty());
}

// Both tasks wait on the same trigger and fail in one resume(). The first failure ends in its
// handler. The second surfaces as the error its handler threw, so the notice carries that text and
// not "unhandled", and two failures make one report.
TEST_F(CrashGuardTest, DetachedFailuresReachTheGuardOnlyWhenNoHandlerTookThem) {
    Reports reports;
    CrashGuard::install({}, reports.hook());
    StderrCapture err;
    Trigger trigger;
    QString handled;
    platform::startGuarded(nullptr, failLater(trigger, QStringLiteral("handled")),
                           [&](QString message) { handled = message; });
    // A handler that fails itself leaves the failure unhandled.
    platform::startGuarded(nullptr, failLater(trigger, QStringLiteral("unhandled")),
                           [](QString) { throw std::runtime_error("the handler failed too"); });
    resume(trigger);
    EXPECT_EQ(handled, QStringLiteral("handled"));
    EXPECT_EQ(err.notices(),
              QStringList{QStringLiteral("Brenvik: something failed: the handler failed too")});
    EXPECT_EQ(reports.entries.size(), 1u);
}

// Qt takes a plain function as message handler, which cannot capture a local list, so the list is
// reached through this pointer. While it is null, keepLogLine drops what it gets.
QStringList* loggedLines = nullptr;

void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (loggedLines)
        loggedLines->append(message);
}

TEST_F(CrashGuardTest, AfterUninstallingDetachedFailuresAreOnlyLogged) {
    Reports reports;
    CrashGuard::install({}, reports.hook());
    // Installed first on purpose of the check: uninstall() has to take away a handler that was
    // really set.
    CrashGuard::uninstall();
    QStringList log;
    loggedLines = &log;
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    StderrCapture err;
    Trigger trigger;
    platform::startGuarded(nullptr, failLater(trigger, QStringLiteral("quiet")));
    resume(trigger);
    // Put back before the checks, so later messages go their usual way, and the pointer is cleared
    // before the local list goes out of scope.
    qInstallMessageHandler(previous);
    loggedLines = nullptr;
    EXPECT_TRUE(err.notices().isEmpty());
    // The quotes around the text are part of the logged line. Comparing the whole list also shows
    // that nothing else was logged.
    EXPECT_EQ(log, QStringList{QStringLiteral("A background task failed: \"quiet\"")});
    EXPECT_TRUE(reports.entries.empty());
}

} // namespace
} // namespace brenvik

#include "crash_guard_test.moc"
