/*
 * Checks the business features from the JSON list up to the switches on screen. The plain tests
 * cover reading, wording and the missing engine link without any engine;
 * BusinessFeaturesOverEngine drives a FeaturesPanelState against a real engine and counts the
 * calls it received; BusinessFeaturesView loads the QML panel over that same engine. Both fixtures
 * start with delivery on and an empty call record, which the tests' counts rely on.
 */
#include "brenvik_app/src/cloud/business/settings/features_panel.h"

#include "brenvik_app/src/cloud/business/tests/shared_engine_test.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/run_task.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::startVoid;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;
using platform::testing::runTask;

// A list that isn't an array gives no features, and entries that aren't objects are dropped: of
// the five entries below the 7 goes, so four remain.
TEST(BusinessFeatures, AnEngineListIsReadLoosely) {
    EXPECT_TRUE(BusinessFeature::listFrom(Json{{"id", "delivery"}}).isEmpty());
    EXPECT_TRUE(BusinessFeature::listFrom(Json::array({1, "delivery", Json::array()})).isEmpty());
    const QList<BusinessFeature> read = BusinessFeature::listFrom(Json::array({
        Json{{"id", "booking"}, {"title", "Bookings"}, {"line", "Book a table."}, {"on", true}},
        7,
        Json{{"id", "gallery"}},
        Json{{"id", 12}, {"title", false}, {"line", 3}, {"on", 1}},
        Json{{"id", "reviews"}, {"on", "true"}},
    }));
    ASSERT_EQ(read.size(), 4);
    EXPECT_EQ(read[0], (BusinessFeature{QStringLiteral("booking"), QStringLiteral("Bookings"),
                                        QStringLiteral("Book a table."), true}));
    // With no title the id stands in for it, while a missing line stays empty and a missing "on"
    // means off.
    EXPECT_EQ(read[1],
              (BusinessFeature{QStringLiteral("gallery"), QStringLiteral("gallery"), QString(), false}));
    // Numbers and booleans become their text, so id 12 reads as "12" and title false as "false".
    // The switch state isn't converted that way: 1 is off.
    EXPECT_EQ(read[2],
              (BusinessFeature{QStringLiteral("12"), QStringLiteral("false"), QStringLiteral("3"), false}));
    EXPECT_FALSE(read[3].on) << "only the JSON value true is on";
}

// The engine's own "Pick-up" and "x" must lose to the fixed words for collection. Gallery isn't
// one of the three, so it keeps its English title and line even in Persian wording. "faDigits" is
// expected to give Persian words, just as "fa" does.
TEST(BusinessFeatures, TheThreeKnownFeaturesHaveFixedWordsTheOthersTheirOwn) {
    const BusinessFeature collection{QStringLiteral("collection"), QStringLiteral("Pick-up"),
                                     QStringLiteral("x"), true};
    const BusinessFeature gallery{QStringLiteral("gallery"), QStringLiteral("Photo gallery"),
                                  QStringLiteral("A section with your photos."), true};
    const struct {
        BusinessFeature feature;
        const char* wording;
        QString title;
        QString line;
    } cases[] = {
        {collection, "en", QStringLiteral("Orders to collect"),
         QStringLiteral("Customers order and pick it up.")},
        {collection, "fa", QStringLiteral("سفارش برای تحویل حضوری"),
         QStringLiteral(
             "مشتریان سفارش می‌دهند و خودشان تحویل می‌گیرند.")},
        {BusinessFeature{QStringLiteral("delivery")}, "en", QStringLiteral("Delivery"),
         QStringLiteral("You bring orders to customers.")},
        {BusinessFeature{QStringLiteral("booking")}, "faDigits", QStringLiteral("رزرو میز"),
         QStringLiteral("مشتریان میز رزرو می‌کنند.")},
        {gallery, "fa", QStringLiteral("Photo gallery"), QStringLiteral("A section with your photos.")},
    };
    for (const auto& each : cases) {
        const auto [title, line] = BusinessFeature::words(each.feature, QString::fromLatin1(each.wording));
        EXPECT_EQ(title, each.title) << each.wording;
        EXPECT_EQ(line, each.line) << each.wording;
    }
}

