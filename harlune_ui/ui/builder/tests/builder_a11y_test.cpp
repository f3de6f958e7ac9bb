/*
 * Checks that the builder's screens can be used with a screen reader and read by eye: icon-only
 * buttons must have a name, and text on coloured fills must have enough contrast. The fixture
 * feeds scripted apps to a fake app model, hands that model to QML as "app" and renders the view
 * offscreen or on screen as the harness decides. Name checks walk the item tree for icon buttons,
 * while contrast checks read colours from painted items or from the page model's card data. Pages
 * that load their data later must be waited for and grabbed again before they are inspected.
 */
#include "harlune_ui/ui/builder/builder_page_model.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/builder/app_detail_model.h"
#include "harlune_ui/ui/builder/tests/builder_fixture.h"
#include "harlune_ui/ui/builder/tests/wizard_fixture.h"
#include "harlune_ui/ui/setup/setup_steps_model.h"
#include "harlune_ui/ui/setup/tests/setup_fixture.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace harlune::ui {
namespace builder_a11y {

using namespace harlune::ui::testing;

// The contrast ratio of two opaque colours as the web's accessibility guidelines define it.
double contrastRatio(const QColor& a, const QColor& b) {
    // Each channel is made linear before it is weighted. The weights add up to 1, so white gives 1
    // and black gives 0; alpha plays no part, which is why the colours have to be opaque.
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger luminance on top makes the order of the arguments irrelevant. White and
    // black give 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Builds a small app spec in which only the style and the theme colour vary. An empty theme stands
// for an app that wears its style's own accent.
Json a11ySpec(const std::string& style, const std::string& theme) {
    Json spec = Json::parse(R"({
      "name": "Bella", "summary": "Pizza by the slice",
      "tables": [{"id": "dishes", "title": "Menu", "kind": "list", "access": ["see"],
                  "fields": [{"id": "name", "label": "Name", "type": "text"}]}],
      "pages": [{"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Hi", "text": "Hello"}]}]
    })");
    spec["site"] = Json{{"style", style}, {"tagline", "Hot"}};
    spec["theme"] = theme;
    return spec;
}

class BuilderAccessibility : public ::testing::Test {
protected:
    BuilderAccessibility() {
        model.appsService = &apps;
        apps.links = {{QStringLiteral("This computer"), QStringLiteral("http://localhost:8007")}};
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed load
    // therefore comes back as null, and each caller has to check the result itself. The grab
    // renders a frame before anything is inspected.
    QQuickItem* load(const QString& body, QSize size, Look look = {}) {
        QQuickItem* root = view.load(body, size, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        EXPECT_TRUE(root) << view.errors().toStdString();
        view.grab();
        return root;
    }
    // Starts from the window's content item instead of the loaded root, so items placed beside the
    // root are walked too.
    QStringList unnamed() const { return unnamedIconButtons(view.window()->contentItem()); }
    // Every icon-only control the walk saw, so a check cannot pass on a page it did not look into.
    QStringList seen() const {
        QStringList all;
        for (const IconButton& button : iconOnlyButtons(view.window()->contentItem()))
            all << button.who;
        return all;
    }

    // The order matters at teardown: the view is destroyed first, while the model and the service
    // its items use still exist.
    ScriptedApps apps;
    FakeAppModel model;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Builder"}};
};

TEST_F(BuilderAccessibility, EveryIconButtonOfTheBuilderPageHasAName) {
    apps.list.push_back(ScriptedApps::row(1, QStringLiteral("Bella"), a11ySpec("noir", "")));
    apps.list.push_back(ScriptedApps::row(2, QStringLiteral("Rosa"), a11ySpec("noir", "#2563EB")));
    // Only the first app is running, so the page is checked with one running row and one that is
    // not.
    apps.runs[1] = AppRun::running;
    QQuickItem* root =
        load(QStringLiteral("BuilderPage { width: parent.width; height: 868; model: app }"), {1100, 900});
    ASSERT_TRUE(root);
    // The page model loads after the QML does, so the frame grabbed in load() may predate the
    // rows. Waiting and then grabbing again makes the walk see the finished page.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* page = root->findChild<BuilderPageModel*>();
        return page && page->loaded();
    }));
    view.grab();
    EXPECT_EQ(unnamed(), QStringList());
    // Proves that the walk reached the app rows. Entries have the form "object name (icon name)"
    // and must match as a whole.
    EXPECT_TRUE(seen().contains(QStringLiteral("delete-app-1 (delete)"))) << seen().join(u'|').toStdString();
}

