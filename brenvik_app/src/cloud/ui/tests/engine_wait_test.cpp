// The root view over a business whose engine sends nothing: the connecting screen waits its time, then
// says that the business is not answering and offers to try again; trying again opens a fresh link, and
// once the engine answers the business opens.

#include "brenvik_app/src/cloud/ui/tests/cloud_app_fixture.h"
#include "brenvik_remote_ui/testing/remote_engine.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::cloud_ui_testing;

namespace {

class EngineWaitTest : public CloudAppTest {
protected:
    // The stand-in's owner in the bakery, whose engine models talk to `engine` and its link.
    void openBakery() {
        storeSignIn(QStringLiteral("acct_owner"));
        makeSession([this](CloudSession::Options& options) {
            options.modelFactory = [this](QUrl, std::function<QCoro::Task<std::optional<QString>>()>,
                                          std::function<QCoro::Task<void>()>) { return engine.makeModel(); };
        });
        restore();
        ASSERT_EQ(session->stage(), CloudStage::ready);
        mount(session.get(), {}, [this](CloudApp& seam) { seam.timers = &timers; });
    }

    // The link of the model now shown is up, so nothing but the engine is missing.
    bool linkUp() {
        RemoteModel* model = session->model();
        return model && waitOn(*model, [model] { return model->status() == QStringLiteral("Connected"); });
    }

    void letPass(std::chrono::seconds time) {
        clock.advance(time);
        timers.fireDue();
        view.grab();
    }

    bool shown(const QString& name) {
        QQuickItem* item = view.find(name);
        return item && item->isVisible();
    }

    brenvik::testing::RemoteEngine engine;
};

TEST_F(EngineWaitTest, ASilentEngineIsToldAfterItsWaitAndTryingAgainOnceItAnswersOpensTheBusiness) {
    engine.setSilent(true);
    openBakery();
    QPointer<RemoteModel> first = session->model();
    ASSERT_TRUE(linkUp());

    letPass(CloudApp::engineWait - std::chrono::seconds(1));
    EXPECT_FALSE(state->engineSilent());
    EXPECT_EQ(shownText(QStringLiteral("cloud-connecting-status")),
              QStringLiteral("Connecting to your business"));
    EXPECT_FALSE(shown(QStringLiteral("connecting-try-again")));

    letPass(std::chrono::seconds(1));
    EXPECT_TRUE(state->engineSilent());
    EXPECT_EQ(state->stageScreen(), QStringLiteral("connecting"));
    EXPECT_EQ(shownText(QStringLiteral("cloud-connecting-status")),
              QStringLiteral("Your business isn’t answering. Try again in a moment."));
    ASSERT_TRUE(shown(QStringLiteral("connecting-try-again")));
    EXPECT_EQ(view.property(QStringLiteral("connecting-try-again"), "label"), QStringLiteral("Try again"));
    savePng(QStringLiteral("cloud-app-engine-silent"));

    // Still silent: a fresh link, and the whole wait again before the message comes back.
    view.click(QStringLiteral("connecting-try-again"));
    ASSERT_NE(session->model(), nullptr);
    EXPECT_NE(session->model(), first.data());
    EXPECT_FALSE(state->engineSilent());
    ASSERT_TRUE(linkUp());
    letPass(CloudApp::engineWait - std::chrono::seconds(1));
    EXPECT_FALSE(state->engineSilent());
    letPass(std::chrono::seconds(1));
    EXPECT_TRUE(state->engineSilent());

    engine.setSilent(false);
    view.click(QStringLiteral("connecting-try-again"));
    ASSERT_NE(session->model(), nullptr);
    ASSERT_TRUE(brenvik::testing::RemoteEngine::waitReady(*session->model()));
    view.grab();
    EXPECT_EQ(state->stageScreen(), QStringLiteral("app"));
    EXPECT_FALSE(state->engineSilent());
    EXPECT_EQ(view.find(QStringLiteral("cloud-connecting")), nullptr);
    // The open business's wait is over: its time passing says nothing more.
    letPass(CloudApp::engineWait);
    EXPECT_FALSE(state->engineSilent());
}

} // namespace