TEST(BusinessFeatures, WithoutAnEngineLinkTheLoadFailsWithItsSentenceAndThePanelStays) {
    // fetch() lets the exception out, whereas load() below ends normally and turns the same
    // failure into the panel's error text.
    EXPECT_THROW(runTask(BusinessFeature::fetch(RpcBusinessApi(nullptr))), BusinessNotConnected);
    FeaturesPanelState panel;
    EXPECT_TRUE(panel.shown());
    EXPECT_FALSE(panel.loaded());
    runTask(panel.load());
    EXPECT_FALSE(panel.loaded());
    EXPECT_TRUE(panel.shown());
    EXPECT_EQ(panel.error(), QStringLiteral("The business isn’t connected."));
    EXPECT_EQ(panel.retryLabel(), QStringLiteral("Try again"));
}

// The panel over a real engine hosted by the stand-in, with a business app made as the set-up makes it.
class BusinessFeaturesOverEngine : public business_testing::SharedEngineTest {
protected:
    // Builds the state the tests start from: a restaurant app, delivery on, a small view for
    // dialogs and messages, and a loaded panel. The order matters, as the panel can only list
    // features once the business exists.
    void SetUp() override {
        SharedEngineTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // asked for here before model is used.
        if (HasFatalFailure())
            return;
        const Json overview = runTask(model->call(QStringLiteral("business.create"), Json::array(),
                                                  Json{{"type", "restaurant"}, {"name", "Harbour"}}));
        ASSERT_TRUE(overview.contains("app")) << overview.dump();
        // Every test starts with delivery on.
        runTask(RpcBusinessApi(model.get())
                    .call(QStringLiteral("business.setFeature"), Json{{"id", "delivery"}, {"on", true}}));
        ASSERT_TRUE(view.load(QStringLiteral("SnackMessenger { objectName: \"snacks\"; anchors.fill: parent\n"
                                             " property string wording: \"en\"\n"
                                             " Item { objectName: \"asker\"; width: 10; height: 10 } }"),
                              {640, 600}))
            << view.errors().toStdString();
        context = view.find(QStringLiteral("asker"));
        snacks = qobject_cast<harlune::ui::SnackMessenger*>(view.find(QStringLiteral("snacks")));
        panel.setEngine(model.get());
        runTask(panel.load());
        // Last, so that the setFeature call made above isn't counted; a test expecting 0 or 1 such
        // calls would otherwise see one too many.
        engine->clearSent();
    }
    void TearDown() override {
        delete view.root();
        // Objects given to deleteLater() are normally freed by the event loop; this frees them
        // now, before the fixture's members go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Empty when the list isn't loaded or has no such id, so a test comparing with false also
    // proves that the feature is still listed.
    std::optional<bool> onOf(const QString& id) const {
        for (const BusinessFeature& feature : panel.features().value_or(QList<BusinessFeature>{})) {
            if (feature.id == id)
                return feature.on;
        }
        return std::nullopt;
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    // This item and the messenger belong to the loaded view and may not be used once its root is
    // deleted.
    QQuickItem* context = nullptr;
    harlune::ui::SnackMessenger* snacks = nullptr;
    FeaturesPanelState panel;
};

TEST_F(BusinessFeaturesOverEngine, TheEnginesFeaturesShowWithTheirFixedWordsAndKeys) {
    ASSERT_TRUE(panel.shown());
    const QVariantList rows = panel.rows();
    ASSERT_FALSE(rows.isEmpty());
    const QVariantMap first = rows.front().toMap();
    // A row's key is "feature-" followed by the feature's id; the view tests find their rows by
    // it.
    EXPECT_EQ(first[QStringLiteral("key")], QStringLiteral("feature-collection"));
    EXPECT_EQ(first[QStringLiteral("title")], QStringLiteral("Orders to collect"));
    EXPECT_EQ(first[QStringLiteral("line")], QStringLiteral("Customers order and pick it up."));
    EXPECT_EQ(onOf(QStringLiteral("delivery")), true);
    EXPECT_TRUE(panel.switchesEnabled());
}

TEST_F(BusinessFeaturesOverEngine, TryAgainAfterAFailedLoadShowsTheFeatures) {
    // A second panel that has no engine yet, so its first load is bound to fail; the fixture's own
    // panel is already loaded.
    FeaturesPanelState later;
    runTask(later.load());
    ASSERT_FALSE(later.error().isEmpty());
    EXPECT_TRUE(later.rows().isEmpty());
    later.setEngine(model.get());
    later.retry();
    // retry() returns before the list is there, hence the wait on loaded().
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.loaded(); }, 30000));
    EXPECT_EQ(later.error(), QString());
    EXPECT_FALSE(later.rows().isEmpty());
}

