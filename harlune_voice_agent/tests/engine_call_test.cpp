// Whole calls with real speech through the real engine: the agent program hears an espeak-ng caller in
// the room stand-in, the hearing stand-in writes the words down, the engine's own voice API runs the turn
// on a scripted model and the app's tools, and the agent speaks the reply into the room.

#include "harlune_apps/testing/bench_fixture.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/caller_app_bindings.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/engine/role_template.h"
#include "harlune_voice_agent/tests/agent_rig.h"
#include "platform/process/end_with_application.h"

#include <gtest/gtest.h>

namespace harlune::testing {
namespace {

using voice::testing::AgentRig;
using voice::testing::Span;
using voice::testing::spokenBy;

// Passes the agent's call requests on to the engine and keeps their paths, so a test sees what the engine
// was told and in which order.
class RecordingProxy {
public:
    explicit RecordingProxy(QString target)
        : _target(std::move(target)) {
        // One handler takes every path. It captures `this`, so the proxy has to stay at one
        // address while it serves; the fixture holds it by pointer.
        peer.otherwise([this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            // Noted on arrival, before the engine has been asked. The list is thus in the order
            // the agent sent its requests, and a path in it does not yet mean the engine has
            // answered.
            paths.append(request.path());
            // Grows in step with `paths`: the body of a request is found at the index of its path.
            bodies.append(request.body());
            platform::http::ClientRequest forward;
            forward.method = request.method();
            forward.url = QUrl(_target + QString::fromUtf8(request.target()));
            forward.body = request.body();
            // Only these two headers go on to the engine, the first carrying the agent's token. On
            // the way back the status, the body and the content type are kept.
            for (const char* name : {"Authorization", "Content-Type"}) {
                const QByteArray value = request.header(name);
                if (!value.isEmpty())
                    forward.setHeader(name, value);
            }
            // Longer than the 30 and 40 seconds the tests wait, so an engine that hangs shows up
            // as a wait that ran out in the test.
            forward.timeout = std::chrono::seconds(150);
            auto sending = _client.send(forward);
            const platform::http::ClientResponse answer = co_await std::move(sending);
            platform::http::Response back(answer.status, answer.body, answer.header("Content-Type"));
            co_return back;
        });
    }
    QString url() const { return peer.url(); }

    QStringList paths;
    QList<QByteArray> bodies;
    platform::testing::HttpPeer peer;

private:
    QString _target;
    platform::http::HttpClient _client;
};

class EngineCallTest : public BenchTest {
protected:
    static inline const QString number = QStringLiteral("+447700900123");
    // Carries the caller's number, the same one answerFor() ties to the app.
    static inline const QString room = QStringLiteral("pstn-in-0-_+447700900123_e1");

    // The call runs in real time: the engine's timers (keep-alive, filler) must fire on their own.
    void adjust(BenchEngineOptions& options) override { options.clock = nullptr; }

    // An app, a receptionist answering the room for it, and the agent program talking to the engine.
    void answerFor(const std::string& business) {
        // The order matters: the app and the role must exist before the room and the number are
        // bound to them, and the proxy's address and the token must be known before the agent
        // starts with them.
        appId = makeApp("restaurant", business);
        ASSERT_GT(appId, 0);
        RoleTemplate receptionist;
        receptionist.name = QStringLiteral("Ava");
        receptionist.role = QStringLiteral("Receptionist \u00b7 ") + QString::fromStdString(business);
        receptionist.instructions = QStringLiteral("Take table bookings.");
        receptionist.answers = true;
        const qint64 agentId = platform::testing::runTask(engine().agents().addRole(receptionist));
        db().update(
            QStringLiteral("agents"), agentId,
            DbRow{{QStringLiteral("greeting"),
                   QStringLiteral("Hello, %1, how can I help?").arg(QString::fromStdString(business))}});
        // Two separate bindings: the room decides which role picks up, and the caller's number
        // decides which app the call is about.
        engine().agentChooser().setRoomAgent(room, agentId);
        engine().agentChooser().bindings().setCallerApp(number, appId);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(bench->hostPort());
        proxy = std::make_unique<RecordingProxy>(base);
        // start() copies the key into the agent's environment, so the engine's real token has to
        // be in place first.
        rig.engineKey = engine().hostServer()->engineToken();
        ASSERT_TRUE(rig.rooms.ready && rig.hearingReady);
        // The replies go through the proxy too: it hands each stream on whole, which only delays it.
        rig.start(proxy->url(), proxy->url() + QStringLiteral("/v1"));
        ASSERT_TRUE(rig.registered) << rig.output.toStdString();
    }

