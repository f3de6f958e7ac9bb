#pragma once

// The call voice block and the assistant name field over a real cloud session on the stand-in (its voice
// routes speak with espeak-ng), and, where the name matters, a real engine behind the remote link of a
// second stand-in: the session's engine models are made on that link.

#include "brenvik_app/src/cloud/settings/voice/assistant_name_field.h"
#include "brenvik_app/src/cloud/settings/voice/audio_player.h"
#include "brenvik_app/src/cloud/settings/voice/call_voice_settings.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/state/data_api.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::voice_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString kTenant = QStringLiteral("biz_bakery");
inline const QString kVoicePath = QStringLiteral("/api/t/biz_bakery/voice");
inline const QString kCatalogue = QStringLiteral("/api/voice-catalog");
inline const QString kGreeting = QStringLiteral("Hi, this is Duz from the bakery. Avalon and DUZ stay.");

// The hosted engine's incoming agent, put back as each test wants it.
inline qint64 resetIncomingAgent(RemoteModel& model, const QString& name, const QString& greeting) {
    harlune::ui::DataApi& db = model.db();
    const QList<Json> agents =
        runTask(db.all(QStringLiteral("agents"), std::nullopt, std::nullopt, std::nullopt));
    for (const Json& agent : agents)
        runTask(db.delete_(QStringLiteral("agents"), agent["id"].get<qint64>()));
    const auto agentRow = [](const QString& agentName, const QString& agentGreeting, const char* handles) {
        return Json{{"name", platform::toStdString(agentName)},
                    {"role", "Receptionist"},
                    {"greeting", platform::toStdString(agentGreeting)},
                    {"instructions", "Answer the bakery's calls."},
                    {"handles", handles}};
    };
    runTask(db.insert(
        QStringLiteral("agents"),
        agentRow(QStringLiteral("Max"), QStringLiteral("Hi, I'm calling for the bakery."), "outgoing")));
    return runTask(db.insert(QStringLiteral("agents"), agentRow(name, greeting, "incoming")));
}

class VoiceViewTest : public AccountViewTest {
protected:
    ~VoiceViewTest() override {
        // The views go before the session and the engine models it made.
        harness.reset();
        session.reset();
        runFrames();
    }

    // The account's session opened on the bakery; with `engine`, its engine models are real ones on that
    // engine's link.
    CloudSession& readyAs(const QString& account, testing::RemoteEngine* engine = nullptr) {
        storeSignIn(account);
        makeSession([engine](CloudSession::Options& options) {
            if (engine)
                options.modelFactory = [engine](QUrl, std::function<QCoro::Task<std::optional<QString>>()>,
                                                std::function<QCoro::Task<void>()>) {
                    return engine->makeModel();
                };
        });
        restore();
        if (session->stage() == CloudStage::joinInvite) {
            session->invitesSkipped = true;
            runTask(session->chooseStage(), std::chrono::seconds(20));
        }
        if (session->stage() == CloudStage::workspace && session->me()) {
            for (const Workspace& workspace : session->me()->workspaces) {
                if (workspace.id == kTenant)
                    runTask(session->openWorkspace(workspace, std::nullopt), std::chrono::seconds(20));
            }
        }
        EXPECT_EQ(session->stage(), CloudStage::ready) << account.toStdString();
        if (engine && session->model()) {
            EXPECT_TRUE(testing::RemoteEngine::waitReady(*session->model()));
        }
        cloud->clearRequests();
        return *session;
    }

    // The block (compact with `summaryOnly`) once its load has ended; clips go to `player`.
    CallVoiceSettingsState* showVoice(const QString& wording = QStringLiteral("en"), Look look = {},
                                      bool summaryOnly = false, QSize size = {760, 1000}) {
        QQuickItem* shown = summaryOnly ? showCompact(wording, look, size)
                                        : show(QStringLiteral("CallVoiceSettings"), wording, look, size);
        auto* state = modelOf<CallVoiceSettingsState>(shown);
        EXPECT_NE(state, nullptr) << harness->errors().toStdString();
        if (!state)
            return nullptr;
        state->usePlayerFactory([this] {
            auto made = std::make_unique<RecordingAudioPlayer>();
            player = made.get();
            return made;
        });
        EXPECT_TRUE(waitOn(*state, [state] { return state->loaded() || !state->errorText().isEmpty(); }));
        harness->grab();
        return state;
    }

    // The compact block as the AI usage section places it: in a column, above a marker.
    QQuickItem* showCompact(const QString& wording, Look look, QSize size) {
        const QString body =
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                " Column { width: parent.width\n"
                "  CallVoiceSettings { objectName: \"view\"; width: parent.width; summaryOnly: true; "
                "wording: \"%2\" }\n"
                "  Item { objectName: \"below\"; width: 10; height: 10 } } }")
                .arg(size.height() - 40)
                .arg(wording);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (view && session)
            view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        return view;
    }

    // The answer the stand-in gives in place of the route's own, for every later request of that path.
    void answer(const QString& path, int status, const QByteArray& body,
                const QByteArray& type = "application/json", QByteArray method = "GET") {
        CloudStandin::Fault fault;
        fault.method = std::move(method);
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.body = body;
        fault.contentType = type;
        cloud->fault(fault);
    }
    void answer(const QString& path, const Json& body) {
        answer(path, 200, QByteArray::fromStdString(body.dump()));
    }

    RecordingAudioPlayer* player = nullptr;
};

} // namespace brenvik::voice_testing
