/*
 * Loads the AppDetail view over a scripted engine and a fake app model, and checks what it shows,
 * which engine calls its controls make and what the owner is told. A test first sets up
 * ScriptedApps with the run state, busy text, draft, history or failures it needs, then loads the
 * view. Actions end asynchronously, so the tests wait for actionDone or for a condition before
 * they read the recorded calls and toasts. The fake and the script record calls as texts such as
 * "undo=7", which the expectations compare.
 */
#include "harlune_ui/ui/builder/app_detail_model.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/builder/tests/builder_fixture.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using namespace harlune::ui::testing;

// Each table stands for a case the view treats differently: dishes is a list customers can see,
// with a field for managers only; bookings is a list they can add to, with a link to dishes;
// opening_hours is a single record. Without a website the pages are emptied and the feature is
// switched off.
Json detailSpec(bool website = true) {
    Json spec = Json::parse(R"({
      "name": "Bella", "summary": "Pizza by the slice",
      "site": {"style": "noir", "tagline": "Hot"},
      "tables": [
        {"id": "dishes", "title": "Menu", "purpose": "the menu", "kind": "list", "access": ["see"],
         "fields": [{"id": "name", "label": "Name", "type": "text"},
                    {"id": "price", "label": "Price", "type": "money"},
                    {"id": "cost", "label": "Cost", "type": "money", "manager_only": true}]},
        {"id": "bookings", "title": "Bookings", "kind": "list", "access": ["add"],
         "fields": [{"id": "who", "label": "Who", "type": "text"},
                    {"id": "dish", "label": "Dish", "type": "link", "link": "dishes"}]},
        {"id": "opening_hours", "title": "Opening hours", "kind": "single", "access": ["see"],
         "fields": [{"id": "hours", "label": "Hours", "type": "text"}]}
      ],
      "pages": [{"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Hi", "text": "Welcome"}]}]
    })");
    if (!website) {
        spec["pages"] = Json::array();
        spec["features"] = Json::parse(R"({"website": false})");
    }
    return spec;
}

// True once the spy heard its signal (already, or within 5 s); it starts empty again.
bool settled(QSignalSpy& spy) {
    // wait() notices only signals sent after it is called, so one already recorded has to be
    // looked for first; otherwise the wait would run its full 5 s and fail.
    const bool heard = !spy.isEmpty() || spy.wait(5000);
    // Emptying the spy lets one spy serve several actions in a row without an earlier signal
    // passing for a later one.
    spy.clear();
    return heard;
}

// Members are destroyed in reverse order, so the view goes before the fake model and the scripted
// engine that it uses.
class AppDetailView : public ::testing::Test {
public:
    ScriptedApps apps;
    FakeAppModel model;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Builder"}};
    QQuickItem* root = nullptr;

