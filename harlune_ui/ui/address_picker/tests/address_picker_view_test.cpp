/*
 * Drives the AddressPicker QML component from typed text through hits, pin, messages and the map
 * picker, and checks both what is on screen and what lands in the AddressSpot it shares with the
 * fixture. The type-ahead runs on a manual clock, so a search starts only after a test advances
 * the clock and fires the due timers. The answers then come in through the event loop, which the
 * tests keep turning with a time limit until the model is no longer busy. The component has to be
 * loaded before anything else, because the model is looked up inside it.
 */
#include "harlune_ui/ui/address_picker/address_picker_model.h"

#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/address_picker/address_finder.h"
#include "harlune_ui/ui/address_picker/address_spot.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using testing::GeoPeer;

// The real finder whose typed search answers a fixed list: twelve houses, more than the list shows at first.
class TwelveFinder : public AddressFinder {
public:
    using AddressFinder::AddressFinder;
    // Ignores the typed text and answers without suspending. The title is also what the tests find
    // a row by: the eighth hit is looked up as "hit-8 Marlow Street".
    QCoro::Task<std::vector<AddressHit>> search(QString) override {
        std::vector<AddressHit> hits;
        for (int i = 1; i <= 12; ++i) {
            const QString title = QStringLiteral("%1 Marlow Street").arg(i);
            hits.push_back(
                {"house", {title + ", York", 53.9593, -1.0813}, "Micklegate, York, YO1 7HH", title});
        }
        co_return hits;
    }
};

class AddressPickerView : public ::testing::Test {
protected:
    QQuickItem*
    load(testing::Look look = {}, QSize size = {560, 700},
         const QString& label = QStringLiteral("Address (optional)"),
         const QString& help = QStringLiteral("Pick your address from the list, type it yourself, or put "
                                              "the pin on your door: your website then shows exactly "
                                              "where you are.")) {
        // The names in the snippet must match the keys of the list below. Label and help go in as
        // values and not as QML text, so quotes or right-to-left script in them need no escaping.
        // The object name is what picker() looks for.
        QQuickItem* root = view.load(
            QStringLiteral("AddressPicker { objectName: \"picker\"; width: parent.width; spot: theSpot; "
                           "timers: theTimers; label: theLabel; helpText: theHelp }"),
            size, look,
            {{"theSpot", QVariant::fromValue<QObject*>(&spot)},
             {"theTimers", QVariant::fromValue<QObject*>(&timers)},
             {"theLabel", label},
             {"theHelp", help}});
        // ASSERT_TRUE returns void and can't be used in a function that returns a pointer. The
        // tests therefore wrap load() in ASSERT_TRUE themselves to stop when the QML does not
        // load.
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // Needs a loaded view. The model is looked up anew on each call because a test may load more
    // than once, as shots does, and a kept pointer would then belong to the earlier component.
    AddressPickerModel* picker() {
        auto* model = qobject_cast<AddressPickerModel*>(view.property("picker", "model").value<QObject*>());
        EXPECT_TRUE(model);
        return model;
    }
    // False both for an item that doesn't exist and for one that is hidden. Where a test must know
    // that the item was not created at all, it checks view.find() instead.
    bool shows(const QString& key) {
        QQuickItem* item = view.find(key);
        return item && item->isVisible();
    }
    // The order matters: the edit comes first, then the clock moves by the full type-ahead delay,
    // and only then can fireDue() find the timer due. A failed ASSERT in here leaves this helper
    // only, not the test that called it.
    void search(const QString& text) {
        picker()->edit(text);
        clock.advance(AddressPickerModel::typeAhead);
        timers.fireDue();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !picker()->busy(); }, 8000));
        view.grab();
    }
    // Call this before saving a picture that contains the map, or the picture depends on how many
    // tiles happened to have arrived.
    void tilesLoaded() {
        QQuickItem* map = view.find(QStringLiteral("place-map-view"));
        ASSERT_TRUE(map);
        ASSERT_TRUE(QTest::qWaitFor([map] { return map->property("missingTiles").toInt() == 0; }, 8000));
    }

    // The order of these members matters. The timers hold on to the clock, so the clock comes
    // first. The view comes last and is destroyed first, because load() hands it bare pointers to
    // the spot and the timers.
    GeoPeer geo;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    AddressSpot spot;
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.AddressPicker"}};
};

