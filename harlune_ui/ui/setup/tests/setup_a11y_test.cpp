/*
 * Loads the setup screens as QML into a window, then checks that Tab moves through them in a
 * sensible order and that icon-only buttons have a name. The fixture owns the steps model and the
 * view. loadSteps joins the two, and the helpers then press keys in the window or walk its item
 * tree. The two tests of the steps call loadSteps first, while the details form test puts its own
 * model and page into the same view.
 */
#include "harlune_ui/ui/setup/setup_steps_model.h"

#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/setup/business_details_model.h"
#include "harlune_ui/ui/setup/tests/business_details_fixture.h"
#include "harlune_ui/ui/setup/tests/setup_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace setup_a11y {

using namespace harlune::ui::testing;

class SetupAccessibility : public ::testing::Test {
protected:
    // Declared before the view so that it is destroyed after it: the QML side is handed only a raw
    // pointer to this model.
    std::unique_ptr<SetupStepsModel> steps =
        std::make_unique<SetupStepsModel>(restaurantTemplate(), false, noReading());
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Setup"}};

    // The content is 32 lower than the window, so the default height of 1400 gives it 1368.
    QQuickItem* loadSteps(QSize size = {900, 1400}) {
        QQuickItem* root =
            view.load(QStringLiteral("StepContent { width: parent.width; height: %1; steps: setup }")
                          .arg(size.height() - 32),
                      size, {}, {{QStringLiteral("setup"), QVariant::fromValue<QObject*>(steps.get())}});
        // EXPECT, not ASSERT: ASSERT returns without a value, which doesn't compile in a function
        // that returns a pointer. The caller can therefore get null.
        EXPECT_TRUE(root) << view.errors().toStdString();
        view.grab();
        return root;
    }
    // Earlier steps' delegates may linger hidden until they are deleted.
    QQuickItem* shown(const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Searches breadth first from the window's root. A hidden item is dropped with its whole
        // subtree, so a leftover delegate of the same name can't be returned.
        QList<QQuickItem*> items{view.window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                return item;
            items += item->childItems();
        }
        return nullptr;
    }
    QString focusedName() const {
        QQuickItem* focused = view.window()->activeFocusItem();
        // A text field's inner editor takes the focus for its field.
        while (focused && focused->objectName().isEmpty() && focused->parentItem())
            focused = focused->parentItem();
        return focused ? focused->objectName() : QString();
    }
    // The result starts with the item that took the focus and adds one name per press, so 11
    // presses give 12 names.
    QStringList tabOrder(const QString& from, int presses) {
        QQuickItem* first = shown(from);
        EXPECT_TRUE(first) << from.toStdString();
        if (!first)
            return {};
        first->forceActiveFocus(Qt::TabFocusReason);
        QStringList order{focusedName()};
        for (int i = 0; i < presses; ++i) {
            pressKey(view.window(), Qt::Key_Tab);
            order << focusedName();
        }
        return order;
    }
    QStringList seen() const {
        QStringList all;
        for (const IconButton& button : iconOnlyButtons(view.window()->contentItem()))
            all << button.who;
        return all;
    }
};

TEST_F(SetupAccessibility, TabGoesFromTheBusinessFieldsThroughTheSocialsToTheButtons) {
    loadSteps();
    // The social fields are opened before the walk so that they take part in the tab order.
    QQuickItem* open = shown(QStringLiteral("social-open"));
    ASSERT_TRUE(open);
    view.click(open);
    view.grab();
    // The fields, every social link in the order shown, the step's buttons in reading order, then round.
    EXPECT_EQ(tabOrder(QStringLiteral("biz-name"), 11),
              (QStringList{"biz-name", "biz-phone", "biz-email", "social-instagram", "social-facebook",
                           "social-tiktok", "social-x", "social-youtube", "social-linkedin", "setup-cancel",
                           "setup-next", "biz-name"}));
    // Shift+Tab walks back the same way.
    shown(QStringLiteral("setup-next"))->forceActiveFocus(Qt::TabFocusReason);
    // Qt reports Shift+Tab as Key_Backtab. sendEvent delivers it before returning and doesn't take
    // ownership, so the event can live on the stack.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::sendEvent(view.window(), &back);
    EXPECT_EQ(focusedName(), QStringLiteral("setup-cancel"));
}

TEST_F(SetupAccessibility, EveryIconButtonOfEveryStepHasAName) {
    loadSteps();
    QStringList all;
    for (int step = 0; step < steps->stepCount(); ++step) {
        // go() takes a distance, not an index: moving from step 2 to step 3 passes 1, and the
        // first round passes 0.
        steps->go(step - steps->step());
        view.grab();
        // Removes the delegates that the step before left for deletion, so that the lists below
        // are about the step now showing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.grab();
        EXPECT_EQ(unnamedIconButtons(view.window()->contentItem()), QStringList()) << "step " << step;
        all << seen();
    }
    // An empty list of unnamed buttons would also come from a walk that met no icon buttons, so
    // two known ones must have been seen.
    for (const char* key : {"count-minus (remove)", "count-plus (add)"})
        EXPECT_TRUE(all.contains(QLatin1String(key))) << key << ": " << all.join(u'|').toStdString();
}

TEST_F(SetupAccessibility, EveryIconButtonOfTheDetailsFormHasAName) {
    DetailsApps apps;
    // Declared after apps, which it points to, so it goes first when the test ends.
    DetailsAppModel model;
    model.appsService = &apps;
    apps.current = sampleDetails();
    QQuickItem* root = view.load(QStringLiteral("BusinessDetailsPage { width: parent.width; height: 2568; "
                                                "model: app; appId: 42; justMade: true }"),
                                 {900, 2600}, {}, {{"app", QVariant::fromValue<QObject*>(&model)}});
    ASSERT_TRUE(root) << view.errors().toStdString();
    // The page's model may not exist or may not have loaded yet. Both count as "not ready", and
    // the wait polls until it is loaded or the time runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* page = root->findChild<BusinessDetailsModel*>(QStringLiteral("business-details-model"));
        return page && page->loaded();
    }));
    view.grab();
    EXPECT_EQ(unnamedIconButtons(view.window()->contentItem()), QStringList());
    for (const char* key : {"details-about-mic (mic)", "details-list-mic (mic)"})
        EXPECT_TRUE(seen().contains(QLatin1String(key))) << key << ": " << seen().join(u'|').toStdString();
}

} // namespace setup_a11y
} // namespace harlune::ui