    bool engineHeard(const char* path, int times = 1) const {
        return proxy->paths.count(QLatin1String(path)) >= times;
    }
    // Waits for the reply that follows `said` to be spoken through: its sound began and then stopped.
    bool replied(const Span& said) {
        // Polls the agent's runs of sound and looks only at the last one. `still` counts the polls
        // in a row at which its end had not moved.
        qint64 lastEnd = 0;
        int still = 0;
        return rig.waitFor(
            [&] {
                const std::vector<Span> spans = rig.agentSpans(room);
                // A last run that began before the caller finished is the greeting or an earlier
                // reply, so the wait goes on.
                if (spans.empty() || spans.back().startMs < said.endMs)
                    return false;
                // Ends read as 5200, 5900, 5900, 5900, 5900, 5900 give 0, 0, 1, 2, 3, 4, and the
                // reply counts as finished at the last. Sound that is still growing, or a new run
                // after a pause, sets the count back to 0.
                still = spans.back().endMs == lastEnd ? still + 1 : 0;
                lastEnd = spans.back().endMs;
                return still >= 4;
            },
            std::chrono::seconds(40));
    }

    qint64 appId = 0;
    std::unique_ptr<RecordingProxy> proxy;
    // Declared after the proxy and so destroyed before it: the agent is stopped while the proxy
    // can still answer it.
    AgentRig rig;
};

TEST_F(EngineCallTest, AnEnglishCallerBooksATableAndHearsTheReply) {
    // Worked out from today, so the booking lies in the future whenever the test runs.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    const Json booking{{"name", "Sam"},
                       {"phone", number.toStdString()},
                       {"date", tomorrow.toStdString()},
                       {"time", "19:00"},
                       {"guests", 2}};
    // The caller's name, the number question, the booking's read-back, then the booking once the caller said
    // yes, and the confirmation after the tool's answer.
    model.reply([&booking](const Json& body) {
        // Requests that do not ask for a stream get a short stock answer and do not take part in
        // the script.
        if (!ModelPeer::streamed(body))
            return ModelAnswer::says({"OK."});
        // Has to come before the count of user messages. After the tool has run that count is
        // still 4, and the branch below would call the tool again.
        if (ModelPeer::lastMessageIsTool(body))
            return ModelAnswer::says({"You're booked for two ", "tomorrow at seven. ", "Anything else?"});
        // The place in the script is read from the request itself and not from a counter, so a
        // request sent twice gets the same answer.
        const int said = ModelPeer::countOf(body, "user");
        if (said >= 4) {
            // The name in front of the double underscore varies, so the tool is matched by its
            // ending. If none matches, the code falls through to the first question and no booking
            // is made.
            for (const QString& tool : ModelPeer::toolNames(body))
                if (tool.endsWith(QLatin1String("__add_reservations")))
                    return ModelAnswer::callsTool(tool, booking, 4);
        }
        if (said == 3)
            return ModelAnswer::says(
                {"So that's a table for two ", "tomorrow at seven for Sam. ", "Shall I book it?"});
        if (said == 2)
            return ModelAnswer::says(
                {"Thank you, Sam. ", "Is the number you're calling from the best one to reach you?"});
        return ModelAnswer::says({"A table for two tomorrow at seven. ", "Can I have your name?"});
    });
    answerFor("Trattoria Prova");
    ASSERT_TRUE(rig.addCaller(room));
    // The caller stays silent until the agent has sent its first text to the engine.
    ASSERT_TRUE(rig.waitFor([&] { return engineHeard("/api/call-text"); }))
        << rig.output.toStdString() << proxy->paths.join(u' ').toStdString();
    const Span asked = rig.say(room, spokenBy(QStringLiteral("I'd like to book a table for two at seven")));
    ASSERT_TRUE(replied(asked)) << rig.output.toStdString();

    const Span name = rig.say(room, spokenBy(QStringLiteral("Sam")));
    // Each reply is heard out before the next line is spoken, so that every saying adds one user
    // message and the script's count keeps pace.
    ASSERT_TRUE(replied(name)) << rig.output.toStdString();
    const Span yes = rig.say(room, spokenBy(QStringLiteral("yes please")));
    ASSERT_TRUE(replied(yes)) << rig.output.toStdString();
    // The recording holds all the agent has said so far, not just the last reply. Two plain words
    // are enough to show that real speech arrived, without relying on a perfect transcript.
    const QString reply = rig.recognised(rig.audioOf(room, rig.agentIn(room)));
    EXPECT_TRUE(reply.contains(u"table") && reply.contains(u"book")) << reply.toStdString();
    // The fourth user message, at which the script calls the booking tool.
    const Span bookIt = rig.say(room, spokenBy(QStringLiteral("yes please book it")));
    ASSERT_TRUE(replied(bookIt)) << rig.output.toStdString();
    ASSERT_TRUE(rig.rooms.leave(room, QStringLiteral("caller-1")));
    ASSERT_TRUE(rig.waitFor([&] { return engineHeard("/api/call-ended"); }));

    const QStringList& paths = proxy->paths;
    // First position of a path, or -1 if it never came. With call-slot found at 0 or later, the
    // chain of comparisons also proves that the other three are there.
    const auto at = [&](const char* path) { return paths.indexOf(QLatin1String(path)); };
    ASSERT_GE(at("/api/call-slot"), 0) << paths.join(u' ').toStdString();
    EXPECT_LT(at("/api/call-slot"), at("/api/call-state"));
    EXPECT_LT(at("/api/call-state"), at("/api/call-text"));
    EXPECT_LT(at("/api/call-text"), at("/api/call-ended"));
    // Nothing may reach the engine once the call has been reported as ended.
    EXPECT_EQ(paths.last(), QStringLiteral("/api/call-ended"));

