/*
 * Runs the designer state against a real engine, from loading the studio to saving a design and
 * making backgrounds. SetUp creates an app in the engine and binds the state to it; the tests then
 * drive the state and compare it with the requests recorded by the remote link and with what the
 * engine stored. Engine answers arrive through the event loop and are awaited with long timeouts,
 * but the preview delay runs on a manual clock. After an edit or a save a test must therefore call
 * quiet() and then idle() before it looks at the new cards.
 */
#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_screen.h"

#include "brenvik_remote_ui/testing/remote_engine_test.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The designer over a real engine behind the cloud stand-in's remote link: the studio, the cards, the scan
// check, the stored design and the backgrounds all come from the engine.
class QrDesignerEngine : public testing::RemoteEngineTest {
protected:
    // The app has to exist before the state is given its id, and the timers are set before start()
    // so that the preview delay follows the manual clock from the beginning.
    void SetUp() override {
        startEngine();
        app = engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                         Json{{"name", "Olive"}, {"duz", false}, {"examples", false}})
                  .get<qint64>();
        state = std::make_unique<QrDesignerState>();
        state->setModelObject(model.get());
        state->setApp(app);
        state->useTimers(timers);
        QObject::connect(state.get(), &QrDesignerState::snack,
                         [this](const QString& text) { snacks.append(text); });
    }
    // The snack handler writes to a list declared after the state, which would be destroyed before
    // it. Resetting here ends the state while the list, the timers and the engine link still
    // exist.
    void TearDown() override { state.reset(); }

    // Both flags must be down: busy covers work such as saving, updating covers the preview. The
    // wait keeps the event loop running so that answers can arrive.
    bool idle() {
        return QTest::qWaitFor([&] { return !state->busy() && !state->updating(); }, 60'000);
    }
    // Advancing the clock alone runs nothing; fireDue() then starts the timers that have come due.
    void quiet() {
        clock.advance(QrDesignerState::debounceTime);
        timers.fireDue();
    }

    qint64 app = 0;
    // The timers hold a reference to the clock, so the clock is declared first and outlives them.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::unique_ptr<QrDesignerState> state;
    QStringList snacks;
};

TEST_F(QrDesignerEngine, LoadsTheStudioAndItsCardsPassTheEnginesScanCheck) {
    state->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->hasStudio(); }, 60'000));
    ASSERT_TRUE(idle());
    EXPECT_EQ(state->error(), "");
    ASSERT_FALSE(state->cards().empty());
    EXPECT_TRUE(state->scanOk());
    EXPECT_TRUE(state->previewPanel()["downloadsEnabled"].toBool());
    EXPECT_FALSE(state->styleChips().isEmpty());
    EXPECT_EQ(state->whichItems().first().toMap()["value"], "menu");
    const Json sent = remote->sent(QStringLiteral("business.qrCards"));
    EXPECT_EQ(sent["n"]["app"], app);
    EXPECT_EQ(sent["n"]["which"], "menu");
    EXPECT_EQ(sent["n"]["check"], true);
    // The first preview sends the studio's design unchanged, without adding defaults to it.
    EXPECT_EQ(sent["n"]["design"], state->studio()->at("design"));
    EXPECT_EQ(remote->sent(QStringLiteral("business.qrStudio"))["n"], Json({{"app", app}}));
}

TEST_F(QrDesignerEngine, ASavedDesignIsStoredAndCheckedAgain) {
    state->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->hasStudio(); }, 60'000));
    ASSERT_TRUE(idle());
    state->openField(QStringLiteral("accent"));
    state->pickColour(QStringLiteral("#963f53"));
    state->openField(QStringLiteral("cta"));
    state->editField(QStringLiteral("cta"), QStringLiteral("Scan for today's menu"));
    quiet();
    ASSERT_TRUE(idle());
    // One call came from loading and one from the colour and text edits together, since both were
    // made before the clock moved.
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.qrCards")), 2);
    EXPECT_TRUE(state->scanOk());

    state->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->busy(); }, 60'000));
    EXPECT_EQ(state->error(), "");
    EXPECT_EQ(snacks.back(), "QR design saved for your cards.");
    // The engine stores colours upper-cased; the field shows what it stored.
    EXPECT_EQ(state->controllers()["accent"], "#963F53");
    // Saving makes the earlier scan result invalid at once. It stays so until the delay has passed
    // and a third preview has been checked.
    EXPECT_TRUE(state->previewPending());
    EXPECT_FALSE(state->scanOk());
    // Asks the engine directly, so the answer shows what was stored and not what the state
    // remembers.
    const Json stored = engineCall(QStringLiteral("business.qrStudio"), Json::array(), Json{{"app", app}});
    EXPECT_EQ(stored["design"]["accent"], "#963F53");
    EXPECT_EQ(stored["design"]["cta"], "Scan for today's menu");
    quiet();
    ASSERT_TRUE(idle());
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.qrCards")), 3);
    EXPECT_TRUE(state->scanOk());
}

TEST_F(QrDesignerEngine, BackgroundsMadeByTheEngineCanBeChosenAndSaved) {
    // Creating backgrounds asks for confirmation, so an answer is installed beforehand; this one
    // agrees without showing a dialog.
    state->setConfirm([](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return true; });
    state->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->hasStudio(); }, 60'000));
    ASSERT_TRUE(idle());
    ASSERT_EQ(state->customise()["createArt"].toMap()["label"], "Create backgrounds · £2.50");
    state->openField(QStringLiteral("wish"));
    state->editField(QStringLiteral("wish"), QStringLiteral("Olive branches"));
    state->createBackgrounds();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->backgrounds().size() == 3 && !state->busy(); }, 60'000));
    EXPECT_EQ(remote->sent(QStringLiteral("business.designQrArt"))["n"]["wish"], "Olive branches");
    // The index counts from zero, so 2 picks the last of the three backgrounds.
    state->chooseBackground(2);
    // Kept from before the save, to show that the engine's answer leaves the chosen art in place.
    const Json art = state->design()["art"];
    ASSERT_TRUE(art.is_string());
    state->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->busy(); }, 60'000));
    EXPECT_EQ(state->error(), "");
    EXPECT_EQ(state->design()["art"], art);
    EXPECT_TRUE(state->backgrounds()[2].toMap()["selected"].toBool());
}

} // namespace
} // namespace brenvik
