#pragma once

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune/ui/desktop/live_talk/live_talk_model.h"
#include "harlune_core/testing/staged_voice.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"
#include "platform/testing/scripted_media_room.h"

#include <QByteArray>
#include <QTest>

#include <memory>

namespace harlune::desk::testing {

// The live talk over the real engine: the host side started with a voice engine a test marks ready, an AI
// that counts as set up, and rooms from a scripted media client (or the options' own) on the engine's
// manual clock.
class LiveTalkTest : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        customise = [this](AppStateOptions& made) {
            made.engine.mediaClient = client;
            if (!localUrl.isEmpty())
                made.engine.localMediaUrl = localUrl;
            made.engine.makeVoiceEngine = [this](QString key, QString appUrl, QString data,
                                                 platform::Clock& engineClock) {
                auto staged = std::make_unique<harlune::testing::StagedVoice>(key, appUrl, data, engineClock);
                voice = staged.get();
                return std::unique_ptr<VoiceEngine>(std::move(staged));
            };
        };
    }
    void TearDown() override {
        talk.reset();
        DeskEngineTest::TearDown();
    }

    // The engine with its host side, a ready voice engine (unless not `ready`) and an AI when `ai`.
    void startLive(bool ready = true, bool ai = true) {
        startState();
        auto host = harlune::ui::testing::startVoid(engine().startHost());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.done() && engine().voiceEngine(); }, 20'000));
        ASSERT_TRUE(voice);
        if (ready)
            voice->runForCalls();
        if (ai) {
            OpenAiServer server;
            server.baseUrl = QStringLiteral("http://127.0.0.1:9");
            server.model = QStringLiteral("stub-model");
            platform::testing::runTask(engine().ai().connectOpenAiServer(server));
            ASSERT_TRUE(engine().ai().aiReady());
        }
    }

    LiveTalkModel& makeTalk(const QString& mode = QStringLiteral("owner")) {
        talk = std::make_unique<LiveTalkModel>();
        talk->setMode(mode);
        talk->setName(QStringLiteral("Duz"));
        talk->setModelObject(state.get());
        return *talk;
    }

    // Starts the conversation and waits until it is live; the room it joined.
    platform::testing::ScriptedMediaRoom* goLive() {
        platform::testing::runTask(talk->begin());
        EXPECT_TRUE(talk->live()) << toasts.join(u'|').toStdString();
        return media->lastRoom();
    }

    void agentIs(const QString& value) {
        media->lastRoom()->changeAttributes(agent, {{QStringLiteral("lk.agent.state"), value}});
    }
    void said(const QString& segment, bool person, const QString& text) {
        platform::MediaTranscription message;
        message.segmentId = segment;
        message.speaker = person ? platform::TranscriptSpeaker::person : platform::TranscriptSpeaker::agent;
        message.participantIdentity = person ? QStringLiteral("you") : agent.identity;
        message.text = text;
        media->lastRoom()->transcribe(message);
    }
    // Moves the engine's clock and runs the timers that came due.
    void wait(int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        engine().timers().fireDue();
        QCoreApplication::processEvents();
    }

    // The claims of a media access token.
    static Json tokenClaims(const QString& token) {
        const QByteArray payload = token.section(u'.', 1, 1).toLatin1();
        const QByteArray decoded =
            QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        return Json::parse(decoded.toStdString(), nullptr, false);
    }

    std::shared_ptr<platform::testing::ScriptedMediaClient> media =
        std::make_shared<platform::testing::ScriptedMediaClient>();
    // The engine's media client: the scripted one unless a test sets another (null: the product's own).
    std::shared_ptr<platform::MediaClient> client = media;
    // Set before the start to join the media server somewhere else.
    QString localUrl;
    harlune::testing::StagedVoice* voice = nullptr;
    platform::MediaParticipant agent{QStringLiteral("agent-1"), platform::ParticipantKind::agent};
    std::unique_ptr<LiveTalkModel> talk;
};

} // namespace harlune::desk::testing