    AppDetailView() {
        model.appsService = &apps;
        apps.list.push_back(
            ScriptedApps::row(7, QStringLiteral("Bella"), detailSpec(), QStringLiteral("A pizza site")));
        // Two addresses become three links in the view, because the manager page is listed as
        // well; load() waits for that number.
        apps.links = {{QStringLiteral("This computer"), QStringLiteral("http://localhost:8007")},
                      {QStringLiteral("Network"), QStringLiteral("http://192.168.1.20:8007")}};
    }
    // extra is QML text put inside the element, such as "canDelete: false". The first arg fills
    // %1, though it stands last in the text, and the second fills the height, so 1800 gives 1768.
    // The ASSERT macros need a function that returns void.
    void load(const QString& extra = {}, QSize size = {1200, 1800}, Look look = {}) {
        root = view.load(
            QStringLiteral("AppDetail { width: parent.width; height: %2; model: app; appId: 7; %1 }")
                .arg(extra)
                .arg(size.height() - 32),
            size, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // Waits for the app and the links, since having the one does not mean that the other is
        // there.
        ASSERT_TRUE(QTest::qWaitFor([this] { return detail()->loaded() && detail()->links().size() >= 3; }));
        view.grab();
    }
    AppDetailModel* detail() const { return root->findChild<AppDetailModel*>(); }
    // False both for a hidden item and for one that does not exist, so a test expecting false
    // accepts either.
    bool visible(const QString& name) {
        QQuickItem* item = view.find(name);
        return item && item->isVisible();
    }
    bool enabled(const QString& name) {
        QQuickItem* item = view.find(name);
        return item && item->isEnabled();
    }
    // Runs a click's action to its end.
    void clickAndWait(const QString& name) {
        // The spy has to exist before the click: an action that ends within the click would
        // otherwise go unheard.
        QSignalSpy done(detail(), &AppDetailModel::actionDone);
        view.click(name);
        ASSERT_TRUE(done.count() > 0 || done.wait(5000)) << name.toStdString();
        view.grab();
    }
};

TEST_F(AppDetailView, AStoppedAppShowsItsLinksButNoWaysToOpenIt) {
    load();
    EXPECT_EQ(view.property("detail-name", "text").toString(), QStringLiteral("Bella"));
    EXPECT_FALSE(visible("detail-website"));
    EXPECT_FALSE(visible("open-manager"));
    EXPECT_FALSE(visible("edit-texts"));
    EXPECT_FALSE(visible("view-page-home"));
    EXPECT_TRUE(visible("run-to-open"));
    EXPECT_EQ(view.property("run-to-open", "text").toString(), QStringLiteral("Run the app to open it."));
    EXPECT_TRUE(visible("run-start"));
    EXPECT_FALSE(visible("run-stop"));
    // The order is fixed: the website on this computer, its manager page, then the network
    // address.
    const QVariantList links = detail()->links();
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0].toMap()["label"].toString(), QStringLiteral("Website"));
    EXPECT_EQ(links[0].toMap()["address"].toString(), QStringLiteral("http://localhost:8007"));
    EXPECT_EQ(links[1].toMap()["address"].toString(), QStringLiteral("http://localhost:8007/manage"));
    EXPECT_EQ(links[2].toMap()["label"].toString(), QStringLiteral("Network"));
    // Opening needs a running app, but copying an address works while the app is stopped.
    EXPECT_FALSE(enabled("open-link-0"));
    view.click(QStringLiteral("copy-1"));
    EXPECT_TRUE(model.calls.contains(QStringLiteral("copy=http://localhost:8007/manage")));
}

TEST_F(AppDetailView, ARunningAppOpensItsPages) {
    // Set before load(), so the view finds the app running from the start.
    apps.runs[7] = AppRun::running;
    load();
    EXPECT_FALSE(visible("run-to-open"));
    view.click(QStringLiteral("open-manager"));
    view.click(QStringLiteral("edit-texts"));
    view.click(QStringLiteral("view-page-home"));
    // An open may first have to wait for its sign-in link, so the three addresses need not be
    // there right after the clicks.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return model.calls.filter(QStringLiteral("openUrl")).size() >= 3; }));
    const QStringList opened = model.calls.filter(QStringLiteral("openUrl"));
    // The manager page opens by a one-time link made at each press: the browser keeps what it opens.
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("http://localhost:8007/manage/sign-in?t=once-")))
        << opened[0].toStdString();
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("http://localhost:8007/manage/sign-in?t=once-website")))
        << opened[1].toStdString();
    EXPECT_TRUE(opened[2].endsWith(QStringLiteral("http://localhost:8007/p/home")));
    // These digits are the manager PIN that the next test uncovers; no opened address may carry
    // it.
    for (const QString& address : opened)
        EXPECT_FALSE(address.contains(QStringLiteral("482913"))) << address.toStdString();
    // Two links are asked for, one for each way into the manager page. The second names the
    // website part, and the public page needs none.
    EXPECT_EQ(apps.calls.filter(QStringLiteral("managerLink")),
              QStringList({QStringLiteral("managerLink=7,"), QStringLiteral("managerLink=7,website")}));
}

