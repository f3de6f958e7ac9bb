// The big action button: its colours by kind, its sizes, and the faded look of a button without an action,
// which takes no press.

#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_views.h"

#include "harlune_ui/theme/hl_colors.h"

#include <QColor>

#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {

// Builds the three kinds side by side and reads their parts by object name. A hidden-state check
// and a press check can so share one scene.
class BigButtonView : public SheetViewTest {
protected:
    // One button of each kind; `withAction` gives them a press that counts.
    QQuickItem* showButtons(bool withAction) {
        // The text replaces each %1 below. When it is empty the buttons are built without any
        // `press` binding, which is the state the fading depends on.
        const QString press = withAction ? QStringLiteral("press: () => counter.presses += 1") : QString();
        return show(
            QStringLiteral("Item { id: counter; objectName: \"counter\"; property int presses: 0; width: 1; "
                           "height: 1 }\n"
                           "BigButton { objectName: \"positive\"; width: 300; label: \"Finish delivery\"; "
                           "positive: true; large: true; iconName: \"check\"; %1 }\n"
                           "BigButton { objectName: \"primary\"; width: 300; label: \"I’ve arrived\"; "
                           "primary: true; %1 }\n"
                           "BigButton { objectName: \"plain\"; width: 300; label: \"Take cash\"; %1 }")
                .arg(press));
    }
    // The inner name is the same in each button, so the search starts from the named button and
    // not from the scene.
    QColor fillOf(const QString& name) {
        return harlune::ui::testing::findItem(item(name), QStringLiteral("big-button-fill"))
            ->property("color")
            .value<QColor>();
    }
    qreal fillOpacity(const QString& name) {
        return harlune::ui::testing::findItem(item(name), QStringLiteral("big-button-fill"))->opacity();
    }
    // opacity() gives an item's own value, not the one combined with its parents, so the fade is
    // read from the label's parent.
    qreal labelOpacity(const QString& name) {
        return harlune::ui::testing::findItem(item(name), QStringLiteral("big-button-label"))
            ->parentItem()
            ->opacity();
    }
    int presses() { return item(QStringLiteral("counter"))->property("presses").toInt(); }
};

// The positive fill is checked against a fixed colour, the other two against the light theme.
// `large` is set on the positive button alone, which gives 64 against 52 for the plain one.
TEST_F(BigButtonView, KindsTakeTheirColoursAndSizes) {
    ASSERT_TRUE(showButtons(true));
    const harlune::ui::HLColors& colours = harlune::ui::HLColors::light();
    EXPECT_EQ(fillOf(QStringLiteral("positive")), QColor(0x2B, 0xB6, 0x73));
    EXPECT_EQ(item(QStringLiteral("positive"))->property("textColor").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(fillOf(QStringLiteral("primary")), harlune::ui::HLAccent::businessLight().accentPrimary);
    EXPECT_EQ(item(QStringLiteral("primary"))->property("textColor").value<QColor>(),
              harlune::ui::HLAccent::businessLight().accentOnPrimary);
    EXPECT_EQ(fillOf(QStringLiteral("plain")), colours.surface);
    EXPECT_EQ(item(QStringLiteral("plain"))->property("borderColor").value<QColor>(), colours.lineColor);
    EXPECT_EQ(item(QStringLiteral("positive"))->height(), 64);
    EXPECT_EQ(item(QStringLiteral("plain"))->height(), 52);
    EXPECT_EQ(fillOpacity(QStringLiteral("plain")), 1.0);

    // One press on one button moves the shared counter from 0 to 1.
    ASSERT_TRUE(press(QStringLiteral("primary")));
    EXPECT_EQ(presses(), 1);
    savePicture(QStringLiteral("big-buttons-light"));
}

// Nothing in the scene sets `enabled`; the buttons become disabled purely because they have no
// `press`. Fill and label fade by different amounts, 0.5 and 0.6.
TEST_F(BigButtonView, WithoutAnActionItFadesAndTakesNoPress) {
    ASSERT_TRUE(showButtons(false));
    for (const char* name : {"positive", "primary", "plain"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(item(QString::fromLatin1(name))->isEnabled());
        EXPECT_DOUBLE_EQ(fillOpacity(QString::fromLatin1(name)), 0.5);
        // 0.6 has no exact binary form, unlike 0.5 above, so a small difference is allowed.
        EXPECT_NEAR(labelOpacity(QString::fromLatin1(name)), 0.6, 1e-6);
        ASSERT_TRUE(press(QString::fromLatin1(name)));
    }
    EXPECT_EQ(presses(), 0);
    savePicture(QStringLiteral("big-buttons-disabled-light"));
}

} // namespace
} // namespace brenvik::deliveries_testing