    // Polled, as the row need not be there at the first look. On failure the lambda below prints
    // each request the model received.
    ASSERT_TRUE(rig.waitFor([&] {
        const Json rows = siteRows(appId, QStringLiteral("reservations"));
        return rows.is_array() && !rows.empty();
    })) <<
        [&] {
            std::string all;
            for (const auto& ask : model.seen())
                all += ask.body.toStdString() + "\n----\n";
            return all;
        }();
    const Json rows = siteRows(appId, QStringLiteral("reservations"));
    EXPECT_EQ(rows.back().value("name", std::string()), "Sam") << rows.dump();
    // One such line for each of the four things the caller said; the greeting adds none.
    EXPECT_EQ(rig.lines(QStringLiteral("TIMING")).size(), 4) << rig.output.toStdString();
}

class PersianCallTest : public EngineCallTest {
protected:
    // Changes only this setting; the call itself is set up by the same answerFor() as the English
    // one.
    void fill(Db& db) override { db.setSetting(QStringLiteral("voice.language"), QStringLiteral("fa")); }
};

TEST_F(PersianCallTest, APersianCallerIsAnsweredInPersianWithThePersianVoice) {
    const QString persian =
        QStringLiteral("\u0645\u06cc\u0632 \u0628\u0631\u0627\u06cc \u062f\u0648 \u0646\u0641\u0631 "
                       "\u0633\u0627\u0639\u062a \u0647\u0641\u062a \u0622\u0645\u0627\u062f\u0647 "
                       "\u0627\u0633\u062a.");
    model.reply([&persian](const Json& body) {
        if (!ModelPeer::streamed(body))
            return ModelAnswer::says({"OK."});
        return ModelAnswer::says({persian});
    });
    answerFor("Kabab Sara");
    ASSERT_TRUE(rig.addCaller(room));
    ASSERT_TRUE(rig.waitFor([&] { return engineHeard("/api/call-text"); }));
    const Span asked = rig.say(
        room, spokenBy(QStringLiteral("\u0633\u0644\u0627\u0645 \u06cc\u06a9 \u0645\u06cc\u0632 \u0645\u06cc "
                                      "\u062e\u0648\u0627\u0647\u0645"),
                       QStringLiteral("fa")));
    ASSERT_TRUE(replied(asked)) << rig.output.toStdString();
    // The first chat request. Its index also finds the matching body, from which the model name is
    // read.
    const qsizetype chat = proxy->paths.indexOf(QStringLiteral("/v1/chat/completions"));
    ASSERT_GE(chat, 0);
    const Json request = Json::parse(proxy->bodies[chat].toStdString(), nullptr, false);
    // The language and the room travel in the model name, here "caller:fa:" followed by the room.
    EXPECT_EQ(request.value("model", std::string()), "caller:fa:" + room.toStdString());
    const auto& asks = model.seen();
    EXPECT_TRUE(std::any_of(asks.begin(), asks.end(), [](const auto& ask) {
        return ask.body.contains("Persian");
    })) << "the engine asked the model for a Persian reply";
    const std::vector<Span> spans = rig.agentSpans(room);
    ASSERT_FALSE(spans.empty());
    // The last run must last over a second, so a click or a cut-off word does not pass for a
    // reply.
    EXPECT_GT(spans.back().endMs - spans.back().startMs, 1000);

    // The reply's sound, cut from the whole, checked with sox for its length and level.
    const QByteArray wav = rig.audioOf(room, rig.agentIn(room));
    const QString file = rig.dir.filePath(QStringLiteral("reply.wav"));
    {
        // The inner block closes the file before sox opens it; otherwise the end of the sound
        // might not be on the disk yet.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(wav);
    }
    QProcess sox;
    platform::endWithApplication(sox);
    // With -n there is no output file, and stat prints its figures to the error channel, which is
    // why that one is read.
    sox.start(QStringLiteral("sox"), {file, QStringLiteral("-n"), QStringLiteral("stat")});
    ASSERT_TRUE(sox.waitForFinished(20'000));
    const QString stat = QString::fromUtf8(sox.readAllStandardError());
    const QRegularExpression length(QStringLiteral("Length \\(seconds\\):\\s+([0-9.]+)"));
    // The word "amplitude" is part of the pattern because sox prints an RMS line for the delta
    // too.
    const QRegularExpression rms(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.]+)"));
    ASSERT_TRUE(length.match(stat).hasMatch() && rms.match(stat).hasMatch()) << stat.toStdString();
    // More than two seconds in all, and a level above 0.02 on a scale where 1 is full, so a file
    // of silence would fail.
    EXPECT_GT(length.match(stat).captured(1).toDouble(), 2.0) << stat.toStdString();
    EXPECT_GT(rms.match(stat).captured(1).toDouble(), 0.02) << stat.toStdString();
}

} // namespace
} // namespace harlune::testing