TEST_F(AddressPickerView, typingPickingAndThePin) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(view.find("biz-address"));
    EXPECT_EQ(view.property("biz-address", "placeholderText"), "Start typing your address or postcode");
    EXPECT_TRUE(shows("biz-map"));
    EXPECT_EQ(view.find("biz-map")->property("label"), "Choose on the map");
    EXPECT_FALSE(shows("biz-hits"));
    EXPECT_FALSE(view.find("biz-place-map"));

    view.type("biz-address", "Marlow Bak");
    EXPECT_EQ(spot.address()->text(), "Marlow Bak") << "the field edits the spot's text";
    // Nothing has been looked up yet: the edit alone only starts the wait. The busy sign is
    // checked right after firing, before the event loop turns and lets the answer in.
    clock.advance(AddressPickerModel::typeAhead);
    timers.fireDue();
    EXPECT_TRUE(shows("biz-address-busy"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !picker()->busy(); }, 8000));
    view.grab();
    EXPECT_TRUE(shows("biz-hits"));
    ASSERT_TRUE(shows("hit-Marlow Bakery"));
    EXPECT_FALSE(shows("hits-more"));

    view.click("hit-Marlow Bakery");
    EXPECT_EQ(spot.address()->text(), "8 Marlow Street, Micklegate, York, YO1 7HH");
    EXPECT_EQ(view.property("biz-address", "text"), spot.address()->text());
    EXPECT_FALSE(shows("biz-hits"));
    view.grab();
    ASSERT_TRUE(shows("biz-place-map"));
    EXPECT_EQ(view.find("biz-map")->property("label"), "Expand map");
    EXPECT_TRUE(shows("biz-pin-off"));

    view.click("biz-pin-off");
    view.grab();
    // Taking the pin off removes the map and turns the button's label back, but the address text
    // stays as picked.
    EXPECT_FALSE(spot.hasPin());
    EXPECT_FALSE(view.find("biz-place-map"));
    EXPECT_EQ(view.find("biz-map")->property("label"), "Choose on the map");
    EXPECT_EQ(spot.address()->text(), "8 Marlow Street, Micklegate, York, YO1 7HH");
}

TEST_F(AddressPickerView, showAllRow) {
    ASSERT_TRUE(load());
    // The finder has to be swapped before the search starts. With twelve hits the list shows eight
    // and a "Show all 12" row, so the ninth has no item until that row is clicked.
    picker()->setFinder(std::make_shared<TwelveFinder>(&timers));
    search(QStringLiteral("Marlow Street"));
    ASSERT_TRUE(shows("hits-more"));
    EXPECT_EQ(view.find("hits-more")->property("title"), "Show all 12");
    EXPECT_TRUE(shows("hit-8 Marlow Street"));
    EXPECT_FALSE(view.find("hit-9 Marlow Street"));
    view.click("hits-more");
    view.grab();
    EXPECT_TRUE(shows("hit-12 Marlow Street"));
    EXPECT_FALSE(shows("hits-more"));
}

TEST_F(AddressPickerView, messagesUnderTheField) {
    ASSERT_TRUE(load());
    search(QStringLiteral("Qqqzzx Wwwv"));
    EXPECT_TRUE(shows("biz-nothing"));
    // Set only after the first search, so that one gets a real empty answer. The same search path
    // now fails, and the error has to replace the "nothing found" line, not join it.
    geo.fault({{"path", "/photon/"}, {"status", 500}});
    search(QStringLiteral("Marlow"));
    EXPECT_FALSE(shows("biz-nothing"));
    ASSERT_TRUE(shows("biz-error"));
    EXPECT_EQ(
        view.property("biz-error", "text"),
        "The address search isn’t answering just now. Type your address yourself, or choose on the map.");
    EXPECT_EQ(view.property("biz-error", "color").value<QColor>(), QColor("#E5484D"));

    // Under no list at all (two characters drop everything).
    picker()->edit(QStringLiteral("yo"));
    // The clock has not moved since the edit, so the old message must go with the edit itself and
    // not with a later search.
    view.grab();
    EXPECT_FALSE(shows("biz-error"));
    EXPECT_FALSE(shows("biz-nothing"));
    // The delay keeps the postcode lookup open long enough for the busy line to be seen. The text
    // is typed in lower case, while the line shows the postcode as "YO1 7HH".
    geo.fault({{"path", "/postcodes.io/"}, {"delayMs", 300}});
    picker()->edit(QStringLiteral("yo1 7hh"));
    clock.advance(AddressPickerModel::typeAhead);
    timers.fireDue();
    view.grab();
    ASSERT_TRUE(shows("biz-busy-line"));
    EXPECT_EQ(view.property("biz-busy-line", "text"),
              "Finding the houses, businesses and streets in YO1 7HH…");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !picker()->busy(); }, 8000));
    view.grab();
    EXPECT_FALSE(shows("biz-busy-line"));
    EXPECT_TRUE(shows("hit-YO1 7HH") || shows("hits-more"));
}

