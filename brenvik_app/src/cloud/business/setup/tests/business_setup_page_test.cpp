// The whole set-up page as the program shows it: the flow under the bar of ways out, whose "Continue later"
// saves the flow's progress (and, for a business that opens, lets its owner go there), a refused Next that
// brings its reason into sight, and the page host where the connect-AI sheet and the menu screen open.

#include "brenvik_app/src/cloud/business/setup/tests/setup_flow_fixture.h"

#include <QSignalSpy>

namespace brenvik::setup_testing {
namespace {

class BusinessSetupPageTest : public SetupFlowTest {
protected:
    // The page over the session, with the engine when one is hosted; its flow opens by itself.
    bool showPage(bool withEngine = false, QSize size = {720, 1000}) {
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        QVariantMap context{{QStringLiteral("setupSession"), QVariant::fromValue<QObject*>(session.get())},
                            {QStringLiteral("setupEngine"),
                             QVariant::fromValue<QObject*>(withEngine ? engine.get() : nullptr)}};
        QQuickItem* root =
            harness->load(QStringLiteral("Item { width: parent.width; height: %1\n"
                                         "BusinessSetupPage { objectName: \"page\"; anchors.fill: parent; "
                                         "session: setupSession; engine: setupEngine } }")
                              .arg(size.height()),
                          size, {}, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root != nullptr;
    }
    // The owner's bakery with its app, whose set-up resumes on `step`.
    void resumeOn(const char* step) {
        signIn(kOwner);
        hostEngine();
        makeApp();
        const QStringList order{"details", "place",    "hours",  "photos",
                                "menu",    "ordering", "tables", "payouts"};
        Json done = Json::array();
        for (const QString& id : order.mid(0, order.indexOf(QLatin1String(step))))
            done.push_back(id.toStdString());
        engineCall(QStringLiteral("business.markSetup"), Json{{"steps", done}});
    }
    // Where `name` lies in the window; empty while it is not shown.
    QRectF boxOf(const QString& name) {
        QQuickItem* found = shown(name);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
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
    EXPECT_FALSE(shown(QStringLiteral("setup-leave"))) << "there is no business to go to yet";
    const Json draft = Json::parse(draftOf(accountId()).toStdString(), nullptr, false);
    EXPECT_EQ(draft.value("name", std::string()), "Bean There Ltd") << draft.dump();
    EXPECT_EQ(draft.value("type", std::string()), "restaurant") << draft.dump();

    ASSERT_TRUE(press(QStringLiteral("setup-resume")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-name")));
    EXPECT_EQ(item(QStringLiteral("business-name"))->property("text").toString(),
              QStringLiteral("Bean There Ltd"));
}

TEST_F(BusinessSetupPageTest, ContinueLaterOnABusinessThatOpensLetsItsOwnerGoToIt) {
    resumeOn("hours");
    ASSERT_TRUE(showPage(true));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-step-hours")));
    QQuickItem* page = harness->find(QStringLiteral("page"));
    ASSERT_NE(page, nullptr);
    QSignalSpy ended(page, SIGNAL(done(bool)));

    ASSERT_TRUE(press(QStringLiteral("setup-later")));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-paused-card")));
    // Beside resuming, the card leads to the business, whose hub brings the set-up back.
    EXPECT_EQ(textOf(QStringLiteral("setup-resume")), QStringLiteral("Resume"));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-leave")));
    EXPECT_EQ(textOf(QStringLiteral("setup-leave")), QStringLiteral("Go to my business"));
    EXPECT_EQ(ended.count(), 0);
    ASSERT_TRUE(press(QStringLiteral("setup-leave")));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.front().front().toBool()) << "left unfinished, so no tour follows";
}

TEST_F(BusinessSetupPageTest, ARefusedNextBringsItsReasonIntoSight) {
    // The ordering step's form is longer than this window; its reason sits at its end.
    resumeOn("ordering");
    ASSERT_TRUE(showPage(true, {720, 560}));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-ordering-form")));
    QQuickItem* scroll = item(QStringLiteral("setup-scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(waitUntil([&] { return scroll->property("contentHeight").toReal() > scroll->height(); },
                          std::chrono::seconds(10)))
        << scroll->property("contentHeight").toReal() << " in " << scroll->height();
    EXPECT_EQ(scroll->property("contentY").toReal(), 0.0);

    // The bakery delivers and has no delivery fee yet: Next refuses.
    ASSERT_TRUE(press(QStringLiteral("setup-next")));
    ASSERT_TRUE(waitShown(QStringLiteral("setup-ordering-error")));
    ASSERT_TRUE(waitUntil([&] { return pageFlow() && !pageFlow()->busy(); }, std::chrono::seconds(30)));
    EXPECT_EQ(pageFlow()->stepId(), QStringLiteral("ordering"));
    EXPECT_EQ(textOf(QStringLiteral("setup-ordering-error")),
              QStringLiteral("Enter a delivery fee (0 for free delivery)."));
    const QRectF view = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
    EXPECT_TRUE(waitUntil([&] { return view.contains(boxOf(QStringLiteral("setup-ordering-error"))); },
                          std::chrono::seconds(10)))
        << "the reason lies at " << boxOf(QStringLiteral("setup-ordering-error")).y() << ", out of "
        << view.top() << " to " << view.bottom();
    savePicture(QStringLiteral("setup_refused_next"));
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
