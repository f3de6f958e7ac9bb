/*
 * Drives AppState through its public calls and checks what comes out at its edges: toasts in a
 * messenger, approval dialogs in their hosts, recorded desktop commands, files on disk and the
 * gate's key. The fixture's options keep the commands and the quit inside the test, so a test can
 * compare the exact calls. Tasks are either run to their end with runTask() or left pending while
 * the test plays the person's part and then polls. Tests that call start() end with shutDown()
 * before the state is destroyed.
 */
#include "harlune/state/app_state.h"
#include "harlune/state/approval_requests.h"
#include "harlune/state/screenshot_error.h"
#include "harlune/state/tests/app_state_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_core/data/db_error.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_model/models/catalog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/process/process_command.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <stdexcept>

namespace harlune::desk::testing {
namespace {

using Capture = platform::testing::RecordingDesktopCommands::Capture;
using platform::testing::runTask;

TEST_F(AppStateTest, ASecondToastReplacesTheOneOnScreen) {
    AppState state(options());
    harlune::ui::SnackMessenger snacks;
    state.setMessenger(&snacks);
    state.toast(QStringLiteral("Saved."));
    EXPECT_EQ(snacks.text(), "Saved.");
    state.toast(QStringLiteral("Download failed: disk full"));
    EXPECT_TRUE(snacks.showing());
    EXPECT_EQ(snacks.text(), "Download failed: disk full");
    // Objects given to deleteLater() stay children until their deferred delete is handled.
    // Handling it here means that the count below sees just the toast that is left, not one
    // already on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<harlune::ui::SnackController*> shown = snacks.findChildren<harlune::ui::SnackController*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->text(), "Download failed: disk full");
}

TEST_F(AppStateTest, AToastWithoutAMessengerShowsNothing) {
    AppState state(options());
    state.toast(QStringLiteral("Nobody sees this."));
    // The messenger is on the heap so that it can be destroyed while the state still lives, which
    // covers the second case: one was set and has gone, as opposed to none ever set.
    auto snacks = std::make_unique<harlune::ui::SnackMessenger>();
    state.setMessenger(snacks.get());
    snacks.reset();
    // The view that held the messenger has gone: nothing to show it in, and nothing breaks.
    EXPECT_EQ(state.messenger(), nullptr);
    state.toast(QStringLiteral("Still nobody."));
}

TEST_F(AppStateTest, ApprovalWithoutADialogHostIsRefusedAtOnce) {
    AppState state(options());
    const Json request = {{"server", "Calendar"}, {"tool", "Book"}, {"args", Json::object()}, {"id", "r1"}};
    // The short limit is part of the check: with nobody to ask, the refusal has to arrive without
    // waiting for an answer that cannot come.
    EXPECT_FALSE(runTask(state.approveRemotely(request), std::chrono::milliseconds(100)));
}

TEST_F(AppStateTest, ApprovalDialogsFollowTheLatestHostAndRefuseWhenTheyAllWent) {
    AppState state(options());
    auto first = std::make_unique<ApprovalRequests>();
    auto second = std::make_unique<ApprovalRequests>();
    first->setModel(&state);
    second->setModel(&state);
    const Json request = {{"server", "Mail"}, {"tool", "Send"}, {"args", Json::object()}, {"id", "r1"}};

    auto answer = std::make_shared<std::optional<bool>>();
    // The task starts running as soon as it is created, so the request has its row before the
    // event loop turns, and the row counts can be checked directly. The task is kept in a variable
    // while it is pending.
    auto pending = collectAnswer(state.approveRemotely(request), answer);
    EXPECT_EQ(first->rowCount(), 0);
    ASSERT_EQ(second->rowCount(), 1);
    // The dialog's host goes away before the person answered: the request is refused.
    second.reset();
    EXPECT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(*answer, false);

    auto again = std::make_shared<std::optional<bool>>();
    auto next = collectAnswer(state.approveRemotely(request), again);
    // With the second host gone, the first one receives requests again without being registered
    // anew. Its yes also shows that the earlier refusal belonged to that one request.
    ASSERT_EQ(first->rowCount(), 1);
    first->answer(first->dialogIds().first(), true);
    EXPECT_TRUE(waitUntil([&] { return again->has_value(); }));
    EXPECT_EQ(*again, true);

    first.reset();
    // The last host has gone too, so the outcome is the same as if there had never been one:
    // refused within the limit, with no dialog.
    EXPECT_FALSE(runTask(state.approveRemotely(request), std::chrono::milliseconds(100)));
}

TEST_F(AppStateTest, AnApprovalDialogTakesItsFirstAnswerOnly) {
    AppState state(options());
    ApprovalRequests host;
    host.setModel(&state);
    auto answer = std::make_shared<std::optional<bool>>();
    auto pending = collectAnswer(state.approveRemotely(Json::object()), answer);
    const int id = host.dialogIds().first();
    host.answer(id, true);
    // The dialog closing afterwards answers again; that no longer counts.
    host.answer(id, false);
    // No dialog has this id, since only one was opened and the ids count up from 1. The call must
    // leave the open request's answer untouched.
    host.answer(id + 100, false);
    // The answer and the row's removal arrive separately, as the row is taken out by a queued
    // call, so the test waits for both before it checks the value.
    EXPECT_TRUE(waitUntil([&] { return answer->has_value() && host.rowCount() == 0; }));
    EXPECT_EQ(*answer, true);
}

TEST(ApprovalTexts, NameTheServerAndToolAndShowTheArgumentsAsCompactJson) {
    struct Case {
        const char* name;
        Json request;
        QString title;
        QString text;
    };
    // In the requests, nested pairs build JSON objects and a plain list such as {1, 2.5, true}
    // builds an array. The last case mixes both rules for names: 42 is shown as its JSON and null
    // as nothing, giving "Allow 42 › ?".
    const QList<Case> cases = {
        {"plain",
         {{"server", "Calendar"},
          {"tool", "Book a table"},
          {"args", {{"day", "Fri"}, {"seats", 2}}},
          {"id", "7"}},
         "Allow Calendar › Book a table?",
         "Duz wants to run this action:\n{\"day\":\"Fri\",\"seats\":2}"},
        {"empty args",
         {{"server", "Mail"}, {"tool", "Send"}, {"args", Json::object()}},
         "Allow Mail › Send?",
         "Duz wants to run this action:\n{}"},
        {"no args",
         {{"server", "Mail"}, {"tool", "Send"}},
         "Allow Mail › Send?",
         "Duz wants to run this action:\n{}"},
        {"null args",
         {{"server", "Mail"}, {"tool", "Send"}, {"args", nullptr}},
         "Allow Mail › Send?",
         "Duz wants to run this action:\n{}"},
        // Keys stay in the order the main computer sent them; text outside ASCII stays as it is.
        {"order and text",
         {{"server", "Café"}, {"tool", "Note"}, {"args", {{"z", "é ✓"}, {"a", {1, 2.5, true}}}}},
         "Allow Café › Note?",
         "Duz wants to run this action:\n{\"z\":\"é ✓\",\"a\":[1,2.5,true]}"},
        {"markup stays text",
         {{"server", "<b>Shop</b>"}, {"tool", "a & b"}, {"args", {{"html", "<i>x</i>"}}}},
         "Allow <b>Shop</b> › a & b?",
         "Duz wants to run this action:\n{\"html\":\"<i>x</i>\"}"},
        {"missing names", {{"args", {{"n", 1}}}}, "Allow  › ?", "Duz wants to run this action:\n{\"n\":1}"},
        {"names that are not text",
         {{"server", 42}, {"tool", nullptr}},
         "Allow 42 › ?",
         "Duz wants to run this action:\n{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(approvalTitle(c.request), c.title);
        EXPECT_EQ(approvalText(c.request), c.text);
    }
}

TEST(CanPlayRecording, OnlyAnExistingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kept = dir.filePath(QStringLiteral("call-1.wav"));
    const QString deleted = dir.filePath(QStringLiteral("call-2.wav"));
    for (const QString& path : {kept, deleted}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    // Both files were written first, so this path is one that used to be valid, as with a
    // recording that is still listed after its file was removed.
    ASSERT_TRUE(QFile::remove(deleted));
    struct Case {
        const char* name;
        // The optional keeps "no recording" (nullopt) apart from an empty path; both must come out
        // as not playable.
        std::optional<QString> path;
        bool playable;
    };
    const QList<Case> cases = {
        {"none", std::nullopt, false},         {"empty", QString(), false},
        {"deleted recording", deleted, false}, {"existing recording", kept, true},
        {"a folder", dir.path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppState::canPlayRecording(c.path), c.playable);
    }
}

TEST_F(AppStateTest, OpenDataFolderMakesTheFolderThenShowsIt) {
    const QString data = dir.filePath(QStringLiteral("data"));
    // This copies the callable, not the path it returns. It is called only in the last check,
    // after the state has been destroyed.
    const auto before = Db::supportDir;
    {
        AppState state(options());
        EXPECT_EQ(state.dataDir(), data);
        EXPECT_EQ(Db::supportDir(), data);
        // Building the state must not create the folder; otherwise the check after
        // openDataFolder() would prove nothing about that call.
        ASSERT_FALSE(QFileInfo::exists(data));
        runTask(state.openDataFolder());
        EXPECT_TRUE(QFileInfo(data).isDir());
        EXPECT_EQ(commands->calls, QStringList{QStringLiteral("open ") + data});
    }
    // The process's data folder is what it was once the state is gone.
    EXPECT_EQ(Db::supportDir(), before());
}

TEST_F(AppStateTest, WithoutAFolderGivenTheDataLivesInTheUsersDataFolder) {
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    const QString home = dir.filePath(QStringLiteral("xdg-data"));
    qputenv("XDG_DATA_HOME", home.toUtf8());
    {
        AppStateOptions made = options();
        made.dataDir.clear();
        AppState state(made);
        // The slash makes this a check for a folder below home: neither home itself nor a sibling
        // whose name merely begins the same way would pass.
        EXPECT_TRUE(state.dataDir().startsWith(home + u'/')) << state.dataDir().toStdString();
        EXPECT_EQ(Db::ensureSupportDir(), state.dataDir());
        runTask(state.openDataFolder());
        EXPECT_EQ(commands->calls, QStringList{QStringLiteral("open ") + state.dataDir()});
    }
    // A null value means that the variable was not set before, so it is removed again rather than
    // left behind as an empty one.
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
}

TEST_F(AppStateTest, OpenDataFolderPassesOnItsFailures) {
    {
        // The folder cannot be made under a file: the opener is not asked.
        QFile blocker(dir.filePath(QStringLiteral("plain-file")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppStateOptions made = options();
        // The parent of this path is a regular file, so creating the folder fails whatever
        // permissions the test runs with.
        made.dataDir = dir.filePath(QStringLiteral("plain-file/data"));
        AppState state(made);
        EXPECT_THROW(runTask(state.openDataFolder()), harlune::DbError);
        EXPECT_TRUE(commands->calls.isEmpty());
    }
    {
        commands->failOpen = true;
        AppState state(options());
        EXPECT_THROW(runTask(state.openDataFolder()), platform::ProcessError);
        // The recorder is shared by both blocks. As the first left its list empty, the single
        // entry is this block's attempt, recorded although it failed.
        EXPECT_EQ(commands->calls.size(), 1);
    }
}

// The screenshot's temporary file goes in a folder of the test's own, which must be empty afterwards.
class ScreenshotTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        previousTemp = qgetenv("TMPDIR");
        // Qt takes its temporary folder from TMPDIR on Unix, so it has to be set before a
        // screenshot is taken for the file to land where the test looks.
        qputenv("TMPDIR", temp.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", previousTemp); }
    // Hidden and system entries are included so that a dot file or a broken link would be noticed
    // too. "." and ".." are left out, since they would keep the list from ever being empty.
    QStringList leftInTemp() const {
        return QDir(temp.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir temp;
    QByteArray previousTemp;
};

TEST_F(ScreenshotTest, ReturnsTheSelectionOrNothingAndNeverLeavesTheFile) {
    struct Case {
        const char* name;
        Capture capture;
        std::optional<QByteArray> shot;
        const char* failure;
    };
    // The length is given explicitly: 8 bytes up to the second line feed and 6 for "region" make
    // 14.
    const QByteArray png("\x89PNG\r\n\x1a\nregion", 14);
    const QList<Case> cases = {
        {"completed selection", Capture::writeFile, png, nullptr},
        {"cancelled selection", Capture::leaveNone, std::nullopt, nullptr},
        {"unreadable file", Capture::unreadable, std::nullopt, "ScreenshotError"},
        {"capture program missing", Capture::fail, std::nullopt, "ProcessError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands->calls.clear();
        commands->capture = c.capture;
        commands->shot = png;
        AppState state(options());
        // The times on either side of the call bracket the number in the file's name, which is
        // checked below to be a time in milliseconds taken during the call.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QString failure;
        std::optional<QByteArray> shot;
        try {
            shot = runTask(state.takeScreenshot());
        } catch (const ScreenshotError&) {
            failure = QStringLiteral("ScreenshotError");
        } catch (const platform::ProcessError&) {
            failure = QStringLiteral("ProcessError");
        }
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // A cancelled selection and a failed one both leave shot empty, so the failure's name is
        // what tells them apart. A null in the table stands for no exception and compares as an
        // empty string.
        EXPECT_EQ(failure, c.failure ? QString::fromLatin1(c.failure) : QString());
        EXPECT_EQ(shot, c.shot);
        // Checked after failures as well: the file has to be gone even when it could not be read.
        EXPECT_EQ(leftInTemp(), QStringList());
        ASSERT_EQ(commands->calls.size(), 1);
        static const QRegularExpression named(QStringLiteral("^capture (.*)/harlune-shot-(\\d+)\\.png$"));
        const QRegularExpressionMatch match = named.match(commands->calls.first());
        ASSERT_TRUE(match.hasMatch()) << commands->calls.first().toStdString();
        EXPECT_EQ(match.captured(1), temp.path());
        EXPECT_GE(match.captured(2).toLongLong(), before);
        EXPECT_LE(match.captured(2).toLongLong(), after);
    }
}

TEST_F(AppStateTest, TheGateStaysLoadingUntilTheEngineAndItsAppsAreUpAndAFailedStartCanBeRetried) {
    AppStateOptions made = options();
    auto failures = std::make_shared<int>(1);
    made.engine.packageAssetText = [failures](QString path) -> QCoro::Task<QString> {
        // The counter starts at 1, so the first read takes it to 0 and throws, and later reads
        // return the bundled asset. That gives one failed start and then a retry that can succeed.
        if (*failures > 0) {
            --*failures;
            throw std::runtime_error("the catalogue is unreadable");
        }
        co_return harlune::Catalog::readBundledAsset(path);
    };
    AppState state(made);
    EXPECT_EQ(state.gateKey(), "loading");
    EXPECT_ANY_THROW(runTask(state.start(), std::chrono::seconds(30)));
    EXPECT_EQ(state.gateKey(), "loading");
    EXPECT_EQ(state.startErrorText(), "the catalogue is unreadable");
    EXPECT_EQ(state.property("startError").toString(), "the catalogue is unreadable");

    // The spy is attached after the failed start, so the changes it records come from the retry
    // alone.
    QSignalSpy changes(&state, &platform::Notifier::changed);
    state.retry();
    // The old error has to disappear as soon as retry() returns, before the event loop has run and
    // the outcome is known.
    EXPECT_EQ(state.startErrorText(), "");
    EXPECT_TRUE(waitUntil([&] { return state.gateKey() != "loading"; }, std::chrono::seconds(30)));
    // The new data folder has no owner yet, so a successful start leads to "setup" rather than
    // "app".
    EXPECT_EQ(state.property("gate").toString(), "setup");
    EXPECT_EQ(state.startErrorText(), "");
    EXPECT_FALSE(changes.isEmpty());
    shutDown(state);
}

TEST_F(AppStateTest, TheEnginesMessagesAndLinksReachTheDesktop) {
    AppState state(options());
    harlune::ui::SnackMessenger snacks;
    state.setMessenger(&snacks);
    runTask(state.start(), std::chrono::seconds(30));
    // The text is no link, so the call ends with a message for the person, which has to travel
    // from the engine through the state to the messenger set above.
    runTask(state.appEngine().downloads().downloadGgufLink(QStringLiteral("not a link")));
    EXPECT_EQ(snacks.text(), "Paste a Hugging Face link to a .gguf file.");
    runTask(state.openUrl(QStringLiteral("https://example.com/help?a=1&b=2")));
    // The address must reach the opener unchanged, with its "?" and "&" neither escaped nor cut
    // off.
    EXPECT_EQ(commands->calls, QStringList{QStringLiteral("open https://example.com/help?a=1&b=2")});
    shutDown(state);
}

} // namespace
} // namespace harlune::desk::testing
