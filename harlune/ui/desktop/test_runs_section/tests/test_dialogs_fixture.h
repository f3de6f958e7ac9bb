#pragma once

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_result_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/role_template.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QQuickItem>
#include <QStringList>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

namespace harlune::desk::testing {

using harlune::testing::ModelAnswer;
using harlune::testing::ModelPeer;

// The default number of the test call dialog: the room of its call is known ahead, as the clock stands still.
inline const QString kDialogNumber = QStringLiteral("+447700900999");
inline const QString kDialogGreeting = QStringLiteral("Hello, Trattoria Prova, Ava speaking.");

// The desktop's state over a real engine whose AI is a loopback OpenAI-compatible model. The model plays
// both sides of a test call: the customer (asked with the customer's prompt) and the engine's receptionist
// (every other request).
class DialogsEngineTest : public DeskEngineTest {
protected:
    // Starts the state and its host side (the call service, unless its port is taken); with `withAi` the
    // model peer becomes the AI and the receptionist Ava answers calls.
    void startDesk(bool withAi = true) {
        startState();
        auto host = harlune::ui::testing::startVoid(engine().startHost());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.done(); }, 20'000)) << "the host side did not start";
        if (!withAi)
            return;
        OpenAiServer server;
        server.baseUrl = model.url();
        server.model = QStringLiteral("stub-model");
        auto connecting = harlune::ui::testing::startVoid(engine().ai().connectOpenAiServer(server));
        ASSERT_TRUE(QTest::qWaitFor([&] { return connecting.done() && engine().ai().aiReady(); }, 20'000))
            << "the model peer did not become the AI";
        RoleTemplate receptionist;
        receptionist.name = QStringLiteral("Ava");
        receptionist.role = QStringLiteral("Receptionist");
        receptionist.instructions = QStringLiteral("Take table bookings.");
        receptionist.answers = true;
        agentId = platform::testing::runTask(engine().agents().addRole(receptionist));
        engine().db().update(QStringLiteral("agents"), agentId,
                             DbRow{{QStringLiteral("greeting"), kDialogGreeting}});
        engine().agentChooser().setRoomAgent(room(), agentId);
    }

    QString room(const QString& number = kDialogNumber) const {
        return QStringLiteral("pstn-in-0-_") + number + QStringLiteral("_test") +
               QString::number(clock.nowMs());
    }

    static bool fromCustomer(const Json& body) {
        return ModelPeer::systemText(body).startsWith(QStringLiteral("You are role-playing a CUSTOMER"));
    }

    // The customer says its lines in turn ("[END]" once they run out); the receptionist answers the
    // customer's latest line with the reply listed for it, or a plain question. `answering` runs as the
    // receptionist is asked, before it answers.
    void script(QStringList customer, std::map<QString, QStringList> replies,
                std::function<void(int answer)> answering = {}) {
        model.reply([this, customer, replies, answering](const Json& body) {
            if (fromCustomer(body)) {
                const int turn = ModelPeer::countOf(body, "assistant");
                return ModelAnswer::says({customer.value(turn, QStringLiteral("[END]"))});
            }
            if (answering)
                answering(answers);
            ++answers;
            const QString heard = ModelPeer::lastUser(body);
            for (const auto& [line, reply] : replies)
                if (heard.contains(line))
                    return ModelAnswer::says(reply);
            return ModelAnswer::says({QStringLiteral("Anything else I can help with?")});
        });
    }

    std::vector<Json> customerRequests() const {
        std::vector<Json> found;
        for (const Json& body : model.chats())
            if (fromCustomer(body))
                found.push_back(body);
        return found;
    }

    // The calls kept with the direction "test".
    QList<DbRow> testCalls() {
        return engine().db().query(QStringLiteral("calls"),
                                   DbQuery{QStringLiteral("direction = ?"), {QStringLiteral("test")}});
    }

    // The files the test bench wrote into its folder.
    QStringList runFiles() const { return QDir(state->testRunsFolder()).entryList(QDir::Files, QDir::Name); }

    ModelPeer model;
    qint64 agentId = 0;
    int answers = 0;
};

// Saves what the view shows under the test's shots folder and, when HARLUNE_PNG_DIR is set, there too.
inline void savePicture(harlune::ui::testing::ViewHarness& view, const QString& name) {
    const QString path = view.savePng(name);
    const QString extra = qEnvironmentVariable("HARLUNE_PNG_DIR");
    if (extra.isEmpty())
        return;
    QDir().mkpath(extra);
    const QString copy = QDir(extra).filePath(name + QStringLiteral(".png"));
    QFile::remove(copy);
    QFile::copy(path, copy);
}

} // namespace harlune::desk::testing