TEST_F(AppDetailView, ThePinIsHiddenUntilAskedAndANewOneIsTold) {
    load();
    EXPECT_EQ(view.property("pin-text", "text").toString(), QStringLiteral("••••••"));
    view.click(QStringLiteral("pin-eye"));
    EXPECT_EQ(view.property("pin-text", "text").toString(), QStringLiteral("482913"));
    // Making a PIN goes through the engine, so the toast is read only after the action has ended.
    clickAndWait(QStringLiteral("new-pin"));
    EXPECT_EQ(model.toasts,
              QStringList{QStringLiteral("New manager PIN made. Sign in again on the manager page.")});
}

// The label follows the kind of table: the menu gets its own import, another list the photo
// reading, and a single record no add at all.
TEST_F(AppDetailView, TablesOfferTheRightAdds) {
    load();
    const QVariantList tables = detail()->tables();
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables[0].toMap()["addLabel"].toString(), QStringLiteral("Add your menu"));
    EXPECT_EQ(tables[1].toMap()["addLabel"].toString(), QStringLiteral("Add from a photo"));
    EXPECT_EQ(tables[2].toMap()["addLabel"].toString(), QString());
    const QVariantList fields = tables[0].toMap()["fields"].toList();
    EXPECT_EQ(fields[2].toMap()["label"].toString(), QStringLiteral("Cost · manager"));
    EXPECT_EQ(tables[1].toMap()["fields"].toList()[1].toMap()["tone"].toString(), QStringLiteral("blue"));
    // The access is two flags written one after the other, see and then add: ["see"] gives
    // "truefalse" and ["add"] gives "falsetrue".
    EXPECT_EQ(tables[0].toMap()["access"].toString(), QStringLiteral("truefalse"));
    EXPECT_EQ(tables[1].toMap()["access"].toString(), QStringLiteral("falsetrue"));
    EXPECT_TRUE(visible("table-menu-dishes"));
    EXPECT_TRUE(visible("add-photo-bookings"));
    EXPECT_FALSE(visible("add-photo-opening_hours"));
    EXPECT_TRUE(visible("add-menu"));
    EXPECT_EQ(view.property("access-bookings", "displayText").toString(),
              QStringLiteral("Customers can add"));
}

TEST_F(AppDetailView, WithoutDuzBothRolesAreOffAndNoStaffAssistant) {
    load();
    EXPECT_FALSE(detail()->duzOn());
    const QVariantList roles = detail()->roles();
    ASSERT_EQ(roles.size(), 2);
    EXPECT_EQ(roles[0].toMap()["title"].toString(), QStringLiteral("For callers & customers"));
    EXPECT_EQ(roles[0].toMap()["status"].toString(), QStringLiteral("Off"));
    EXPECT_EQ(roles[1].toMap()["title"].toString(), QStringLiteral("Only you · manager"));
    EXPECT_EQ(roles[1].toMap()["status"].toString(), QStringLiteral("Off"));
    // The item itself has to exist, since its property is read without a null check; only its
    // content is left inactive.
    EXPECT_FALSE(view.find("staff-assistant")->property("active").toBool());
}

TEST_F(AppDetailView, WhileBusyChangesAndAddsWaitButRemoveAndAccessAct) {
    // The busy text is kept by app id. While it is set, controls that start a change or an add are
    // disabled; removing a table and setting its access stay possible.
    apps.busy[7] = QStringLiteral("Changing the menu…");
    load();
    EXPECT_TRUE(visible("busy-panel"));
    EXPECT_EQ(view.property("busy-text", "text").toString(), QStringLiteral("Changing the menu…"));
    EXPECT_FALSE(enabled("change-table-dishes"));
    EXPECT_FALSE(enabled("change-page-home"));
    EXPECT_FALSE(enabled("add-photo-bookings"));
    EXPECT_FALSE(enabled("add-menu"));
    EXPECT_TRUE(enabled("remove-table-dishes"));
    EXPECT_TRUE(enabled("access-dishes"));
}