TEST_F(BuilderAccessibility, EveryIconButtonOfTheAppDetailHasAName) {
    apps.list.push_back(
        ScriptedApps::row(7, QStringLiteral("Bella"), a11ySpec("noir", ""), QStringLiteral("A site")));
    QQuickItem* root =
        load(QStringLiteral("AppDetail { width: parent.width; height: 1768; model: app; appId: 7 }"),
             {1200, 1800});
    ASSERT_TRUE(root);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* detail = root->findChild<AppDetailModel*>();
        return detail && detail->loaded();
    }));
    view.grab();
    EXPECT_EQ(unnamed(), QStringList());
    // These three buttons must all have been seen, otherwise the empty list above could come from
    // a page that was only partly built.
    for (const char* key : {"detail-back (arrow_back)", "copy-0 (content_copy)", "pin-eye (eye)"})
        EXPECT_TRUE(seen().contains(QLatin1String(key))) << key << ": " << seen().join(u'|').toStdString();
}

TEST_F(BuilderAccessibility, EveryIconButtonOfTheWizardAndTheSmallPanelsHasAName) {
    // These panels run on the wizard's own fakes, so the fixture's apps and model are not used
    // here; only its view is.
    WizardApps wizardApps;
    WizardAppModel wizardModel;
    wizardModel.appsService = &wizardApps;
    wizardApps.notify = [&] { wizardModel.notifyListeners(); };
    const struct {
        const char* name;
        QString body;
    } cases[] = {
        {"wizard", QStringLiteral("Wizard { width: parent.width; height: 860; model: app }")},
        {"change box",
         QStringLiteral("ChangeBox { width: parent.width; model: app; appId: 4; busy: false }")},
        {"staff assistant", QStringLiteral("StaffAssistant { width: parent.width; model: app; appId: 2 }")},
    };
    // The views are loaded one after another through the same harness, and the case name in each
    // message tells which one failed.
    for (const auto& c : cases) {
        QQuickItem* root =
            view.load(c.body, {900, 900}, {}, {{"app", QVariant::fromValue<QObject*>(&wizardModel)}});
        ASSERT_TRUE(root) << c.name << ": " << view.errors().toStdString();
        view.grab();
        EXPECT_EQ(unnamed(), QStringList()) << c.name;
    }
}

// The walk itself must see an unnamed icon button, or every check above passes on nothing.
TEST_F(BuilderAccessibility, TheWalkFindsAnUnnamedIconButtonAndAcceptsANamedOne) {
    // Four controls, two of each outcome: a bare button, one named through Accessible.name, one
    // named by its visible label, and a plain rectangle whose icon and mouse area make it a button
    // in all but type. The first and the last must be reported.
    ASSERT_TRUE(load(
        QStringLiteral("Btn { objectName: \"bare\"; iconName: \"delete\"; press: function() {} }\n"
                       "Btn { iconName: \"delete\"; press: function() {}; Accessible.name: \"Delete\" }\n"
                       "Btn { iconName: \"delete\"; label: \"Delete\"; press: function() {} }\n"
                       "Rectangle { objectName: \"tile\"; width: 30; height: 30\n"
                       "  Icon { name: \"close\" }\n  MouseArea { anchors.fill: parent } }"),
        {400, 300}));
    EXPECT_EQ(unnamed(), (QStringList{QStringLiteral("bare (delete)"), QStringLiteral("tile (close)")}));
}

