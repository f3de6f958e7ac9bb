#include "harlune_engine/engine/outbound_calls.h"

#include "harlune_core/testing/twilio_fake.h"
#include "harlune_engine/engine/tests/phone_lines_fixture.h"
#include "platform/async/wakeup.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/program_peer.h"

#include <QStandardPaths>
#include <QUdpSocket>

namespace harlune::testing {
namespace {

using platform::testing::ProgramPeer;

// These sentences are compared in full with the task's result and, behind "Call to Sam failed: ",
// with the log, so rewording one in the engine means changing it here too.
const QString kNoLine = QStringLiteral("Add a phone line first (Phone line): a Twilio number, your own "
                                       "number through your provider, or a landline.");
const QString kNotHere = QStringLiteral("Calls are placed from the main computer.");
const QString kTestCalls =
    QStringLiteral("Not called: test calls are running, and they never place real calls.");
// The apostrophe and quotation marks are typographic, and plain ones would not match.
const QString kNotInstalled =
    QStringLiteral("Phone calling isn’t installed yet: Settings → Voice → “Install phone calling”.");
const QString kNotStarted = QStringLiteral("The phone service didn’t start. See Settings → Voice.");

// Placing call tasks against the media server stand-in; the voice stack's start and the own numbers'
// registration are the test's to decide.
class OutboundCallsTest : public PhoneLinesMediaServer {
protected:
    void SetUp() override {
        // Has to come first: the database and the lines handed to OutboundCalls below are already
        // in use by the base fixture.
        PhoneLinesMediaServer::SetUp();
        voice.setHome(tempPath("home"));
        OutboundCallsDeps deps;
        // No voice engine is how a companion device looks to OutboundCalls, which then answers
        // that calls are placed from the main computer.
        deps.voiceEngine = [this]() -> VoiceEngine* { return hasVoice ? &voice : nullptr; };
        deps.phone = [this] { return &phone; };
        deps.testCallsRunning = [this] { return testCalls; };
        // The start is counted before the wait, so a second placement shows up even while the
        // first is held. `voiceComesUp` is read after the wait; left false, the start returns with
        // the service still down.
        deps.startVoice = [this]() -> QCoro::Task<void> {
            ++voiceStarts;
            if (holdVoice)
                co_await voiceGate.wait();
            if (voiceComesUp)
                voice.runForCalls();
        };
        deps.syncOwnNumbers = [this]() -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> problem = syncProblem;
            co_return problem;
        };
        deps.log = [this](QString what) -> QCoro::Task<void> {
            logged.append(what);
            co_return;
        };
        deps.notify = [this] { ++notified; };
        calls = std::make_unique<OutboundCalls>(*db, *lines, std::move(deps));
    }

    // With the default null line the task leaves the choice of line to the placement. The number
    // is in national form, as a user might type it.
    qint64 addTask(const QVariant& lineId = QVariant(),
                   const QString& number = QStringLiteral("020 7946 1111")) {
        return db->insert(QStringLiteral("call_tasks"),
                          DbRow{{QStringLiteral("to_name"), QStringLiteral("Sam")},
                                {QStringLiteral("number"), number},
                                {QStringLiteral("goal"), QStringLiteral("Confirm")},
                                {QStringLiteral("line_id"), lineId},
                                {QStringLiteral("status"), QStringLiteral("draft")},
                                {QStringLiteral("created_at"), 1}});
    }
    // QList::value gives an empty row when the task doesn't exist, so a wrong id fails an
    // expectation instead of crashing.
    DbRow task(qint64 id) {
        return db->query(QStringLiteral("call_tasks"), DbQuery{QStringLiteral("id = ?"), {id}}).value(0);
    }
    void place(qint64 id) { run(calls->placeCall(id)); }
    // Stops the SIP part alone; the other parts keep the state they had.
    void stopPhoneService() { voice.setState(EnginePart::sip, PartState::stopped); }

    // An FXO device (sipp) on a free UDP port that takes one call with the scenario, "@STATUS@" in it
    // replaced by `status`; returns the line that reaches it.
    qint64 addDevice(ProgramPeer& device, const QString& scenario, const QByteArray& status = {}) {
        // The scenario is filled in on a temporary copy, so the file in the source tree stays as
        // it is for other tests.
        QFile source(platform::testing::sourcePath(QStringLiteral(PHONE_FIXTURES)) + u'/' + scenario);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        const QString copyPath = tempPath(scenario);
        QFile copy(copyPath);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write(source.readAll().replace("@STATUS@", status));
        copy.close();
        QUdpSocket probe;
        // Port 0 lets the system pick a free port. The probe has to be closed before sipp starts,
        // or sipp could not bind the same port.
        probe.bind(QHostAddress::LocalHost, 0);
        const quint16 port = probe.localPort();
        probe.close();
        const QString sipp = QStandardPaths::findExecutable(QStringLiteral("sipp"));
        EXPECT_FALSE(sipp.isEmpty()) << "sipp is not installed; run scripts/deps.sh";
        // "-m 1" makes sipp finish after one call, so a test that dials twice needs a second
        // device.
        device.start(
            sipp, {"-sf", copyPath, "-i", "127.0.0.1", "-p", QString::number(port), "-m", "1", "-nostdin"});
        return addLine("fxo", "Front",
                       Json{{"number", "+442079460000"},
                            {"host", platform::toStdString(QStringLiteral("127.0.0.1:%1").arg(port))}});
    }

