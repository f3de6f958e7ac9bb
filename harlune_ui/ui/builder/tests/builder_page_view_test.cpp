/*
 * Loads the BuilderPage component over a fake app model and a scripted apps service, then checks
 * what the page model reports and which named items can be seen. A test scripts the service first,
 * where it needs apps, a limit, run states or failing calls, and only then calls load(), which
 * creates the page and waits until its model has loaded. From there it clicks items by name or
 * calls the page model directly. Results are read back from the model, the items, the service's
 * recorded calls and the toasts.
 */
#include "harlune_ui/ui/builder/builder_page_model.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/builder/tests/builder_fixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using namespace harlune::ui::testing;

// A null style or tagline leaves its key out of "site" altogether, which is a different case from
// an empty string. The summary is written in every case, empty by default. So specWith(nullptr,
// nullptr, "A pizza place") gives an empty "site" object and only the summary for a card to show.
Json specWith(const char* style, const char* tagline, const char* summary = "") {
    Json spec = Json::parse(R"({"name":"x","tables":[],"pages":[]})");
    spec["summary"] = summary;
    Json site = Json::object();
    if (style)
        site["style"] = style;
    if (tagline)
        site["tagline"] = tagline;
    spec["site"] = site;
    return spec;
}

class BuilderPageView : public ::testing::Test {
protected:
    // Order matters here: members are destroyed in reverse, so view goes before the model its page
    // points at, and model goes before the service it points at.
    ScriptedApps apps;
    FakeAppModel model;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Builder"}};
    QQuickItem* root = nullptr;

    BuilderPageView() { model.appsService = &apps; }

