/*
 * Drives the ordering screen against an engine started for each test. Settings are seeded and read
 * back with direct engine calls, while the edits go through the screen's fields or its form object
 * and leave by the save button. A save is therefore checked three times: in the call that was
 * sent, in what the engine then holds and in the words on the screen. Other tests cover a refused
 * save and a screen with no engine, and the last one saves pictures in several looks.
 */
#include "brenvik_app/src/cloud/business/details/tests/details_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::details_testing {
namespace {

class OrderingScreenTest : public DetailsEngineTest {
protected:
    void SetUp() override {
        // The engine has to run before the restaurant is made in it. The screen is not opened
        // here, because some tests seed settings first and one shows it without the engine.
        startEngine();
        makeRestaurant();
    }
};

TEST_F(OrderingScreenTest, SavesEverySettingAsTypedAndTrimmed) {
    engineCall(QStringLiteral("business.saveOrdering"), Json::array(),
               Json{{"collection", true},
                    {"delivery", true},
                    {"collection_time", "15–20"},
                    {"delivery_fee", "1.99"}});
    ASSERT_TRUE(show(QStringLiteral("OrderingScreen")));
    ASSERT_TRUE(waitOrdering());
    ASSERT_EQ(orderingScreen()->state(), QStringLiteral("ready"));
    // Whether delivery can be offered is read from the loaded form, so the test holds either way:
    // the delivery control must exist exactly when the form can deliver.
    const bool delivers = orderingScreen()->form()->canDeliver();
    EXPECT_EQ(shown(QStringLiteral("ordering-delivery")) != nullptr, delivers);
    EXPECT_EQ(textOf(QStringLiteral("ordering-collection_time")), QStringLiteral("15–20"));

    retype(QStringLiteral("ordering-collection_time"), QStringLiteral(" 10–15 "));
    // Collection off hides its field, yet its text still goes with the save.
    orderingScreen()->form()->setCollection(false);
    EXPECT_FALSE(shown(QStringLiteral("ordering-collection_time")));
    // Empties the log of sent calls, so the save read from it below is the one the button makes.
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("save-ordering")));
    // Has to be read before the wait for the snack bar, since the label returns to "Save" once
    // saving ends.
    EXPECT_EQ(textOf(QStringLiteral("save-ordering")), QStringLiteral("Saving…"));
    ASSERT_TRUE(waitSnack(QStringLiteral("Saved.")));
    const Json sent = remote->sent(QStringLiteral("business.saveOrdering"))["n"];
    EXPECT_EQ(sent["collection"], false);
    EXPECT_EQ(sent["collection_time"], "10–15");
    EXPECT_EQ(sent["delivery_fee"], "1.99");
    // The form sends its full set of settings, not just the changes: eight keys go out although
    // four were seeded and two were edited.
    EXPECT_EQ(sent.size(), 8u);
    const Json stored = engineCall(QStringLiteral("business.ordering"));
    EXPECT_EQ(stored["collection"], false);
    EXPECT_EQ(stored["collection_time"], "10–15");
    EXPECT_EQ(stored["delivery_fee"], "1.99");
    // The snack bar alone does not show that saving has ended, so the label is read after this
    // wait.
    ASSERT_TRUE(waitUntil([&] { return !orderingScreen()->saving(); }));
    EXPECT_EQ(textOf(QStringLiteral("save-ordering")), QStringLiteral("Save"));
}

TEST_F(OrderingScreenTest, ARefusedSaveShowsTheEnginesSentence) {
    ASSERT_TRUE(show(QStringLiteral("OrderingScreen")));
    ASSERT_TRUE(waitOrdering());
    orderingScreen()->form()->setCollection(false);
    orderingScreen()->form()->setDelivery(false);
    ASSERT_TRUE(press(QStringLiteral("save-ordering")));
    ASSERT_TRUE(
        waitSnack(QStringLiteral("Customers need a way to get their food: keep collection or delivery on.")));
    // Read from the engine, not from the form, whose switch is still off: the refused save must
    // leave the stored value on.
    EXPECT_EQ(engineCall(QStringLiteral("business.ordering"))["collection"], true);
}

TEST_F(OrderingScreenTest, WithoutTheEngineTheLoadFails) {
    // The final false opens the screen without the engine. The load must then end in an error,
    // with neither form nor save button beside it.
    ASSERT_TRUE(show(QStringLiteral("OrderingScreen"), QStringLiteral("en"), {}, false));
    orderingScreen()->load();
    ASSERT_TRUE(waitOrdering());
    EXPECT_EQ(textOf(QStringLiteral("ordering-error")), QStringLiteral("The business isn’t connected."));
    EXPECT_FALSE(shown(QStringLiteral("ordering-form")));
    EXPECT_FALSE(shown(QStringLiteral("save-ordering")));
}

TEST_F(OrderingScreenTest, Pictures) {
    engineCall(QStringLiteral("business.saveOrdering"), Json::array(),
               Json{{"collection", true},
                    {"delivery", true},
                    {"collection_time", "15–20"},
                    {"delivery_fee", "2.50"},
                    {"min_order", "12"},
                    {"delivery_time", "30–45"},
                    {"delivery_radius_km", "5"},
                    {"delivery_area", "LS1–LS6"}});
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } shots[] = {{"ordering-light", "en", {}},
                 {"ordering-dark", "en", {.dark = true, .rtl = false}},
                 {"ordering-persian-rtl", "faDigits", {.dark = false, .rtl = true}}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        // A fresh harness for each shot keeps the look and wording of the previous one from
        // carrying over.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        ASSERT_TRUE(show(QStringLiteral("OrderingScreen"), QString::fromLatin1(shot.wording), shot.look, true,
                         {640, 1000}));
        ASSERT_TRUE(waitOrdering());
        savePicture(QString::fromLatin1(shot.name));
    }
    // The harness of the last shot is still in place after the loop, so the title must be the
    // Persian one.
    EXPECT_EQ(textOf(QStringLiteral("ordering-title")), QString::fromUtf8("تحویل حضوری و ارسال"));
}

} // namespace
} // namespace brenvik::details_testing