    std::unique_ptr<OutboundCalls> calls;
    // The defaults describe a placement that is not held up and a voice stack that fails to come
    // up; a test changes just what it is about.
    bool testCalls = false;
    bool holdVoice = false;
    bool voiceComesUp = false;
    int voiceStarts = 0;
    std::optional<QString> syncProblem;
    platform::Wakeup voiceGate;
};

TEST_F(OutboundCallsTest, EachReasonNotToCallIsStoredInTheTaskAndLogged) {
    // Each row leaves one obstacle in the way. "Not installed" and "not started" differ only in
    // whether the program file exists.
    const struct {
        const char* name;
        const char* provider;
        bool hasVoice;
        bool testCalls;
        bool serviceRuns;
        bool programBuilt;
        std::optional<QString> syncProblem;
        QString expected;
    } cases[] = {
        {"no line", nullptr, true, false, true, false, {}, kNoLine},
        {"companion device", "fxo", false, false, true, false, {}, kNotHere},
        {"test calls", "twilio", true, true, true, false, {}, kTestCalls},
        {"phone calling not installed", "fxo", true, false, false, false, {}, kNotInstalled},
        {"phone service not started", "fxo", true, false, false, true, {}, kNotStarted},
        {"own number refused", "sip", true, false, true, false, QStringLiteral("Office: Wrong password."),
         QStringLiteral("Office: Wrong password.")},
    };
    const QString program = voiceDir.filePath(QStringLiteral("bin/livekit-sip"));
    for (const auto& c : cases) {
        // The last case's line has to go, or a case could be placed from it.
        db->execute(QStringLiteral("DELETE FROM lines"));
        if (c.provider)
            addLine(c.provider, "Office", Json{{"number", "+442079460000"}});
        hasVoice = c.hasVoice;
        testCalls = c.testCalls;
        // Everything is brought up first so that each case starts alike whatever the one before it
        // stopped.
        voice.runForCalls();
        if (!c.serviceRuns)
            stopPhoneService();
        // An earlier case may have left the file behind, so it is removed before deciding whether
        // this case has it.
        QFile::remove(program);
        if (c.programBuilt) {
            QDir().mkpath(QFileInfo(program).absolutePath());
            // An empty file is enough, as the case never gets as far as running it.
            QFile built(program);
            ASSERT_TRUE(built.open(QIODevice::WriteOnly));
        }
        syncProblem = c.syncProblem;
        const qint64 id = addTask();
        place(id);
        EXPECT_EQ(task(id).text("status"), "failed") << c.name;
        EXPECT_EQ(task(id).text("result"), c.expected) << c.name;
        // On an empty log the index is -1, and value() returns an empty string, so the comparison
        // fails cleanly.
        EXPECT_EQ(logged.value(logged.size() - 1), QStringLiteral("Call to Sam failed: ") + c.expected)
            << c.name;
        EXPECT_TRUE(phone.trunkIds().isEmpty()) << c.name << ": nothing was dialled";
    }
}

TEST_F(OutboundCallsTest, AnUnknownTaskChangesAndLogsNothing) {
    // A usable line is there, so its absence can't be why nothing happens.
    addLine("fxo", "Front", Json{{"number", "+442079460000"}});
    place(404);
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(db->count(QStringLiteral("call_tasks")), 0);
}

TEST_F(OutboundCallsTest, TheAnsweredCallIsInTheTasksRoomFromTheFirstLineWhenItsOwnIsGone) {
    ProgramPeer device;
    const qint64 line = addDevice(device, QStringLiteral("fxo_answers.xml"));
    // A second line makes the choice visible: the task must get the first one, which is the line
    // the device answers on.
    addLine("sip", "Later", Json{{"number", "+442079460099"}});
    const qint64 id = addTask(QVariant(qint64(999)));
    // Gives the task an earlier failure, so the checks below show that placing it again clears the
    // old result.
    db->update(QStringLiteral("call_tasks"), id,
               DbRow{{QStringLiteral("status"), QStringLiteral("failed")},
                     {QStringLiteral("result"), QStringLiteral("Busy.")}});

    place(id);
    const DbRow placed = task(id);
    EXPECT_EQ(placed.text("status"), "calling")
        << placed.text("result").toStdString() << device.output().constData();
    // The line used replaces the stale 999 in the task.
    EXPECT_EQ(placed.integer("line_id"), line);
    EXPECT_TRUE(placed.value("result").isNull());
    EXPECT_TRUE(run(phone.inRoom(OutboundCalls::roomFor(id), QStringLiteral("callee"))));
    EXPECT_EQ(OutboundCalls::roomFor(id), QStringLiteral("pstn-out-%1").arg(id));
    EXPECT_EQ(logged.value(logged.size() - 1), "Calling Sam from +442079460000");
    EXPECT_GE(notified, 1);
}

TEST_F(OutboundCallsTest, ABusyCalleeFailsTheTaskWithThePhoneServicesSentence) {
    ProgramPeer device;
    // 486 is SIP's status for a busy callee; the task gets a readable sentence instead of the
    // code.
    const qint64 line = addDevice(device, QStringLiteral("fxo_refuses.xml"), "486 Busy Here");
    const qint64 id = addTask(QVariant(line));
    place(id);
    EXPECT_EQ(task(id).text("status"), "failed");
    EXPECT_EQ(task(id).text("result"), "The line was busy.");
    EXPECT_EQ(logged.value(logged.size() - 1), "Call to Sam failed: The line was busy.");
}

TEST_F(OutboundCallsTest, APlacementStillRunningIsNotStartedAgain) {
    addLine("fxo", "Front", Json{{"number", "+442079460000"}});
    const qint64 id = addTask();
    // With the service down the placement has to start the voice stack, which is where the gate
    // can hold it.
    stopPhoneService();
    holdVoice = true;
    // The task runs at once up to the gate, so the checks that follow see it in progress. It is
    // kept in `first` to be finished after the gate opens.
    QCoro::Task<void> first = calls->placeCall(id);
    ASSERT_TRUE(calls->placing(id));
    EXPECT_EQ(task(id).text("status"), "calling");

    // Returns although the gate is still closed, which it could do only by not entering the steps.
    place(id);
    EXPECT_EQ(voiceStarts, 1) << "the second placement went through the steps again";
    EXPECT_EQ(task(id).text("status"), "calling");
    EXPECT_TRUE(calls->placing(id));

    voiceGate.wake();
    run(std::move(first));
    EXPECT_FALSE(calls->placing(id));
    // The start has ended without bringing the service up, and no program file exists, so the
    // placement fails with this reason.
    EXPECT_EQ(task(id).text("result"), kNotInstalled);

    // Once it has ended, the task can be placed again, and this time the voice stack comes up.
    holdVoice = false;
    voiceComesUp = true;
    place(id);
    EXPECT_EQ(voiceStarts, 2);
    // Only the old reason is ruled out; no device answers behind this line, so how the dial itself
    // ends is left open.
    EXPECT_NE(task(id).text("result"), kNotInstalled);
}

class OutboundTwilioCallsTest : public OutboundCallsTest {
protected:
    void SetUp() override {
        OutboundCallsTest::SetUp();
        TwilioHosts hosts;
        hosts.api = fake.url();
        hosts.trunking = fake.url();
        phone.setTwilioHosts(hosts);
        // Keeps the test short, since nobody answers the dial.
        phone.setAnswerTimeout(std::chrono::seconds(3));
    }