    // Ids run from 1, so a count of 2 gives "App 1" and "App 2" with items such as "open-1" and
    // "delete-app-2". Call it before load(), which is when the page reads the list.
    void addApps(int count) {
        for (int i = 1; i <= count; ++i)
            apps.list.push_back(
                ScriptedApps::row(i, QStringLiteral("App %1").arg(i), specWith("noir", "Fresh daily")));
    }
    // extra is QML property text spliced into the component, for example "protectedIds: [3]".
    // QString::arg() fills the lowest marker left, so the first call replaces %1 with extra,
    // although %2 stands earlier in the text, and the second fills in the height. The default size
    // gives a page height of 900 - 32 = 868.
    void load(QSize size = {1100, 900}, Look look = {}, const QString& extra = {}) {
        root = view.load(QStringLiteral("BuilderPage { width: parent.width; height: %2; model: app; %1 }")
                             .arg(extra)
                             .arg(size.height() - 32),
                         size, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        // A failing ASSERT returns from the function it is in and needs that function to be void,
        // so load() hands the page over through the root member instead of returning it.
        ASSERT_TRUE(root) << view.errors().toStdString();
        // The list arrives asynchronously. Waiting here runs the event loop until the model has
        // it, so tests can read the page straight after load().
        ASSERT_TRUE(QTest::qWaitFor([this] { return page()->loaded(); }));
        view.grab();
    }
    // Searched for afresh on each call, so it follows root when a test loads the page more than
    // once. It needs a load() before it, because root is null until then.
    BuilderPageModel* page() const { return root->findChild<BuilderPageModel*>(); }
    // An item that does not exist counts as not visible, so EXPECT_FALSE(visible(...)) passes both
    // for a hidden item and for one never created. isVisible() is also false when a parent is
    // hidden.
    bool visible(const QString& name) {
        QQuickItem* item = view.find(name);
        return item && item->isVisible();
    }
    QString text(const QString& name) { return view.property(name, "text").toString(); }
    // Counts only the ids named here. A card with some other id would go unnoticed, so a test that
    // cares about extra templates must check the model's list too.
    int templateCards() {
        int count = 0;
        for (const char* id :
             {"restaurant", "pizza", "cafe", "coffee", "bakery", "dessert", "juice", "takeaway", "foodtruck"})
            count += visible(QStringLiteral("template-") + QLatin1String(id)) ? 1 : 0;
        return count;
    }
};

TEST_F(BuilderPageView, NoLimitOffersEveryFoodTemplateAndDescribing) {
    load();
    EXPECT_EQ(page()->view(), QStringLiteral("list"));
    EXPECT_EQ(page()->title(), QStringLiteral("Build an app"));
    EXPECT_TRUE(visible("describe-my-own"));
    EXPECT_TRUE(visible("describe-card"));
    EXPECT_EQ(templateCards(), 9);
    // Together with the nine visible cards this rules out a tenth template that templateCards()
    // does not know by name.
    EXPECT_EQ(page()->templates().size(), 9);
    EXPECT_FALSE(visible("template-salon"));
    EXPECT_FALSE(visible("apps-title"));
    EXPECT_FALSE(visible("limit-panel"));
    EXPECT_EQ(view.find("use-pizza")->property("label").toString(), QStringLiteral("Use this"));
}

// One app under a limit of one uses up the account, and this limit also has its own wording: the
// page title and the list heading speak of one business. The test with a limit of three keeps the
// usual title.
TEST_F(BuilderPageView, ALimitOfOneWithOneAppIsTheBusinessApp) {
    apps.limit = 1;
    addApps(1);
    load();
    EXPECT_EQ(page()->title(), QStringLiteral("Your business app"));
    EXPECT_EQ(text("apps-title"), QStringLiteral("Your business"));
    EXPECT_EQ(
        text("limit-text"),
        QStringLiteral("One account is one business. To change what your app does or how it looks, open it "
                       "and use Modify."));
    // With the limit reached nothing new can be made, so both ways of starting an app go:
    // describing one and picking a template.
    EXPECT_FALSE(visible("describe-my-own"));
    EXPECT_FALSE(visible("template-section"));
    EXPECT_EQ(templateCards(), 0);
    view.savePng(QStringLiteral("builder-limit-one"));
}

TEST_F(BuilderPageView, ALimitOfThreeWithThreeAppsNamesTheLimit) {
    apps.limit = 3;
    addApps(3);
    load();
    EXPECT_EQ(page()->title(), QStringLiteral("Build an app"));
    // The number in brackets is the account's limit, so this sentence has to change along with
    // apps.limit.
    EXPECT_EQ(
        text("limit-text"),
        QStringLiteral("You have as many apps as your account allows (3). Delete one to make another."));
    EXPECT_TRUE(visible("app-card-1"));
    EXPECT_TRUE(visible("app-card-3"));
    EXPECT_FALSE(visible("template-section"));
}

// Three rows cover the separate cases of a card: a running app without a style, an app that is
// over the limit, and a protected app without a name. The model's maps are checked next to the
// items, because the labels come from the first and the offered actions show in the second.
TEST_F(BuilderPageView, AppCardsShowStateLineAddressAndActions) {
    apps.list.push_back(
        ScriptedApps::row(1, QStringLiteral("bella"), specWith(nullptr, nullptr, "A pizza place")));
    apps.list.push_back(
        ScriptedApps::row(2, QStringLiteral("Over"), specWith("noir", nullptr), QStringLiteral("asked")));
    // This spec has no tagline and an empty summary, so the card's line falls back to the last
    // argument, "the request".
    apps.list.push_back(
        ScriptedApps::row(3, QString(), specWith("noir", nullptr), QStringLiteral("the request")));
    apps.runs[1] = AppRun::running;
    apps.runs[2] = AppRun::paused;
    // App 2 is both paused and over the limit. Its label comes out as "Off: no room", so being
    // over the limit takes precedence over the run state.
    apps.over = {2};
    load({1100, 1400}, {}, QStringLiteral("protectedIds: [3]"));
    const QVariantList cards = page()->apps();
    ASSERT_EQ(cards.size(), 3);
    const QVariantMap first = cards[0].toMap();
    EXPECT_EQ(first["letter"].toString(), QStringLiteral("B"));
    EXPECT_EQ(first["line"].toString(), QStringLiteral("A pizza place"));
    // A missing style is shown as "modern".
    EXPECT_EQ(first["swatch"].toMap()["styleId"].toString(), QStringLiteral("modern"));
    // Only the two ends of the address are compared, which leaves the style's name between them
    // free to change.
    EXPECT_TRUE(first["address"].toString().startsWith(QStringLiteral("localhost:8001 · ")));
    EXPECT_TRUE(first["address"].toString().endsWith(QStringLiteral(" style")));
    EXPECT_EQ(first["stateLabel"].toString(), QStringLiteral("Running"));
    EXPECT_TRUE(visible("website-1"));
    EXPECT_TRUE(visible("run-pause"));
    EXPECT_TRUE(visible("modify-1"));
    EXPECT_TRUE(visible("open-1"));
    EXPECT_TRUE(visible("delete-app-1"));

    const QVariantMap over = cards[1].toMap();
    EXPECT_EQ(over["stateLabel"].toString(), QStringLiteral("Off: no room"));
    EXPECT_EQ(over["stateTone"].toString(), QStringLiteral("red"));
    EXPECT_TRUE(visible("website-2"));
    // An app that is over the limit can be neither opened nor modified from its card, but it can
    // still be deleted, which is how the user makes room.
    EXPECT_FALSE(visible("modify-2"));
    EXPECT_FALSE(visible("open-2"));
    EXPECT_TRUE(visible("delete-app-2"));

    const QVariantMap nameless = cards[2].toMap();
    // An empty name has no first letter to take, so the letter has to come out empty too.
    EXPECT_EQ(nameless["letter"].toString(), QString());
    EXPECT_EQ(nameless["line"].toString(), QStringLiteral("the request"));
    EXPECT_FALSE(visible("website-3"));
    EXPECT_FALSE(visible("delete-app-3"));
    // Its detail is told it may not be deleted.
    page()->openApp(3);
    EXPECT_FALSE(page()->openCanDelete());
    page()->back();
    view.grab();
    view.savePng(QStringLiteral("builder-cards"));
}

TEST_F(BuilderPageView, OpenModifyAndBackChooseTheView) {
    addApps(1);
    load();
    view.click(QStringLiteral("open-1"));
    EXPECT_EQ(page()->view(), QStringLiteral("detail"));
    EXPECT_EQ(page()->openId(), 1);
    EXPECT_TRUE(page()->openCanDelete());
    page()->back();
    EXPECT_EQ(page()->view(), QStringLiteral("list"));
    // The model changes its view at once, but the card may need a few more turns of the event loop
    // before it can be clicked.
    ASSERT_TRUE(QTest::qWaitFor([this] { return visible("modify-1"); }));
    view.click(QStringLiteral("modify-1"));
    EXPECT_EQ(page()->view(), QStringLiteral("modify"));
    page()->closeModify();
    // Modify was opened straight from the list here, yet closing it leads to the app's detail and
    // not back to the list.
    EXPECT_EQ(page()->view(), QStringLiteral("detail"));
}

TEST_F(BuilderPageView, DescribingStartsTheWizard) {
    load();
    view.click(QStringLiteral("describe-my-own"));
    EXPECT_TRUE(apps.calls.contains(QStringLiteral("newJob")));
    EXPECT_EQ(page()->view(), QStringLiteral("wizard"));
}

TEST_F(BuilderPageView, RunControlsCallTheEngineAndAFailureIsToldAndUndone) {
    addApps(1);
    // The scripted service fails the calls named in this list, and the failure's sentence is built
    // from the same name: "start" gives "start went wrong."
    apps.failing = {QStringLiteral("start")};
    load();
    view.click(QStringLiteral("run-start"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model.toasts.isEmpty(); }));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("start went wrong.")});
    ASSERT_EQ(page()->apps().size(), 1);
    // The failed start must not leave the card showing a state the app never reached, so the label
    // is back at "Stopped" by the time the toast is out.
    EXPECT_EQ(page()->apps()[0].toMap()["stateLabel"].toString(), QStringLiteral("Stopped"));
    apps.failing.clear();
    view.click(QStringLiteral("run-start"));
    // The second start succeeds, but its new state also arrives asynchronously, so the label is
    // polled.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return page()->apps()[0].toMap()["stateLabel"] == QStringLiteral("Running"); }));
}

