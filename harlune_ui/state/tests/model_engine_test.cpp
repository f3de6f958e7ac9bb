/*
 * Drives the user interface's model over a real engine and checks that each action shows in the
 * model's getters, reaches the engine or its database, and notifies listeners. The fixture opens a
 * model in a temporary folder before each test and closes it afterwards; reopening over the same
 * folder shows what was really saved. Opening and closing also switch the data folder of the whole
 * process, so every model that is opened has to be closed again. The tests at the end leave the
 * fixture out to check the model before it opens and after it closes.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/knowledge_feeds.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/role_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/call_monitor.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using harlune::ui::PageId;
using harlune::ui::testing::EngineTestModel;
using harlune::ui::testing::EngineTestModelOptions;
using platform::testing::runTask;

namespace {

// Time allowed for opening or closing an engine, passed in place of runTask's own limit.
constexpr std::chrono::seconds kEngineStart{30};

// A model over a real engine in a data folder of the test's own, so a second model can open it again.
class EngineModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // supportDir is a function shared by the whole process, and opening a model changes what
        // it answers. It has to be saved before open() so that TearDown can put it back for the
        // next test.
        previousSupportDir = harlune::Db::supportDir;
        open();
    }
    void TearDown() override {
        // Closing is a task and has to run to its end before the model is destroyed below.
        if (model)
            runTask(model->close(), kEngineStart);
        model.reset();
        harlune::Db::supportDir = previousSupportDir;
    }

    // Makes a new model each time but always over the same data directory, so it finds what an
    // earlier model stored there.
    void open() {
        EngineTestModelOptions options;
        options.dataDir = folder.filePath(QStringLiteral("data"));
        options.toast = [this](QString text) { heardToasts.append(text); };
        model = std::make_unique<EngineTestModel>(std::move(options));
        // A failure here ends only this helper. When SetUp made the call, gtest sees the fatal
        // failure and skips the test body.
        ASSERT_NO_THROW(runTask(model->open(), kEngineStart));
    }
    // The old model is closed and destroyed before the new one is made, so two engines never hold
    // the folder at the same time.
    void reopen() {
        runTask(model->close(), kEngineStart);
        model.reset();
        open();
    }

    // Reads the engine's database and not the model's getters, so a test can tell a value that was
    // stored from one that is merely shown.
    std::optional<QString> setting(const char* key) const {
        return model->engine().db().getSetting(QString::fromLatin1(key));
    }

    // Declared first and so destroyed last, which keeps the directory in place until the model is
    // gone.
    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    std::unique_ptr<EngineTestModel> model;
    QStringList heardToasts;
};

TEST_F(EngineModelTest, EachSwitchShowsInItsGetterNotifiesOnceAndIsStored) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(EngineTestModel&)> change;
        std::function<bool(const EngineTestModel&)> shows;
        const char* key;
        const char* stored;
    };
    const Case cases[] = {
        {"answering off", [](EngineTestModel& m) { return m.setAnswering(false); },
         [](const EngineTestModel& m) { return !m.answering(); }, "calls.answering", "0"},
        {"recording on", [](EngineTestModel& m) { return m.setRecordCalls(true); },
         [](const EngineTestModel& m) { return m.recordCalls(); }, "calls.record", "1"},
        {"advanced on", [](EngineTestModel& m) { return m.setAdvanced(true); },
         [](const EngineTestModel& m) { return m.advanced(); }, "ui.advanced", "1"},
        {"dark theme", [](EngineTestModel& m) { return m.toggleTheme(); },
         [](const EngineTestModel& m) { return m.darkTheme(); }, "ui.theme", "dark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The getter must not show the new state beforehand, or the change would prove nothing.
        // This fixes the starting values of an empty folder as well: answering on, recording and
        // advanced off, and a theme that is not dark.
        EXPECT_FALSE(c.shows(*model));
        // A new spy for each case, so the single notice counted below belongs to this change
        // alone.
        QSignalSpy heard(model.get(), &platform::Notifier::changed);
        runTask(c.change(*model));
        EXPECT_TRUE(c.shows(*model));
        EXPECT_EQ(heard.size(), 1);
        EXPECT_EQ(setting(c.key), QString::fromLatin1(c.stored));
    }
}

TEST_F(EngineModelTest, CountsAreClampedToTheirBoundsBeforeTheyAreStored) {
    // lines is the value expected after clamping. The second loop uses the same field for the
    // number of calls.
    struct Case {
        int asked;
        int lines;
    };
    // Lines are kept between 1 and 10: 99 becomes 10, while 0 and -3 both become 1. The getter and
    // the stored setting have to agree on the clamped value.
    for (const Case c : {Case{4, 4}, Case{99, 10}, Case{0, 1}, Case{-3, 1}}) {
        runTask(model->setLines(c.asked));
        EXPECT_EQ(model->lines(), c.lines) << c.asked;
        EXPECT_EQ(setting("calls.lines"), QString::number(c.lines)) << c.asked;
    }
    EXPECT_LE(model->lines(), model->maxLines());
    // The same rule with a range of 1 to 200: 500 is stored as 200, 0 as 1, and 7 as it is.
    for (const Case c : {Case{7, 7}, Case{500, 200}, Case{0, 1}}) {
        runTask(model->setMaxCalls(c.asked));
        EXPECT_EQ(setting("calls.max"), QString::number(c.lines)) << c.asked;
    }
}

TEST_F(EngineModelTest, SettingsSurviveANewModelOverTheSameFolder) {
    runTask(model->setAnswering(false));
    runTask(model->setLines(5));
    runTask(model->setRecordCalls(true));
    runTask(model->setTtsVoice(QStringLiteral("en_US-amy-medium")));
    EXPECT_EQ(model->ttsVoice(), QStringLiteral("en_US-amy-medium"));
    // From here on the model and its engine are new, so the values checked below can only have
    // come from the folder.
    reopen();
    EXPECT_FALSE(model->answering());
    EXPECT_EQ(model->lines(), 5);
    EXPECT_TRUE(model->recordCalls());
    EXPECT_EQ(model->ttsVoice(), QStringLiteral("en_US-amy-medium"));
}

TEST_F(EngineModelTest, TurningAdvancedOffMovesASubPageToItsHub) {
    struct Case {
        PageId shown;
        PageId after;
    };
    // The first four pages move to a hub: skills and automations to the assistant, the voice
    // server to the lines, the logs to the settings. The last two show that other pages stay where
    // they are.
    const Case cases[] = {{PageId::skills, PageId::assistant},  {PageId::automations, PageId::assistant},
                          {PageId::voiceServer, PageId::lines}, {PageId::logs, PageId::settings},
                          {PageId::calls, PageId::calls},       {PageId::assistant, PageId::assistant}};
    for (const Case& c : cases) {
        // The round before ended with advanced off. It is switched on again so that switching it
        // off below is a real change.
        runTask(model->setAdvanced(true));
        model->showPage(c.shown);
        ASSERT_EQ(model->page(), c.shown);
        runTask(model->setAdvanced(false));
        EXPECT_EQ(model->page(), c.after) << harlune::ui::pageName(c.shown).toStdString();
        EXPECT_FALSE(model->advanced());
    }
}

TEST_F(EngineModelTest, PagesAndTheCallsFilterAreTheEnginesAndNotifyOnce) {
    QSignalSpy heard(model.get(), &platform::Notifier::changed);
    model->showPage(PageId::voiceServer);
    EXPECT_EQ(model->page(), PageId::voiceServer);
    // The engine keeps the page as text and the model as an enum value; both have to name the same
    // page.
    EXPECT_EQ(model->engine().page(), QStringLiteral("voiceServer"));
    EXPECT_EQ(heard.size(), 1);
    model->openAssistant();
    EXPECT_EQ(model->page(), PageId::assistant);
    model->setCallsFilter(QStringLiteral("test"));
    EXPECT_EQ(model->callsFilter(), QStringLiteral("test"));
    // showPage, openAssistant and setCallsFilter give one notice each, which makes three.
    EXPECT_EQ(heard.size(), 3);
}

TEST_F(EngineModelTest, SigningInSeedsKeepsTheUserAndGoesHome) {
    // The list has to be empty at first, or the agent found after signing in could not be put down
    // to the seeding.
    ASSERT_TRUE(runTask(model->voiceTestAgents()).isEmpty());
    model->showPage(PageId::calls);
    // Filled in by hand and not created through the auth service: signedIn is given the finished
    // user and keeps it as it is.
    harlune::User owner;
    owner.id = 1;
    owner.name = QStringLiteral("Sam Taylor");
    owner.username = QStringLiteral("sam");
    owner.role = harlune::Role::owner;
    runTask(model->signedIn(owner));
    ASSERT_TRUE(model->user().has_value());
    EXPECT_EQ(*model->user(), owner);
    EXPECT_EQ(model->ownerName(), QStringLiteral("Sam Taylor"));
    // The calls page was shown before signing in, so arriving at home is a real move and not the
    // page the model started on.
    EXPECT_EQ(model->page(), PageId::home);
    EXPECT_EQ(model->gate(), harlune::Gate::app);
    // The seeded main assistant answers test calls; a second sign-in seeds nothing more.
    const QList<harlune::ui::VoiceTestAgent> agents = runTask(model->voiceTestAgents());
    ASSERT_EQ(agents.size(), 1);
    EXPECT_EQ(agents[0].label, QStringLiteral("Duz (main assistant)"));
    runTask(model->signedIn(owner));
    EXPECT_EQ(runTask(model->voiceTestAgents()), agents);

    runTask(model->signOut());
    EXPECT_FALSE(model->user().has_value());
    EXPECT_EQ(model->ownerName(), QString());
}

TEST_F(EngineModelTest, AnAddedAnsweringRoleIsOfferedForVoiceTests) {
    harlune::RoleTemplate role;
    role.name = QStringLiteral("Ava");
    role.role = QStringLiteral("Receptionist \u00b7 Trattoria Prova");
    role.instructions = QStringLiteral("Take table bookings.");
    const qint64 id = runTask(model->addRole(role));
    ASSERT_GT(id, 0);
    const QList<harlune::ui::VoiceTestAgent> agents = runTask(model->voiceTestAgents());
    // The label joins the name with the part of the role after the middle dot: Ava and Trattoria
    // Prova, with Receptionist left out.
    EXPECT_TRUE(
        agents.contains(harlune::ui::VoiceTestAgent{id, QStringLiteral("Ava \u00b7 Trattoria Prova")}))
        << agents.size();
}

TEST_F(EngineModelTest, LiveCallNoticesReachTheEnginesLiveCalls) {
    const QString room = QStringLiteral("pstn-in-0-_+447700900123_t1");
    // Giving a state to a room the engine has not seen is enough to make it a live call. The
    // caller's number is then read out of the room's name, from the plus sign up to the next
    // underscore.
    model->engine().liveCalls().setCallState(room, QStringLiteral("speaking"), QStringLiteral("listening"));
    ASSERT_EQ(model->liveCalls().count(room), 1u);
    EXPECT_EQ(model->liveCalls().at(room).number, QStringLiteral("+447700900123"));
    EXPECT_EQ(model->activeCalls(), 1);

    model->liveTakeover(room, QStringLiteral("Sam"));
    EXPECT_EQ(model->takenOver(), (std::map<QString, QString>{{room, QStringLiteral("Sam")}}));
    model->liveOnCall(room, false, true);
    EXPECT_TRUE(model->ownerSpeaking().contains(room));
    model->liveCallerAs(room, QStringLiteral("Sam"));
    EXPECT_EQ(model->callerAs().count(room), 1u);
    // Passing no name takes the room out of callerAs altogether; no empty entry stays behind.
    model->liveCallerAs(room, std::nullopt);
    EXPECT_EQ(model->callerAs().count(room), 0u);
    // Handing back has to undo both effects set above, the takeover and the mark that the owner is
    // speaking.
    model->liveHandedBack(room);
    EXPECT_TRUE(model->takenOver().empty());
    EXPECT_FALSE(model->ownerSpeaking().contains(room));
    // The notes of the owner's actions are in the call's transcript.
    ASSERT_EQ(model->liveText().count(room), 1u);
    EXPECT_GE(model->liveText().at(room).size(), 3);

    // Live calls tell their changes a moment later, gathered: the model passes them on.
    QSignalSpy heard(model.get(), &platform::Notifier::changed);
    // The notice comes after this call has returned, so the test waits for the signal; a count
    // read at once could still be zero.
    model->engine().liveCalls().setCallState(room, QStringLiteral("listening"));
    EXPECT_TRUE(platform::testing::waitForSignals(heard, 1));
}

TEST_F(EngineModelTest, AChatWithoutAnAiReportsItsFailureThenEndsAndNeverThrows) {
    // The three callbacks write to one list, so their order is checked along with the calls. With
    // no AI there has to be one failure that gives a reason, then done, and no piece of an answer.
    QStringList events;
    harlune::ui::ChatStream stream;
    stream.piece = [&events](QString piece) { events.append(QStringLiteral("piece:") + piece); };
    stream.failed = [&events](QString why) { events.append(QStringLiteral("failed:") + why); };
    stream.done = [&events] { events.append(QStringLiteral("done")); };
    ASSERT_NO_THROW(
        runTask(model->chat({harlune::ChatMessage(QStringLiteral("user"), QStringLiteral("Hello"))},
                            std::move(stream)),
                std::chrono::seconds(20)));
    ASSERT_EQ(events.size(), 2) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(events[0].startsWith(QStringLiteral("failed:"))) << events[0].toStdString();
    EXPECT_GT(events[0].size(), QStringLiteral("failed:").size());
    EXPECT_EQ(events[1], QStringLiteral("done"));
}

TEST_F(EngineModelTest, RememberedChatsBecomeMemoryFilesAndOnlyWholeNumberIdsAreTaken) {
    const QList<harlune::ChatMessage> messages = {
        harlune::ChatMessage(QStringLiteral("user"), QStringLiteral("When do we open?")),
        harlune::ChatMessage(QStringLiteral("assistant"), QStringLiteral("At nine."))};
    runTask(model->rememberChat(QStringLiteral("7"), QStringLiteral("Opening hours"), messages));
    // The id becomes part of the file name: 7 gives chat-7.md in the memory folder.
    QFile file(QDir(model->engine().knowledgeFeeds().memoryDir()).filePath(QStringLiteral("chat-7.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("Opening hours"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("At nine."))) << written.toStdString();

    // Since the id goes into a file name, text such as ../7 would bring a path separator into it.
    // Words, an empty id and a negative number are refused in the same way.
    for (const char* id : {"../7", "seven", "", "-1"})
        EXPECT_THROW(runTask(model->rememberChat(QString::fromLatin1(id), QStringLiteral("x"), messages)),
                     platform::UserError)
            << id;
}

TEST_F(EngineModelTest, RecordingsOpenOnlyWhenTheFileIsThere) {
    EXPECT_THROW(runTask(model->playRecording(folder.filePath(QStringLiteral("missing.wav")))),
                 platform::UserError);
    EXPECT_THROW(runTask(model->playRecording(QString())), platform::UserError);
    const QString path = folder.filePath(QStringLiteral("call.wav"));
    {
        // The inner block ends the life of file, which closes it, so the bytes are on disk before
        // the model looks for them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    EXPECT_FALSE(model->hasRecording(folder.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(model->hasRecording(QString()));
    // The folder does exist, so this shows that a recording has to be a file and not just a path
    // that is there.
    EXPECT_FALSE(model->hasRecording(folder.path()));
    EXPECT_TRUE(model->hasRecording(path));
    runTask(model->playRecording(path));
    // The test model notes what it was asked to open. This path stands alone in the list, so the
    // two refused calls above opened nothing.
    EXPECT_EQ(model->openedLinks(), QStringList{path});
}

TEST_F(EngineModelTest, LocalAnswersWhereTheEngineHasNoMember) {
    EXPECT_EQ(runTask(model->takeScreenshot()), std::nullopt);
    EXPECT_NO_THROW(runTask(model->openDataFolder()));
    EXPECT_EQ(model->tempFile(QStringLiteral("voice-note.wav")),
              QDir(QDir::tempPath()).filePath(QStringLiteral("voice-note.wav")));
    EXPECT_FALSE(model->isHosted());
    EXPECT_EQ(model->callsCap(), std::nullopt);
    EXPECT_EQ(model->maxLines(), 10);
    EXPECT_GE(model->defaultMaxCalls(), 1);
    model->toast(QStringLiteral("Saved."));
    EXPECT_EQ(model->toasts(), QStringList{QStringLiteral("Saved.")});
    // A toast goes both to the model's own list and to the callback that open() put into the
    // options.
    EXPECT_EQ(heardToasts, QStringList{QStringLiteral("Saved.")});
}

TEST_F(EngineModelTest, LineOperationsAnswerTheEnginesSentencesForALineThatIsNotThere) {
    const qint64 missing = 999;
    // A missing line is answered with a sentence and not an exception, and which sentence depends
    // on the operation. Removing a line that is not there counts as done.
    EXPECT_EQ(runTask(model->setInbound(missing, true)), QStringLiteral("Not available here."));
    EXPECT_EQ(runTask(model->connectLine(missing)), QStringLiteral("Not available here."));
    EXPECT_EQ(runTask(model->setLineAnswer(missing, harlune::AnswerMode::off, std::nullopt)),
              QStringLiteral("That line is gone."));
    EXPECT_NO_THROW(runTask(model->removeLine(missing)));
    const harlune::ui::SipLineTest test = runTask(model->testSipLine(Json::object(), std::nullopt));
    EXPECT_FALSE(test.ok);
    EXPECT_FALSE(test.result.isEmpty());
    EXPECT_TRUE(model->sipStatus().empty());
}

TEST_F(EngineModelTest, TheAppsAndTheBuildJobReachTheModelsListeners) {
    QSignalSpy heard(model.get(), &platform::Notifier::changed);
    // A new build job is the apps manager's change alone: the pages only see it through the model.
    model->apps().newJob();
    // At least one notice, not exactly one: what matters is that the change reaches the listeners,
    // however many steps it takes.
    EXPECT_GE(heard.count(), 1);
    ASSERT_TRUE(model->apps().job());
    // Taken after the job was made, so that any growth below comes from the cancelling.
    const qsizetype afterNew = heard.count();
    model->apps().cancelJob();
    EXPECT_GT(heard.count(), afterNew);
    EXPECT_FALSE(model->apps().job());
}

TEST_F(EngineModelTest, ServicesAreMadeOnceOverTheEnginesOwnObjects) {
    harlune::ui::DataApi& data = model->db();
    // Compares addresses: the second call has to give back the same object and not a new one. The
    // checks on the other services further down work the same way.
    EXPECT_EQ(&model->db(), &data);
    // Written through the data service and read through the engine's database, which shows that
    // both use one store.
    runTask(data.setSetting(QStringLiteral("calls.max"), QStringLiteral("9")));
    EXPECT_EQ(setting("calls.max"), QStringLiteral("9"));
    EXPECT_EQ(data.path(), QDir(model->dataDir()).filePath(QStringLiteral("harlune.db")));
    EXPECT_EQ(&model->callRooms(), &model->engine().rooms());
    EXPECT_EQ(&model->auth(), &model->auth());
    EXPECT_EQ(&model->mcp(), &model->mcp());
    EXPECT_EQ(&model->knowledge(), &model->knowledge());
    EXPECT_EQ(&model->apps(), &model->apps());

    // The call monitor follows calls over this model: its refusals are the model's toasts.
    harlune::ui::CallMonitor& monitor = model->callMonitor();
    EXPECT_EQ(&model->callMonitor(), &monitor);
    const std::optional<QString> noAudio = model->callRooms().unavailableReason();
    ASSERT_TRUE(noAudio.has_value()) << "a quiet engine runs no media server";
    // Without audio there is nothing to listen to. The monitor does not throw; it shows the room
    // service's own reason as a toast on the model.
    runTask(monitor.listen(QStringLiteral("pstn-in-0-_+447700900123_t1")));
    EXPECT_EQ(model->toasts(), QStringList{*noAudio});
}

TEST_F(EngineModelTest, VoiceTestsNeedAPersonaAndStopWithNothingRunning) {
    EXPECT_TRUE(model->voiceTestPorts().isEmpty());
    // Null, empty text, an empty object and an object with nothing but an id: none of them is
    // enough to start a test.
    for (const Json& persona : {Json(), Json(""), Json::object(), Json{{"id", 7}}})
        EXPECT_THROW(runTask(model->startVoiceTest(persona, std::nullopt)), platform::UserError)
            << persona.dump();
    // Nothing was started, so this has to pass without throwing and leave the list of ports empty.
    model->stopVoiceTests();
    EXPECT_TRUE(model->voiceTestPorts().isEmpty());
    const QList<Json> personas = runTask(model->voicePersonas());
    ASSERT_FALSE(personas.isEmpty());
    EXPECT_TRUE(personas.first().value("id", Json()).is_string()) << personas.first().dump();
}

TEST(EngineModelLifeTest, BeforeOpeningTheGateIsLoadingAndEngineMembersRefuse) {
    // Keeps the function itself, since two std::function objects cannot be compared. The last line
    // of the test calls both and compares the folders they give.
    const std::function<QString()> previous = harlune::Db::supportDir;
    {
        // Lives in its own block, so its destructor has run by the time the data folder is
        // checked.
        EngineTestModel model;
        EXPECT_EQ(model.gate(), harlune::Gate::loading);
        EXPECT_FALSE(model.isOpen());
        // The cast drops the result, as only the exception matters here.
        EXPECT_THROW((void)model.answering(), std::logic_error);
        EXPECT_THROW(model.showPage(PageId::calls), std::logic_error);
    }
    // A model that never opened leaves the process's data folder alone.
    EXPECT_EQ(harlune::Db::supportDir(), previous());
}

TEST(EngineModelLifeTest, ClosingGivesTheProcessItsDataFolderBack) {
    const QString before = harlune::Db::supportDir();
    EngineTestModel model;
    runTask(model.open(), kEngineStart);
    EXPECT_EQ(harlune::Db::supportDir(), model.dataDir());
    EXPECT_TRUE(QFileInfo(QDir(model.dataDir()).filePath(QStringLiteral("harlune.db"))).isFile());
    runTask(model.close(), kEngineStart);
    // The model still exists at this point, so it is closing that gives the folder back and not
    // the destructor. Its engine members refuse again afterwards, just as before opening.
    EXPECT_EQ(harlune::Db::supportDir(), before);
    EXPECT_THROW((void)model.lines(), std::logic_error);
}

} // namespace