TEST_F(AddressPickerView, clearButtonEmptiesTheField) {
    ASSERT_TRUE(load());
    search(QStringLiteral("Marlow"));
    ASSERT_TRUE(shows("biz-hits"));
    ASSERT_TRUE(shows("biz-address-clear"));
    view.click("biz-address-clear");
    view.grab();
    EXPECT_EQ(spot.address()->text(), "");
    EXPECT_EQ(view.property("biz-address", "text"), "");
    EXPECT_FALSE(shows("biz-hits"));
    EXPECT_FALSE(shows("biz-address-clear"));
}

// The map opens over the window with the field's text and the pin; what it returns lands in the spot.
TEST_F(AddressPickerView, theMapButtonOpensTheMapPicker) {
    ASSERT_TRUE(load({}, {760, 700}));
    // The spaces around the text are deliberate: the map's own field has to show it trimmed, as "2
    // Marlow Street".
    spot.set(53.9593, -1.0813, QStringLiteral("  2 Marlow Street  "));
    view.grab();
    view.click("biz-map");
    QQuickItem* use = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The search starts at the window's content item, since the map lies over the window.
            // The item is kept in the outer variable because it is clicked after the wait.
            use = testing::findItem(view.window()->contentItem(), QStringLiteral("map-use"));
            return use && use->isVisible();
        },
        8000));
    QQuickItem* address = testing::findItem(view.window()->contentItem(), QStringLiteral("map-address"));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->property("text"), "2 Marlow Street");
    view.click(use);
    ASSERT_TRUE(QTest::qWaitFor([this] { return spot.address()->text() == "2 Marlow Street"; }, 8000));
    // Compared exactly: a pin that nobody moved must come back from the map unchanged.
    EXPECT_EQ(spot.lat(), 53.9593);
    EXPECT_EQ(spot.lng(), -1.0813);
}

TEST_F(AddressPickerView, shots) {
    const std::pair<const char*, testing::Look> looks[] = {
        {"light", {}}, {"dark", {true, false}}, {"rtl", {false, true}}};
    for (const auto& [name, look] : looks) {
        // The spot outlives each load, so the pin and text of the previous look would otherwise
        // show up in the next one.
        spot.set(std::nullopt, std::nullopt);
        spot.address()->setText(QString());
        // The page passes its own (here Persian) label and help in right-to-left.
        ASSERT_TRUE(look.rtl
                        ? load(look, {560, 700}, QStringLiteral("نشانی (اختیاری)"),
                               QStringLiteral("نشانی خود را از فهرست برگزینید یا سنجاق را روی در بگذارید."))
                        : load(look));
        search(QStringLiteral("Marlow"));
        ASSERT_TRUE(shows("biz-hits"));
        view.savePng(QStringLiteral("address-picker-hits-%1").arg(name));
        // Picks whatever hit the model lists first, so the pictures don't depend on one fixed
        // title.
        view.click(view.find(picker()->rows().value(0).toMap().value("key").toString()));
        view.grab();
        ASSERT_TRUE(shows("biz-place-map"));
        tilesLoaded();
        view.savePng(QStringLiteral("address-picker-pin-%1").arg(name));
    }
}

} // namespace
} // namespace harlune::ui
