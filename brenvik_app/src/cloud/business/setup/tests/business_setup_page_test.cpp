// The whole set-up page as the program shows it: the flow under the bar of ways out, whose "Continue later"
// saves the flow's progress, and the page host where the connect-AI sheet and the menu screen open.

#include "brenvik_app/src/cloud/business/setup/tests/setup_flow_fixture.h"

namespace brenvik::setup_testing {
namespace {

class BusinessSetupPageTest : public SetupFlowTest {
protected:
    // The page over the session, with the engine when one is hosted; its flow opens by itself.
    bool showPage(bool withEngine = false) {
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        QVariantMap context{{QStringLiteral("setupSession"), QVariant::fromValue<QObject*>(session.get())},
                            {QStringLiteral("setupEngine"),
                             QVariant::fromValue<QObject*>(withEngine ? engine.get() : nullptr)}};
        QQuickItem* root =
            harness->load(QStringLiteral("Item { width: parent.width; height: 1000\n"
                                         "BusinessSetupPage { objectName: \"page\"; anchors.fill: parent; "
                                         "session: setupSession; engine: setupEngine } }"),
                          {720, 1000}, {}, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root != nullptr;
    }
    SetupFlowState* pageFlow() {
        QQuickItem* page = harness->find(QStringLiteral("page"));
        return page ? page->property("flowState").value<SetupFlowState*>() : nullptr;
    }
};

TEST_F(BusinessSetupPageTest, ContinueLaterKeepsTheDraftOfANewBusinessAndResumeShowsItAgain) {
    signIn(kFresh);
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(QStringLiteral("kind-restaurant")));
    ASSERT_TRUE(press(QStringLiteral("kind-restaurant")));
    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-name")));
    harness->type(QStringLiteral("business-name"), QStringLiteral("Bean There Ltd"));
    EXPECT_TRUE(draftOf(accountId()).isEmpty());

    ASSERT_TRUE(press(QStringLiteral("setup-later")));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-paused-card")));
    EXPECT_FALSE(shown(QStringLiteral("business-name"))) << "the card covers the set-up";
    const Json draft = Json::parse(draftOf(accountId()).toStdString(), nullptr, false);
    EXPECT_EQ(draft.value("name", std::string()), "Bean There Ltd") << draft.dump();
    EXPECT_EQ(draft.value("type", std::string()), "restaurant") << draft.dump();

    ASSERT_TRUE(press(QStringLiteral("setup-resume")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-name")));
    EXPECT_EQ(item(QStringLiteral("business-name"))->property("text").toString(),
              QStringLiteral("Bean There Ltd"));
}

TEST_F(BusinessSetupPageTest, ConnectYourAiOpensTheConnectSheetOnThePage) {
    signIn(kFresh);
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(waitShown(QStringLiteral("kind-restaurant")));
    ASSERT_TRUE(press(QStringLiteral("kind-restaurant")));
    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-connect-ai")));
    EXPECT_FALSE(shown(QStringLiteral("connect-ai-sheet")));
    ASSERT_TRUE(press(QStringLiteral("setup-connect-ai")));
    EXPECT_TRUE(waitShown(QStringLiteral("connect-ai-sheet")));
}

TEST_F(BusinessSetupPageTest, TheMenuStepOpensTheMenuScreenAndCountsTheDishesWhenItCloses) {
    signIn(kOwner);
    hostEngine();
    makeApp();
    // Every step before the menu is done: the flow resumes on the menu.
    engineCall(QStringLiteral("business.markSetup"),
               Json{{"steps", Json::array({"details", "place", "hours", "photos"})}});
    ASSERT_TRUE(showPage(true));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-menu-by-hand")));
    ASSERT_NE(pageFlow(), nullptr);
    EXPECT_EQ(pageFlow()->stepId(), QStringLiteral("menu"));
    EXPECT_FALSE(shown(QStringLiteral("setup-menu-open"))) << "no dishes yet";

    ASSERT_TRUE(press(QStringLiteral("setup-menu-by-hand")));
    ASSERT_TRUE(waitShown(QStringLiteral("menu-screen")));
    // A dish added meanwhile (as the menu screen would) is counted once the screen closes.
    engineCall(QStringLiteral("standin.seedMenu"), Json{{"count", 2}});
    QQuickItem* page = harness->find(QStringLiteral("page"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(page, "back"));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-menu-open")));
    EXPECT_FALSE(shown(QStringLiteral("menu-screen")));
    EXPECT_EQ(pageFlow()->stepId(), QStringLiteral("menu"));
}

} // namespace
} // namespace brenvik::setup_testing