TEST_F(AppDetailView, DraftsVersionsRequestAndDeleteShowAsTheyShould) {
    apps.pending = AppDraft{};
    // A draft object with rev 0 counts as no draft; the same object with rev 2 further down brings
    // up the panel.
    apps.pending->rev = 0;
    load(QStringLiteral("canDelete: false"));
    EXPECT_FALSE(visible("draft-panel"));
    EXPECT_FALSE(visible("undo-last"));
    EXPECT_FALSE(visible("delete-app"));
    EXPECT_FALSE(visible("detail-delete-icon"));
    EXPECT_EQ(view.property("request-text", "text").toString(),
              QStringLiteral("Your request: “A pizza site”"));

    apps.pending->rev = 2;
    apps.history = {AppVersion{AppSpec{}, 1, QStringLiteral("n")}};
    // One character over the limit: the first 140 stay and an ellipsis takes the place of the
    // last.
    const QString long141(141, QLatin1Char('r'));
    apps.list[0].row["request"] = long141.toStdString();
    // The script was changed behind the view's back, so the listeners are told, and the wait
    // covers the new reading.
    model.notifyListeners();
    ASSERT_TRUE(QTest::qWaitFor([this] { return detail()->draftPending(); }));
    view.grab();
    EXPECT_TRUE(visible("draft-panel"));
    EXPECT_TRUE(visible("undo-last"));
    EXPECT_EQ(detail()->requestText(),
              QStringLiteral("Your request: “") + long141.left(140) + QStringLiteral("…”"));
}

// The row is replaced before load(), so the view never sees the spec with pages.
TEST_F(AppDetailView, WithoutWebsiteNoPagesOrStyle) {
    apps.list[0] = ScriptedApps::row(7, QStringLiteral("Bella"), detailSpec(false));
    load();
    EXPECT_FALSE(visible("pages-section"));
    EXPECT_FALSE(visible("style-panel"));
}

TEST_F(AppDetailView, UndoAsksWithTheClippedNoteAndTellsOnlyWhenUndone) {
    // The note has 80 times n and then an X. The question must end in the ellipsis right after the
    // 80th n, so an X in the text would show a limit set one too high.
    const QString note81 = QString(80, QLatin1Char('n')) + QStringLiteral("X");
    apps.history = {AppVersion{AppSpec{}, 1, note81}};
    load();
    EXPECT_TRUE(visible("undo-last"));
    detail()->undo(root);
    ASSERT_TRUE(waitShown(view, "ask-text"));
    EXPECT_EQ(shown(view, "ask-text")->property("text").toString(),
              QStringLiteral("Put back the version from before your last confirmed change (“") +
                  QString(80, QLatin1Char('n')) + QStringLiteral("…”)? Your records stay as they are."));
    // Starting the spy after undo() is early enough, because the action cannot end before the
    // question is answered.
    QSignalSpy done(detail(), &AppDetailModel::actionDone);
    ASSERT_TRUE(press(view, "ask-yes"));
    ASSERT_TRUE(settled(done));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("The earlier version is live again.")});

    // The engine now answers that nothing was undone. The second call is recorded, but the number
    // of toasts stays at 1.
    apps.undoAnswer = false;
    detail()->undo(root);
    ASSERT_TRUE(press(view, "ask-yes"));
    ASSERT_TRUE(settled(done));
    EXPECT_EQ(model.toasts.size(), 1);
    EXPECT_EQ(apps.calls.filter(QStringLiteral("undo=7")).size(), 2);
}

