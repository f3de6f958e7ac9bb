// The cloud mode's session as the root drives it, over the real cloud client on the cloud stand-in.

#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/root/root_cloud_session.h"

#include "harlune_ui/testing/window_driver.h"

#include <gtest/gtest.h>

namespace brenvik::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// The port under test sits over the cloud, preferences and auth that the base fixture supplies.
class RootCloudSessionTest : public session_testing::SessionTest {
protected:
    ~RootCloudSessionTest() override {
        // A test may end before it makes a port, so the port can still be null here.
        if (port)
            port->dispose();
        port.reset();
        // Deferred deletions wait for an event loop, and none runs after the test. They are
        // delivered by hand here, while the base fixture's members still exist, because a derived
        // destructor runs before those of its base.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Made as the root makes it when the mode becomes cloud.
    CloudSession& makePort() {
        ControlApi::Options api = apiOptions();
        api.app = QStringLiteral("business");
        // The port takes over the API client, while preferences and auth stay the fixture's. The
        // returned reference stays in use after port->dispose(), as the last test shows.
        port = RootCloudSession::factory()(std::make_unique<ControlApi>(cloud->url(), api), prefs, *auth);
        return *port->session();
    }

    std::shared_ptr<CloudSessionPort> port;
};

TEST_F(RootCloudSessionTest, RestoresTheKeptSignInAndAnswersForItsWorkspace) {
    storeSignIn(standin_client::ownerId);
    CloudSession& shown = makePort();
    runTask(port->restore(), 20s);
    ASSERT_EQ(shown.stage(), CloudStage::ready);
    const std::optional<SessionWorkspace> open = port->currentWorkspace();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->id, QStringLiteral("biz_bakery"));
    EXPECT_EQ(open->country, shown.workspace()->country);
    EXPECT_FALSE(port->inAgreementStage());

    EXPECT_FALSE(port->businessUsesEnglish());
    // The key names both the account and the workspace. The port gives the new answer straight
    // after the write, without another restore.
    runTask(prefs.server().setBool(QStringLiteral("brenvik.business.english.acct_owner.biz_bakery"), true));
    EXPECT_TRUE(port->businessUsesEnglish());

    // Only a workspace of the person's own is entered.
    port->enterWorkspace(SessionWorkspace{QStringLiteral("biz_guarded")}, false);
    port->enterWorkspace(SessionWorkspace{QStringLiteral("biz_cafe")}, false);
    // enterWorkspace returns nothing to await, so the test polls until the session has changed
    // over.
    EXPECT_TRUE(harlune::ui::testing::waitUntil([&] { return shown.workspaceId() == u"biz_cafe"; }));
}

TEST_F(RootCloudSessionTest, SignsInWithALinkTokenAndPassesARefusalOn) {
    CloudSession& shown = makePort();
    runTask(port->restore(), 20s);
    // With no sign-in stored, the restore still completes, and the session has no workspace to
    // answer with.
    ASSERT_EQ(shown.stage(), CloudStage::signedOut);
    EXPECT_FALSE(port->currentWorkspace());

    // The refusal reaches the awaiting caller as an exception and leaves the stage as it was, so
    // the same port can sign in with a good token next.
    EXPECT_THROW(runTask(port->signInWithToken(QStringLiteral("never-issued"))), ApiException);
    EXPECT_EQ(shown.stage(), CloudStage::signedOut);

    runTask(port->signInWithToken(cloud->loginLinkToken(standin_client::ownerId)), 20s);
    EXPECT_EQ(shown.stage(), CloudStage::ready);
    port->openAddBusiness();
    EXPECT_EQ(shown.stage(), CloudStage::addBusiness);
}

TEST_F(RootCloudSessionTest, ADisposedSessionHearsNoMore) {
    CloudSession& shown = makePort();
    int heard = 0;
    shown.addListener([&heard] { ++heard; });
    port->notify();
    EXPECT_EQ(heard, 1);
    port->dispose();
    port->notify();
    port->openAddBusiness();
    // The count stays at the 1 from before the disposal: neither the second notify nor
    // openAddBusiness reaches the listener.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(shown.disposed());
}

} // namespace
} // namespace brenvik::testing