    // The account id and token are repeated in the line's configuration below, so change them
    // together.
    TwilioFake fake{QStringLiteral("AC0123456789abcdef0123456789abcdef"),
                    QStringLiteral("AC0123456789abcdef0123456789abcdef"), QStringLiteral("tok-5ecret-value")};
};

TEST_F(OutboundTwilioCallsTest, TheNewTrunkIsStoredSealedBeforeTheCall) {
    const qint64 line = addLine("twilio", "Shop",
                                Json{{"sid", "AC0123456789abcdef0123456789abcdef"},
                                     {"token", "tok-5ecret-value"},
                                     {"number", "+441234567890"}});
    const qint64 id = addTask(QVariant(line));
    place(id);

    const Json stored = config(line);
    EXPECT_FALSE(platform::stringOf(stored.value("sipDomain", Json(""))).isEmpty()) << stored.dump();
    EXPECT_FALSE(platform::stringOf(stored.value("trunkSid", Json(""))).isEmpty()) << stored.dump();
    const QString password = platform::stringOf(stored.value("sipPass", Json("")));
    // Must stop the test here: an empty string is contained in every text, so the next check would
    // fail for a misleading reason.
    ASSERT_FALSE(password.isEmpty());
    // config() gives the password readable, while the row's own text is what is stored, so the two
    // are compared.
    EXPECT_FALSE(row(line).text("config").contains(password)) << "the trunk's password is sealed at rest";
    EXPECT_EQ(fake.callsTo("POST", QStringLiteral("/Trunks")).size(), 1u);
    // Twilio's address does not answer here: the dial fails, and so does the task, with the reason.
    EXPECT_EQ(task(id).text("status"), "failed");
    EXPECT_FALSE(task(id).text("result").isEmpty());
    EXPECT_TRUE(logged.value(logged.size() - 1).startsWith("Call to Sam failed: "));

    // A second placement finds the trunk stored and makes no new one.
    place(id);
    // The count covers both placements, so it stays at one only if the second reused the stored
    // trunk.
    EXPECT_EQ(fake.callsTo("POST", QStringLiteral("/Trunks")).size(), 1u);
}

} // namespace
} // namespace harlune::testing