// The template being made swaps its button for a busy mark, while the others keep their buttons,
// disabled, so that a second app can't be started meanwhile. Clearing the value with nullopt turns
// them on again.
TEST_F(BuilderPageView, WhileATemplateIsMadeEveryOtherUseIsOff) {
    load();
    page()->setCreating(QStringLiteral("pizza"));
    view.grab();
    // Each card has its own item called "template-busy", so the search has to start from the card
    // and not from the whole page.
    QQuickItem* busy = findItem(view.find("template-pizza"), "template-busy");
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_FALSE(findItem(view.find("template-cafe"), "template-busy")->isVisible());
    EXPECT_FALSE(visible("use-pizza"));
    EXPECT_FALSE(view.find("use-cafe")->isEnabled());
    EXPECT_FALSE(view.find("use-bakery")->isEnabled());
    page()->setCreating(std::nullopt);
    EXPECT_TRUE(view.find("use-cafe")->isEnabled());
}

// A failed list call still ends in a loaded page, or load() would time out. It leaves no apps, and
// the templates are still offered.
TEST_F(BuilderPageView, AFailedListShowsNoApps) {
    apps.failing = {QStringLiteral("apps")};
    load();
    EXPECT_TRUE(page()->apps().isEmpty());
    EXPECT_EQ(templateCards(), 9);
}