TEST_F(BusinessFeaturesOverEngine, DecliningTheQuestionKeepsTheFeatureOnAndSendsNothing) {
    QSignalSpy saved(&panel, &FeaturesPanelState::changeSaved);
    // Started without waiting for its end, because the task pauses on the question that this test
    // has yet to answer.
    const auto asking = startVoid(panel.switching(context, QStringLiteral("delivery"), false));
    ASSERT_TRUE(waitShown(view, QStringLiteral("feature-off-delivery")));
    ASSERT_TRUE(shown(view, QStringLiteral("dialog-title-text")));
    EXPECT_EQ(shown(view, QStringLiteral("dialog-title-text"))->property("text").toString(),
              QStringLiteral("Turn off delivery?"));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-no")));
    // The task ends only after the answer is handled, so the checks below can't run too early and
    // pass by accident.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asking.done(); }));
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.setFeature")), 0);
    EXPECT_EQ(onOf(QStringLiteral("delivery")), true);
    EXPECT_TRUE(saved.isEmpty());
}

// Follows one change through question, save and returned list. While the save is under way the
// switches are disabled and another switching() call is ignored.
TEST_F(BusinessFeaturesOverEngine, AnAgreedChangeIsSavedOnceAndTheReturnedListShows) {
    QSignalSpy saved(&panel, &FeaturesPanelState::changeSaved);
    const auto switching = startVoid(panel.switching(context, QStringLiteral("delivery"), false));
    ASSERT_TRUE(waitShown(view, QStringLiteral("feature-off-delivery")));
    ASSERT_TRUE(press(view, QStringLiteral("feature-off-delivery")));
    // The second switch below must fall within the save, so the test first waits until one is
    // running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.saving().isEmpty(); }));
    EXPECT_FALSE(panel.switchesEnabled());
    // A second switch while one is saved sends nothing.
    runTask(panel.switching(context, QStringLiteral("collection"), true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return switching.done(); }, 20000));
    // Still one call: turning collection on asks no question, so had it not been ignored it would
    // have been sent at once and made two.
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.setFeature")), 1);
    // The call must carry just the id and the new state.
    EXPECT_EQ(engine->sent(QStringLiteral("business.setFeature"))["n"],
              (Json{{"id", "delivery"}, {"on", false}}));
    EXPECT_EQ(onOf(QStringLiteral("delivery")), false);
    EXPECT_TRUE(panel.switchesEnabled());
    EXPECT_EQ(saved.size(), 1);

    // Turning on needs no question.
    runTask(panel.switching(context, QStringLiteral("delivery"), true));
    // The task ran to its end with nobody answering a dialog, which shows that none was waited
    // for.
    EXPECT_EQ(onOf(QStringLiteral("delivery")), true);
    EXPECT_EQ(saved.size(), 2);
}

// The engine refuses the unknown id "teleport". As this is a switch to on, no question comes first
// and the task can simply be run to its end. The refusal must show in the messenger around the
// context item, leave the earlier list in place and free the switches again.
TEST_F(BusinessFeaturesOverEngine, AFailedSaveShowsItsTextAndLeavesTheList) {
    QSignalSpy saved(&panel, &FeaturesPanelState::changeSaved);
    // Taken as a copy, so it can be compared with the list after the refusal.
    const auto before = panel.features();
    runTask(panel.switching(context, QStringLiteral("teleport"), true));
    EXPECT_EQ(snacks->text(), QStringLiteral("That feature isn’t offered here."));
    EXPECT_EQ(panel.features(), before);
    EXPECT_TRUE(panel.switchesEnabled());
    EXPECT_TRUE(saved.isEmpty());
}