TEST_F(AppDetailView, ChangeAndRemoveAskFirst) {
    load();
    QSignalSpy done(detail(), &AppDetailModel::actionDone);
    view.click(QStringLiteral("change-table-dishes"));
    ASSERT_TRUE(waitShown(view, "prompt-title"));
    EXPECT_EQ(shown(view, "prompt-title")->property("text").toString(), QStringLiteral("Change “Menu”"));
    EXPECT_EQ(shown(view, "prompt-field")->property("placeholderText").toString(),
              QStringLiteral("e.g. add a photo link and a “spicy” yes/no; remove “notes”"));
    // The spaces at both ends are there to be trimmed: the recorded call holds "add a spicy flag"
    // without them.
    shown(view, "prompt-field")->setProperty("text", QStringLiteral(" add a spicy flag "));
    ASSERT_TRUE(press(view, "prompt-ok"));
    ASSERT_TRUE(settled(done));
    EXPECT_TRUE(apps.calls.contains(QStringLiteral("changeTable=7,dishes,add a spicy flag")));

    // An empty answer changes nothing.
    view.click(QStringLiteral("change-page-home"));
    ASSERT_TRUE(waitShown(view, "prompt-title"));
    EXPECT_EQ(shown(view, "prompt-title")->property("text").toString(), QStringLiteral("Change page “Home”"));
    ASSERT_TRUE(press(view, "prompt-ok"));
    // An action that ends without a change still sends actionDone, so the test can wait for it and
    // then check that no call was made.
    ASSERT_TRUE(settled(done));
    EXPECT_TRUE(apps.calls.filter(QStringLiteral("changePage")).isEmpty());

    // Here the failure comes as the AI's answer and not as an exception, so the toast has the AI's
    // trouble wording instead of "went wrong".
    apps.failing = {QStringLiteral("changePageText")};
    view.click(QStringLiteral("change-page-home"));
    ASSERT_TRUE(waitShown(view, "prompt-field"));
    shown(view, "prompt-field")->setProperty("text", QStringLiteral("hours first"));
    ASSERT_TRUE(press(view, "prompt-ok"));
    ASSERT_TRUE(settled(done));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("The AI had trouble: No.")});

    view.click(QStringLiteral("remove-page-home"));
    ASSERT_TRUE(waitShown(view, "ask-text"));
    EXPECT_EQ(shown(view, "ask-text")->property("text").toString(),
              QStringLiteral("Remove the page “Home”?"));
    // Cancelled, so this question must leave no trace: the list of removePart calls at the end
    // holds only the one for bookings.
    ASSERT_TRUE(press(view, "ask-cancel"));
    ASSERT_TRUE(settled(done));
    view.click(QStringLiteral("remove-table-bookings"));
    ASSERT_TRUE(waitShown(view, "ask-text"));
    EXPECT_EQ(shown(view, "ask-text")->property("text").toString(),
              QStringLiteral("Remove “Bookings” and all its records?"));
    ASSERT_TRUE(press(view, "ask-yes"));
    ASSERT_TRUE(settled(done));
    EXPECT_EQ(apps.calls.filter(QStringLiteral("removePart")),
              QStringList{QStringLiteral("removePart=7,-,bookings")});
}

TEST_F(AppDetailView, EveryFailingEngineCallIsToldAndTheControlShowsTheEngineAgain) {
    // Pairs the name of the engine call that fails with the action that leads to it. The lambdas
    // get the fixture as a parameter, so the table needs no captures.
    struct Case {
        const char* call;
        std::function<void(AppDetailView&)> act;
    };
    const Case cases[] = {
        {"connectDuz", [](AppDetailView& t) { t.detail()->setDuz(true); }},
        {"disconnectDuz", [](AppDetailView& t) { t.detail()->setDuz(false); }},
        {"setAccess",
         [](AppDetailView& t) {
             t.detail()->setAccess(QStringLiteral("dishes"), QStringLiteral("truetrue"));
         }},
        {"setStyle", [](AppDetailView& t) { t.detail()->setStyle(QStringLiteral("bistro")); }},
        {"newPin", [](AppDetailView& t) { t.detail()->newPin(); }},
        {"start", [](AppDetailView& t) { t.detail()->runAction(QStringLiteral("start")); }},
    };
    load();
    for (const Case& c : cases) {
        // All cases share one loaded view, so the toasts are emptied and the failing call is
        // replaced in each round.
        model.toasts.clear();
        apps.failing = {QString::fromLatin1(c.call)};
        QSignalSpy done(detail(), &AppDetailModel::actionDone);
        c.act(*this);
        ASSERT_TRUE(done.count() > 0 || done.wait(5000)) << c.call;
        // The expected sentence is built from the call's name, for example "newPin went wrong."
        EXPECT_EQ(model.toasts, QStringList{QString::fromLatin1(c.call) + QStringLiteral(" went wrong.")})
            << c.call;
    }
    // After the failed calls the controls must be back at the engine's state: the switch is off
    // although it was asked to go on, and dishes is still only seen although "truetrue" was asked
    // for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return detail()->loaded(); }));
    view.grab();
    EXPECT_FALSE(view.find("duz-switch")
                     ->findChild<QQuickItem*>(QStringLiteral("switch"))
                     ->property("checked")
                     .toBool());
    EXPECT_EQ(view.property("access-dishes", "displayText").toString(), QStringLiteral("Customers can see"));
}

