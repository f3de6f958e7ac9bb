#pragma once

#include "harlune/ui/desktop/ai_engines_section/ai_server_panel_model.h"
#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_core/testing/ai_providers_process.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QStringList>

#include <memory>

namespace harlune::desk::testing {

// The server panel's tests: a real engine whose model servers are the providers' stand-in on loopback. The
// listing waits briefly, so that a silent server fails fast; the prompt check's wait runs on `clock`.
class AiServerTest : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        ASSERT_TRUE(standin.ready) << "the providers' stand-in did not answer";
        customise = [](AppStateOptions& o) {
            o.engine.modelTimeouts.listModels = std::chrono::milliseconds(800);
        };
    }

    // A view model over the state, as the panel makes it.
    std::unique_ptr<AiServerPanelModel> panel() {
        auto made = std::make_unique<AiServerPanelModel>();
        made->setModelObject(state.get());
        return made;
    }
    // The stand-in's address as the owner would type it.
    QString standinAddress() const { return standin.url() + QStringLiteral("/v1"); }
    void runTest(AiServerPanelModel& view) {
        platform::testing::runTask(view.runTest(), std::chrono::seconds(20));
    }
    // The request bodies of the chats the stand-in was sent.
    QList<Json> chats() {
        QList<Json> bodies;
        for (const Json& request : standin.requests()) {
            if (request["path"] == "/v1/chat/completions")
                bodies.append(request["body"]);
        }
        return bodies;
    }
    std::optional<QString> setting(const QString& key) { return engine().db().getSetting(key); }
    // The activity log, oldest first.
    QStringList logged() {
        QStringList lines;
        for (const DbRow& row :
             engine().db().query(QStringLiteral("audit"), {.orderBy = QStringLiteral("id")}))
            lines.append(row.text(QStringLiteral("what")));
        return lines;
    }

    ai_standin::ProvidersProcess standin{{QStringLiteral("--models"), QStringLiteral("qwen3-8b"),
                                          QStringLiteral("--reply"), QStringLiteral("O|K")}};
};

} // namespace harlune::desk::testing