// The panel's view over the same engine: its rows by key, the question behind a switch, and its looks.
class BusinessFeaturesView : public BusinessFeaturesOverEngine {
protected:
    void SetUp() override {
        BusinessFeaturesOverEngine::SetUp();
        if (HasFatalFailure())
            return;
        // Only the small view of the base fixture goes; the engine, the business and the delivery
        // setting stay for the panel that open() loads. From here on context and snacks are no
        // longer valid.
        delete view.root();
    }
    // Loads the QML panel in the given wording and look and returns its state once the features
    // are read. A QML error or a list that takes over 20 seconds gives null, so callers assert the
    // result. Tests must use this state, as the fixture's own panel isn't the one on screen.
    FeaturesPanelState* open(const char* wording, harlune::ui::testing::Look look = {}) {
        // Set before the load, because the panel's engine binding looks the name up when the QML
        // is created.
        view.engine().rootContext()->setContextProperty(QStringLiteral("panelEngine"), model.get());
        const QString qml =
            QStringLiteral("SnackMessenger { anchors.fill: parent; property string wording: \"%1\"\n"
                           " FeaturesPanel { objectName: \"panel\"; width: parent.width;"
                           " engine: panelEngine; wording: parent.wording } }")
                .arg(QString::fromLatin1(wording));
        if (!view.load(qml, {560, 640}, look))
            return nullptr;
        auto* state = view.find(QStringLiteral("panel"))->property("viewState").value<FeaturesPanelState*>();
        if (!state || !QTest::qWaitFor([&] { return state->loaded(); }, 20000))
            return nullptr;
        view.grab();
        return state;
    }
};

TEST_F(BusinessFeaturesView, EveryFeatureIsASwitchRowAndSwitchingOffAsksFirst) {
    FeaturesPanelState* state = open("en");
    ASSERT_TRUE(state) << view.errors().toStdString();
    EXPECT_TRUE(shown(view, QStringLiteral("settings-features")));
    for (const QVariant& row : state->rows())
        EXPECT_TRUE(shown(view, row.toMap()[QStringLiteral("key")].toString()))
            << row.toMap()[QStringLiteral("key")].toString().toStdString();
    EXPECT_EQ(view.property(QStringLiteral("feature-collection"), "label").toString(),
              QStringLiteral("Orders to collect"));
    EXPECT_TRUE(view.property(QStringLiteral("feature-delivery"), "value").toBool());
    view.savePng(QStringLiteral("features_panel_light"));
    // The click has to land on the switch inside the row, which is a child item of its own.
    QQuickItem* toggle =
        view.find(QStringLiteral("feature-delivery"))->findChild<QQuickItem*>(QStringLiteral("switch"));
    ASSERT_TRUE(toggle);
    view.click(toggle);
    ASSERT_TRUE(waitShown(view, QStringLiteral("feature-off-delivery")));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-no")));
    // After "no" the row must still show on, so the click alone may not leave the switch turned
    // off.
    EXPECT_TRUE(view.property(QStringLiteral("feature-delivery"), "value").toBool());
    EXPECT_EQ(engine->sentCount(QStringLiteral("business.setFeature")), 0);
}

TEST_F(BusinessFeaturesView, DarkAndPersianLooks) {
    ASSERT_TRUE(open("en", {.dark = true})) << view.errors().toStdString();
    view.savePng(QStringLiteral("features_panel_dark"));
    // The light-on-dark view goes before the right-to-left one is loaded, so the lookups below
    // find the new rows.
    delete view.root();
    ASSERT_TRUE(open("faDigits", {.rtl = true})) << view.errors().toStdString();
    // The fixed Persian word for delivery proves that the wording passed from the outer item down
    // to the rows.
    EXPECT_EQ(view.property(QStringLiteral("feature-delivery"), "label").toString(), QStringLiteral("ارسال"));
    view.savePng(QStringLiteral("features_panel_persian"));
}

} // namespace
} // namespace brenvik