TEST_F(BuilderPageView, DeletingAsksFirstAndDismissingKeepsTheApp) {
    addApps(2);
    load();
    view.click(QStringLiteral("delete-app-2"));
    ASSERT_TRUE(waitShown(view, "delete-app-title"));
    EXPECT_EQ(shown(view, "delete-app-title")->property("text").toString(), QStringLiteral("Delete App 2?"));
    EXPECT_EQ(
        shown(view, "delete-app-body")->property("text").toString(),
        QStringLiteral("This removes it completely: the website and manager page, all its records (orders, "
                       "bookings…), its uploaded pictures, and Duz’s tools for it. This can’t be undone."));
    EXPECT_EQ(shown(view, "delete-app-yes")->property("label").toString(), QStringLiteral("Delete for good"));
    ASSERT_TRUE(press(view, "delete-app-cancel"));
    // Wait for the dialog to go before looking at the calls, so that whatever the button sets off
    // has had time to happen.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !shown(view, "delete-app-title"); }));
    EXPECT_FALSE(apps.calls.contains(QStringLiteral("delete=2")));

    view.click(QStringLiteral("delete-app-2"));
    ASSERT_TRUE(press(view, "delete-app-yes"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return page()->apps().size() == 1; }));
    // One toast in total, so dismissing the first dialog said nothing.
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("App 2 was deleted.")});
}

TEST_F(BuilderPageView, AFailedDeleteIsToldAndTheAppStays) {
    addApps(1);
    apps.failing = {QStringLiteral("delete")};
    load();
    view.click(QStringLiteral("delete-app-1"));
    ASSERT_TRUE(press(view, "delete-app-yes"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model.toasts.isEmpty(); }));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("delete went wrong.")});
    // The app leaves the list only when the service has really deleted it; after a failure the
    // card has to stay.
    EXPECT_EQ(page()->apps().size(), 1);
}

// Renders the page in a light, a dark and a right-to-left look and saves a picture of each. No
// reference picture is compared: the test fails only when nothing is drawn or nothing is saved.
// The Persian row puts right-to-left text beside a Latin one in all three looks.
TEST_F(BuilderPageView, Pictures) {
    apps.list.push_back(
        ScriptedApps::row(1, QStringLiteral("کافه نادری"), specWith("noir", "قهوه و کیک تازه، هر روز")));
    apps.list.push_back(
        ScriptedApps::row(2, QStringLiteral("Bella"), specWith("bistro", "Wood-fired pizza")));
    apps.runs[1] = AppRun::running;
    for (const auto& [name, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                     std::pair{"rtl", Look{false, true}}}) {
        // Each load() replaces root, so the page of the earlier look must not be used after this
        // line.
        load({1200, 1300}, look);
        EXPECT_FALSE(view.grab().isNull());
        EXPECT_FALSE(view.savePng(QStringLiteral("builder-page-") + QLatin1String(name)).isEmpty());
    }
}

} // namespace
} // namespace harlune::ui
