/*
 * Loads the picker's QML in a view harness and works it as a user would, finding items by their
 * names. Typing and clicks reach the state object inside the loaded item, which asks a fake apps
 * service, and the tests then look at which items are visible and what they say. The typing delay
 * runs on a manual clock, but answers arrive through the real event loop, so tests wait for them.
 * A view must be loaded before the state can be reached. The last test saves pictures of the main
 * states in several looks.
 */
#include "harlune_ui/ui/site_address_picker/site_address_picker_state.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/site_address_picker/tests/fake_site_apps.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::ui {
namespace {

using testing::FakeAppModel;
using testing::FakeSiteApps;

AddressCheck openSite(const QString& name) {
    return {.available = true,
            .name = name,
            .url = "https://" + name + ".brenvik.site",
            .suggestion = {},
            .suggestions = {},
            .reason = std::nullopt};
}

class SiteAddressPickerView : public ::testing::Test {
protected:
    FakeSiteApps apps;
    FakeAppModel model;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    // Declared last so that it is destroyed first: the loaded items, with the state among them, go
    // while the timers, model and service they use still exist.
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.SiteAddressPicker"}};

    SiteAddressPickerView() {
        model.appsService = &apps;
        // "bella" is refused with two alternatives and "bella-pizza" is free, so a test can go
        // from one to the other through a suggestion. "bella-2" has no answer here and is only
        // looked at.
        apps.answers["bella"] = AddressCheck{.available = false,
                                             .name = "bella",
                                             .url = "https://bella.brenvik.site",
                                             .suggestion = "bella-pizza",
                                             .suggestions = {"bella-pizza", "bella-2"},
                                             .reason = "That name is taken."};
        apps.answers["bella-pizza"] = openSite("bella-pizza");
    }