// Pills carry state in words: their text must stay readable on every tone, in light and in dark.
TEST_F(BuilderAccessibility, PillTextIsReadableOnEveryToneInBothLooks) {
    // Two looks times five tones give ten pills, each loaded afresh because the look is fixed at
    // load time.
    for (const bool dark : {false, true}) {
        for (const char* tone : {"neutral", "green", "amber", "red", "blue"}) {
            QQuickItem* pill =
                load(QStringLiteral("Pill { objectName: \"p\"; label: \"Live\"; tone: \"%1\" }")
                         .arg(QLatin1String(tone)),
                     {300, 80}, Look{.dark = dark});
            ASSERT_TRUE(pill);
            QQuickItem* shown = view.find(QStringLiteral("p"));
            QQuickItem* label = view.find(QStringLiteral("pill-label"));
            // Both items must exist before their colours are read, since the next lines
            // dereference them.
            ASSERT_TRUE(shown && label) << tone;
            const QColor fill = shown->property("color").value<QColor>();
            const QColor ink = label->property("color").value<QColor>();
            // 4.5 is the guidelines' minimum ratio for text of normal size.
            EXPECT_GE(contrastRatio(ink, fill), 4.5)
                << tone << (dark ? " dark: " : " light: ") << ink.name().toStdString() << " on "
                << fill.name().toStdString();
        }
    }
}

// The letter on an app's swatch is readable on every accent the app can wear: its style's own, or one of
// the colours the setup offers.
TEST_F(BuilderAccessibility, SwatchLettersAreReadableOnEveryOfferedAccent) {
    SetupStepsModel setup(restaurantTemplate(), false, noReading());
    // The list begins with a null string, which becomes an empty theme and so covers the style's
    // own accent.
    QStringList accents{QString()};
    for (const QVariant& swatch : setup.swatches())
        accents << swatch.toMap().value(QStringLiteral("colour")).toString();
    // More than the null entry must be present, or the offered colours would go untested without
    // any failure.
    ASSERT_GT(accents.size(), 1);
    qint64 id = 1;
    // Adds one app for every pair of style and accent. With three offered colours, for example,
    // each style gets four apps, and the ids run on from 1.
    for (const SiteStyle& style : siteStyles())
        for (const QString& accent : accents)
            apps.list.push_back(
                ScriptedApps::row(id++, QStringLiteral("Bella"), a11ySpec(style.id, accent.toStdString())));
    for (const bool dark : {false, true}) {
        QQuickItem* root =
            load(QStringLiteral("BuilderPage { width: parent.width; height: 868; model: app }"), {1100, 900},
                 Look{.dark = dark});
        ASSERT_TRUE(root);
        // Declared outside the wait because the card checks below go on using the page that the
        // lambda finds.
        BuilderPageModel* page = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            page = root->findChild<BuilderPageModel*>();
            return page && page->loaded();
        }));
        view.grab();
        // Every card's colours, shown or scrolled away...
        ASSERT_EQ(page->apps().size(), static_cast<qsizetype>(apps.list.size()));
        for (const QVariant& card : page->apps()) {
            const QVariantMap look = card.toMap().value(QStringLiteral("swatch")).toMap();
            const QColor square = look.value(QStringLiteral("accent")).value<QColor>();
            const QColor ink = look.value(QStringLiteral("onAccent")).value<QColor>();
            EXPECT_GE(contrastRatio(ink, square), 4.5)
                << ink.name().toStdString() << " on " << square.name().toStdString();
        }
        // ...and what the shown swatches really paint.
        int letters = 0;
        // A breadth-first walk over the visual children: each item taken from the front adds its
        // own children at the back. It gathers every letter, as many items share this object name.
        QList<QQuickItem*> items{root};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            items += item->childItems();
            // isVisible() is also false when an ancestor is hidden. The parent is needed because
            // it is the square whose colour lies behind the letter.
            if (item->objectName() != QStringLiteral("swatch-letter") || !item->isVisible() ||
                !item->parentItem())
                continue;
            ++letters;
            const QColor square = item->parentItem()->property("color").value<QColor>();
            const QColor ink = item->property("color").value<QColor>();
            EXPECT_GE(contrastRatio(ink, square), 4.5)
                << ink.name().toStdString() << " on " << square.name().toStdString();
        }
        // Without this, a page that painted no letters would pass the loop with nothing compared.
        EXPECT_GT(letters, 0) << "the first cards show their swatches";
    }
}

} // namespace builder_a11y
} // namespace harlune::ui
