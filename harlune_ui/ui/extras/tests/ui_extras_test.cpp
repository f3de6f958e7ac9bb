/*
 * Tests what a host can add to the engine UI: the gate, the product name, slot views and the
 * brand. The first tests call the free functions with no record, an empty one and a filled one.
 * The view tests place a UiExtras on one item through the attached property and check that items
 * below it see the record while items beside it do not. Text items print the attached methods'
 * answers so that the tests can read them.
 */
#include "harlune_ui/testing/qml_faults.h"
#include "harlune_ui/testing/view_harness.h"

#include "harlune_ui/ui/extras/ui_extras.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

TEST(UiAllows, gateAnswers) {
    EXPECT_TRUE(uiAllows(nullptr, "answering"));
    UiExtras extras;
    EXPECT_TRUE(uiAllows(&extras, "answering")); // no gate
    // The gate gives each of its three possible answers: no for one key, yes for another, and
    // nothing for all the rest.
    extras.gate = [](const QString& key) -> std::optional<bool> {
        if (key == u"answering")
            return false;
        if (key == u"page.calls")
            return true;
        return std::nullopt;
    };
    EXPECT_FALSE(uiAllows(&extras, "answering"));
    EXPECT_TRUE(uiAllows(&extras, "page.calls"));
    EXPECT_TRUE(uiAllows(&extras, "home.live")); // no opinion counts as allowed
}

// Relies on setAppName not having been called before in this process, since the expected fallback
// is the built-in name.
TEST(AppNameOf, productNameElseApplicationName) {
    EXPECT_EQ(appNameOf(nullptr), "Brenvik");
    UiExtras extras;
    EXPECT_EQ(appNameOf(&extras), "Brenvik");
    extras.productName = "Harlune";
    EXPECT_EQ(appNameOf(&extras), "Harlune");
}

} // namespace

namespace testing {
namespace {

// A host's slot view: a banner 20 high.
void makeBanner(QQmlComponent& banner) {
    // The source is given inline, so the address only serves as the component's base URL and need
    // not exist.
    banner.setData(
        "import QtQuick\nRectangle { objectName: \"banner\"; implicitWidth: 100; implicitHeight: 20 }",
        QUrl("qrc:/test/Banner.qml"));
}

TEST(UiExtrasView, slotsAndBrandFollowTheNearestRecord) {
    ViewHarness view({QStringLiteral("Harlune.Ui.Extras")});
    // The host makes its record before it shows the engine UI.
    UiExtras host;
    host.productName = "Brenvik Business";
    // The component is made on the view's own engine, because a component belongs to the engine it
    // was created with.
    QQmlComponent banner(&view.engine());
    makeBanner(banner);
    // The view is stored as a QObject pointer, the form in which the lookup reads values that were
    // not written in QML.
    host.slotViews.insert("home.top", QVariant::fromValue<QObject*>(&banner));
    // Two sibling items ask for the same slot key and name, but only the first carries the record,
    // so any difference between them comes from their place in the tree.
    ASSERT_TRUE(view.load(R"(
        Item {
            width: 400; height: 120
            UiExtras.extras: host
            Column {
                Slot { objectName: "filled"; key: "home.top" }
                Slot { objectName: "empty"; key: "lines.phones" }
                Brand { objectName: "brand" }
                Text { objectName: "name"; text: UiExtras.appName() }
                Text { objectName: "allowed"; text: UiExtras.allows("answering") }
            }
        }
        Item {
            width: 400; height: 60
            Column {
                Slot { objectName: "outside"; key: "home.top" }
                Text { objectName: "plainName"; text: UiExtras.appName() }
            }
        }
    )",
                          {480, 260}, {}, {{"host", QVariant::fromValue<QObject*>(&host)}}))
        << view.errors().toStdString();
    EXPECT_TRUE(view.find("banner"));
    // A slot without a view must take no room, otherwise every unused place would leave a gap in
    // the page.
    EXPECT_EQ(view.find("empty")->width(), 0);
    EXPECT_EQ(view.find("empty")->height(), 0);
    EXPECT_EQ(view.find("outside")->height(), 0);
    EXPECT_EQ(view.property("name", "text"), "Brenvik Business");
    EXPECT_EQ(view.property("plainName", "text"), "Brenvik");
    // This host has no gate, so the answer is the default yes, turned into text by the binding.
    EXPECT_EQ(view.property("allowed", "text"), "true");
    EXPECT_TRUE(view.find("brand-mark")->isVisible());
}

TEST(UiExtrasView, aSlotGivenItsKeyLaterShowsItsViewWithoutAFault) {
    // Declared before the view, so it already collects while the QML loads and is still there when
    // the view is destroyed.
    QmlFaults faults;
    ViewHarness view({QStringLiteral("Harlune.Ui.Extras")});
    UiExtras host;
    QQmlComponent banner(&view.engine());
    makeBanner(banner);
    host.slotViews.insert("calls.tests", QVariant::fromValue<QObject*>(&banner));
    // A page's tab decides the key: empty until the tab is chosen.
    ASSERT_TRUE(view.load(R"(
        Item {
            width: 400; height: 120
            UiExtras.extras: host
            property bool chosen: false
            objectName: "page"
            Column {
                Slot { objectName: "tests"; key: parent.parent.chosen ? "calls.tests" : "" }
            }
        }
    )",
                          {480, 160}, {}, {{"host", QVariant::fromValue<QObject*>(&host)}}))
        << view.errors().toStdString();
    EXPECT_FALSE(view.find("banner"));
    EXPECT_EQ(view.find("tests")->height(), 0);
    // Changes the key through its binding after loading, so the slot has to look its view up
    // again.
    view.find("page")->setProperty("chosen", true);
    ASSERT_TRUE(view.find("banner"));
    EXPECT_TRUE(view.find("tests")->isVisible());
    // The slot takes its height from the banner's implicit height of 20.
    EXPECT_EQ(view.find("tests")->height(), 20);
    // Going back to an empty key must hide the slot again, and the whole round trip may not log a
    // single QML fault.
    view.find("page")->setProperty("chosen", false);
    EXPECT_FALSE(view.find("tests")->isVisible());
    EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
}

// Here the record is written in QML, with the brand as an inline Component. The second Brand lies
// outside the record and puts the default mark beside it in the saved picture.
TEST(UiExtrasView, hostBrandReplacesTheWholeMark) {
    ViewHarness view({QStringLiteral("Harlune.Ui.Extras")});
    ASSERT_TRUE(view.load(R"(
        UiExtras { id: host; brand: Component { Text { objectName: "own"; text: "Own brand" } } }
        Rectangle {
            width: 300; height: 60; color: Theme.navy
            UiExtras.extras: host
            Brand { objectName: "brand"; x: 10; y: 10 }
        }
        Rectangle { width: 300; height: 60; color: Theme.navy; Brand { x: 10; y: 10 } }
    )",
                          {340, 160}))
        << view.errors().toStdString();
    EXPECT_TRUE(view.find("own"));
    // Searches below "brand" only, because the other Brand in this scene has a mark of the same
    // name that stays visible.
    EXPECT_FALSE(view.find("brand")->findChild<QQuickItem*>("brand-mark")->isVisible());
    view.savePng("brand-light");
}

} // namespace
} // namespace testing
} // namespace harlune::ui