    QQuickItem* load(QSize size = {520, 220}, testing::Look look = {},
                     const QString& label = QStringLiteral("Website address")) {
        // The label is pasted into the QML source between double quotes, so it must not contain a
        // double quote or a backslash. The model is handed over as a plain QObject pointer under
        // the name `app`, which the source refers to.
        QQuickItem* root = view.load(
            QStringLiteral("SiteAddressPicker { width: parent.width; model: app; appId: 7; label: \"%1\" }")
                .arg(label),
            size, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded and the null root is returned, so a caller that needs the view has to test it.
        EXPECT_TRUE(root) << view.errors().toStdString();
        if (root)
            state()->setTimers(&timers);
        return root;
    }
    // Needs a loaded root. The state is created by the QML, so it is looked up by object name each
    // time and belongs to the current view.
    SiteAddressPickerState* state() const {
        return view.root()->findChild<SiteAddressPickerState*>("site-address-state");
    }
    // An item that does not exist counts as not shown, so a false result covers both a hidden item
    // and one that was not created.
    bool shows(const QString& name) const {
        QQuickItem* item = view.find(name);
        return item && item->isVisible();
    }
    // Lets the typing delay pass and the check's answer arrive.
    void checkNow() {
        clock.advance(SiteAddressPickerState::checkDelay);
        timers.fireDue();
        // The manual clock only ends the delay; the answer still needs the event loop. Waiting for
        // the end of busy also works when the rule refuses the name and no call is made.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state()->busy(); }));
        view.grab();
    }
};

TEST_F(SiteAddressPickerView, typedNameIsCheckedAndItsAddressShown) {
    load();
    view.type("site-address", "Bella-Pizza");
    // The field keeps what was typed, capitals included. Only the name sent to the service is
    // lowered, as the check below shows.
    EXPECT_EQ(state()->name()->text(), "Bella-Pizza");
    EXPECT_TRUE(shows("site-address-busy"));
    EXPECT_TRUE(apps.checks.isEmpty());
    checkNow();
    ASSERT_EQ(apps.checks.size(), 1);
    EXPECT_EQ(apps.checks[0].name, "bella-pizza");
    EXPECT_EQ(apps.checks[0].id, 7);
    EXPECT_FALSE(shows("site-address-busy"));
    EXPECT_TRUE(shows("site-address-url"));
    EXPECT_EQ(view.property("site-address-url-text", "text").toString(), "https://bella-pizza.brenvik.site");
    EXPECT_FALSE(shows("site-address-message"));
    EXPECT_FALSE(shows("site-address-suggestions"));
}

TEST_F(SiteAddressPickerView, takenNameOffersOthersToTry) {
    load();
    view.type("site-address", "bella");
    checkNow();
    EXPECT_TRUE(shows("site-address-message"));
    EXPECT_EQ(view.property("site-address-message", "text").toString(), "That name is taken.");
    EXPECT_FALSE(shows("site-address-url"));
    ASSERT_TRUE(shows("site-address-suggestions"));
    EXPECT_TRUE(shows("site-address-suggestion-bella-2"));

    view.click("site-address-suggestion-bella-pizza");
    EXPECT_EQ(view.property("site-address", "text").toString(), "bella-pizza");
    // The click filled the field but did not check it, so the delay has to pass a second time
    // before the address appears.
    checkNow();
    EXPECT_EQ(apps.checks.last().name, "bella-pizza");
    EXPECT_TRUE(shows("site-address-url"));
    EXPECT_FALSE(shows("site-address-suggestions"));
}

TEST_F(SiteAddressPickerView, brokenNameShowsTheRuleAndSendsNothing) {
    load();
    view.type("site-address", "-bella");
    checkNow();
    EXPECT_TRUE(apps.checks.isEmpty());
    EXPECT_EQ(view.property("site-address-message", "text").toString(),
              "Use 3 to 30 letters, digits or single hyphens, with no hyphen at either end.");
}

TEST_F(SiteAddressPickerView, fieldWaitsWhileTheNameIsSaved) {
    load();
    view.type("site-address", "bella-pizza");
    checkNow();
    apps.holdSets = true;
    auto saving = state()->save();
    // The save sends its recheck first, so the set call appears only after the event loop has
    // delivered that answer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return apps.heldSets() == 1; }));
    view.grab();
    // While the save is under way the field is disabled, so a user cannot type over the name being
    // stored.
    EXPECT_FALSE(view.find("site-address")->isEnabled());
    EXPECT_TRUE(shows("site-address-busy"));
    apps.releaseSet(0);
    EXPECT_TRUE(platform::testing::runTask(std::move(saving)));
    view.grab();
    EXPECT_TRUE(view.find("site-address")->isEnabled());
    ASSERT_EQ(apps.sets.size(), 1);
    EXPECT_EQ(apps.sets[0].second, "bella-pizza");
}

TEST_F(SiteAddressPickerView, shots) {
    // This local type hides `testing::Look` by name, which is why the member below is written with
    // its namespace.
    struct Look {
        const char* name;
        testing::Look look;
        QString label;
    };
    const Look looks[] = {
        {"light", {false, false}, "Website address"},
        {"dark", {true, false}, "Website address"},
        {"rtl", {false, true}, "نشانی وب‌سایت"},
    };
    struct State {
        const char* name;
        QString typed;
        bool answered;
    };
    // "checking" is not answered, so the picture is taken during the delay. With three looks and
    // four states the loops save twelve pictures, for instance "site-address-picker-taken-dark".
    const State states[] = {
        {"checking", "bella", false},
        {"available", "bella-pizza", true},
        {"taken", "bella", true},
        {"rule", "bella--pizza", true},
    };
    for (const Look& l : looks) {
        for (const State& s : states) {
            const QString name = QStringLiteral("site-address-picker-%1-%2").arg(s.name, l.name);
            ASSERT_TRUE(load({520, 200}, l.look, l.label)) << name.toStdString();
            view.type("site-address", s.typed);
            if (s.answered)
                checkNow();
            EXPECT_FALSE(view.savePng(name).isEmpty()) << name.toStdString();
        }
    }
}

} // namespace
} // namespace harlune::ui