TEST_F(AppDetailView, FailingAsksAreToldToo) {
    // Undo needs an earlier version to go back to.
    apps.history = {AppVersion{AppSpec{}, 1, QStringLiteral("note")}};
    load();
    QSignalSpy done(detail(), &AppDetailModel::actionDone);
    for (const char* call : {"undo", "removePart", "delete"}) {
        model.toasts.clear();
        apps.failing = {QString::fromLatin1(call)};
        if (QLatin1String(call) == QLatin1String("undo"))
            detail()->undo(root);
        else if (QLatin1String(call) == QLatin1String("removePart"))
            view.click(QStringLiteral("remove-page-home"));
        else
            view.click(QStringLiteral("detail-delete-icon"));
        // These three calls are made only after a yes, so the failure comes after the question.
        // Deleting has a yes button of its own.
        ASSERT_TRUE(
            press(view, QLatin1String(call) == QLatin1String("delete") ? "delete-app-yes" : "ask-yes"))
            << call;
        ASSERT_TRUE(settled(done)) << call;
        EXPECT_EQ(model.toasts, QStringList{QString::fromLatin1(call) + QStringLiteral(" went wrong.")})
            << call;
    }
    // The failed delete must leave the app in the list.
    EXPECT_EQ(apps.list.size(), 1u);
}

TEST_F(AppDetailView, DeleteForGoodGoesBack) {
    bool back = false;
    load();
    QObject::connect(detail(), &AppDetailModel::backAsked, [&back] { back = true; });
    EXPECT_TRUE(visible("delete-app"));
    view.click(QStringLiteral("detail-delete-icon"));
    ASSERT_TRUE(press(view, "delete-app-yes"));
    // Waits for backAsked itself, the signal that makes the page go back, and not for the end of
    // the action.
    ASSERT_TRUE(QTest::qWaitFor([&back] { return back; }));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("Bella was deleted.")});
    EXPECT_TRUE(apps.list.empty());
}

TEST_F(AppDetailView, ADeletedAppSaysSo) {
    apps.list.clear();
    // load() cannot be used here: it waits for a loaded app with three links, which a deleted app
    // never has.
    root = view.load(QStringLiteral("AppDetail { anchors.fill: parent; model: app; appId: 7 }"), {900, 600},
                     {}, {{"app", QVariant::fromValue<QObject*>(&model)}});
    ASSERT_TRUE(root);
    ASSERT_TRUE(QTest::qWaitFor([this] { return detail()->deleted(); }));
    view.grab();
    EXPECT_TRUE(visible("app-deleted"));
    EXPECT_EQ(view.property("app-deleted", "text").toString(), QStringLiteral("This app was deleted."));
}

TEST_F(AppDetailView, Pictures) {
    // The name and the request are in a right-to-left script, so each of the three looks is drawn
    // with such text, also those laid out from left to right.
    apps.list[0] =
        ScriptedApps::row(7, QStringLiteral("کافه نادری"), detailSpec(), QStringLiteral("یک کافه با منو"));
    apps.runs[7] = AppRun::running;
    for (const auto& [name, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                     std::pair{"rtl", Look{false, true}}}) {
        load({}, {1200, 2000}, look);
        // Checks only that a picture was saved; its content is not compared with anything.
        EXPECT_FALSE(view.savePng(QStringLiteral("app-detail-") + QLatin1String(name)).isEmpty());
    }
}

} // namespace
} // namespace harlune::ui
