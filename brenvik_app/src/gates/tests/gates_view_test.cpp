/*
 * Mounts the join and terms pages over a live root state and checks their wording, their buttons
 * and which screen the root names afterwards. An account that meets the wanted gate is signed in
 * through the fixture first, because a page is bound to the started state. Clicks then set off
 * work that ends later, so the tests wait on the state or the page instead of reading it at once.
 * The page has to go before the state it points to.
 */
#include "brenvik_app/src/gates/gate_pages.h"

#include "brenvik_agreements/legal_pages.h"
#include "brenvik_app/src/gates/tests/gates_fixture.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::findShownItem;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::CloudStandin;

class GatesView : public gates_testing::GatesTest {
protected:
    // The page holds a plain pointer to the root state, so it is deleted while the state is still
    // there. Objects it handed to deleteLater() would otherwise wait for an event loop, and the
    // explicit DeferredDelete pass destroys them before the base class tears down.
    void TearDown() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        openLegalPage = kept;
        GatesTest::TearDown();
    }

    // `page` is a QML type name that becomes the head of the source, so "TermsScreen" loads as
    // "TermsScreen { width: 1000; ... }". Call signedInRoot() first: the state is passed as a raw
    // pointer and stays owned by the fixture. A failed load is recorded and null is returned,
    // without ending the test.
    QQuickItem* mount(const QString& page, Look look = {}) {
        QQuickItem* item = view.load(
            page + QStringLiteral(" { width: 1000; height: 720; appState: rootState }"), {1040, 760}, look,
            {{QStringLiteral("rootState"), QVariant::fromValue<QObject*>(state.get())}});
        EXPECT_NE(item, nullptr) << view.errors().toStdString();
        view.grab();
        return item;
    }
    QQuickItem* shown(const QString& name) { return findShownItem(view.root(), name); }
    // A missing item reads as empty text, so a comparison fails with a message where a null
    // pointer would crash.
    QString textOf(const QString& name) {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(GATES_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(GATES_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Gates")}};
    // Copied when the fixture is built and put back in TearDown, so a test that replaces the hook
    // does not affect the next one.
    std::function<void(const QString&)> kept = openLegalPage;
};

TEST_F(GatesView, TheStartUpRegistersBothPages) {
    registerGatePages();
    EXPECT_EQ(RootPages::source(RootPages::joinAppScreen), QUrl(joinAppPage));
    EXPECT_EQ(RootPages::source(RootPages::termsScreen), QUrl(termsPage));
    signedInRoot(QStringLiteral("acct_outsider"));
    EXPECT_EQ(state->pageSource(), QUrl(joinAppPage));
    EXPECT_FALSE(state->showsStopGap());
}

TEST_F(GatesView, TheJoinGateCreatesTheAccountAndAFailureShowsAsABriefMessage) {
    signedInRoot(QStringLiteral("acct_outsider"));
    mount(QStringLiteral("JoinAppScreen"));
    ASSERT_NE(shown(QStringLiteral("join-app")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("agree-title")), QStringLiteral("Create your Brenvik Business account"));
    EXPECT_TRUE(textOf(QStringLiteral("agree-body")).contains(QStringLiteral("otto.outsider@example.test")));
    EXPECT_TRUE(textOf(QStringLiteral("legal-agreement"))
                    .startsWith(QStringLiteral("By creating your account you agree to Brenvik’s <a href=")));
    EXPECT_TRUE(textOf(QStringLiteral("legal-agreement")).contains(QStringLiteral("Partner terms")));
    QQuickItem* create = shown(QStringLiteral("join-app-create"));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->property("label").toString(), QStringLiteral("Agree and create account"));
    EXPECT_EQ(shown(QStringLiteral("join-app-other"))->property("label").toString(),
              QStringLiteral("Use another account"));
    ASSERT_NE(shown(QStringLiteral("setup-sign-out")), nullptr) << "the set-up's ways out are there";
    savePng(QStringLiteral("join-app"));

    CloudStandin::Fault odd;
    odd.method = "POST";
    odd.path = QStringLiteral("/api/me/apps");
    odd.kind = CloudStandin::FaultKind::answer;
    odd.body = R"({"user": ["not", "an", "object"]})";
    odd.count = 1;
    cloud->fault(odd);
    view.click(create);
    ASSERT_TRUE(
        waitUntil([&] { return view.find(QStringLiteral("join-app"))->property("showing").toBool(); }));
    EXPECT_EQ(view.find(QStringLiteral("join-app"))->property("text").toString(),
              QStringLiteral("Brenvik sent an answer this app cannot read. Please try again."));
    // A disabled item receives no clicks, so the second press has to wait until the button is
    // enabled again.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("join-app-create"))->isEnabled(); }));
    EXPECT_EQ(state->firstScreenName(), QStringLiteral("joinApp"));

    view.click(shown(QStringLiteral("join-app-create")));
    ASSERT_TRUE(waitUntil([&] { return state->firstScreenName() == QStringLiteral("home"); }));
}

TEST_F(GatesView, TheTermsGateSignsOutThroughEitherWayOut) {
    for (const char* way : {"terms-sign-out", "setup-sign-out"}) {
        SCOPED_TRACE(way);
        signedInRoot(QStringLiteral("acct_behind"));
        mount(QStringLiteral("TermsScreen"), {false, false});
        ASSERT_NE(shown(QStringLiteral("terms-due")), nullptr);
        EXPECT_EQ(textOf(QStringLiteral("agree-title")), QStringLiteral("Brenvik’s terms have changed"));
        EXPECT_EQ(shown(QStringLiteral("terms-agree"))->property("label").toString(),
                  QStringLiteral("Agree and continue"));
        EXPECT_TRUE(textOf(QStringLiteral("legal-agreement"))
                        .startsWith(QStringLiteral("By continuing you agree to Brenvik’s <a href=")));
        savePng(QStringLiteral("terms-changed"));
        view.click(shown(QString::fromLatin1(way)));
        ASSERT_TRUE(waitUntil([&] { return !state->auth().tokens().has_value(); }));
        EXPECT_NE(state->firstScreenName(), QStringLiteral("terms"));
        // Each round signs in afresh, since the one before ended signed out. The page goes first
        // because it still points to the state.
        delete view.root();
        state.reset();
    }
}

} // namespace
} // namespace brenvik
