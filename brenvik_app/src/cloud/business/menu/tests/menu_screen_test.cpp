#include "brenvik_app/src/cloud/business/menu/dish_editor.h"
#include "brenvik_app/src/cloud/business/menu/menu_screen.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

// The menu screen and the dish editor over a real engine behind the cloud stand-in's remote link.
class MenuScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        harness.reset();
        model.reset();
        remote.reset();
    }
    void startEngine() {
        remote = std::make_unique<testing::RemoteEngine>();
        model = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    }
    Json engineCall(const QString& method, Json args, Json named = Json::object()) {
        return runTask(model->call(method, std::move(args), std::move(named)), std::chrono::seconds(60));
    }
    // A café whose menu holds `dishes` seeded dishes and none of the template's.
    void makeCafe(qint64 dishes) {
        engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"cafe"}),
                   Json{{"name", "Bean"}, {"duz", false}, {"examples", false}});
        engineCall(QStringLiteral("standin.seedMenu"), Json::array(), Json{{"count", dishes}});
    }
    Json engineMenu() { return engineCall(QStringLiteral("business.menu"), Json::array()); }

    QQuickItem* showScreen(const QString& wording = QStringLiteral("en"), Look look = {}) {
        const QString body = QStringLiteral(R"(Item {
    width: parent.width; height: 1148
    QtObject {
        id: pages
        objectName: "pages"
        property var page: null
        property var pageClosed: null
        function openHubPage(title, body, properties, maxWidth, closed) {
            pageClosed = closed
            page = body.createObject(pageBody, Object.assign({"hubPage": pageFrame}, properties))
            return page
        }
    }
    QtObject {
        id: pageFrame
        objectName: "page-frame"
        function close() {
            if (pages.page) { pages.page.visible = false; pages.page.destroy() }
            pages.page = null
            const done = pages.pageClosed
            pages.pageClosed = null
            if (done) done()
        }
    }
    MenuScreen {
        id: view; objectName: "view"; anchors.fill: parent; visible: pages.page === null
        pages: pages; model: engineModel; wording: "%1"
    }
    Rectangle {
        anchors.fill: parent
        visible: pages.page !== null
        color: Theme.colors.pageBg
        Item { id: pageBody; anchors.fill: parent; anchors.margins: 16
            Binding { target: pages.page; property: "width"; value: pageBody.width; when: pages.page !== null }
        }
    }
})")
                                 .arg(wording);
        QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())}};
        QQuickItem* root = harness->load(body, QSize(760, 1180), look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root ? harness->find(QStringLiteral("view")) : nullptr;
    }
    MenuScreenState* screen() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("screenState").value<MenuScreenState*>() : nullptr;
    }
    bool waitLoaded() {
        return waitUntil([&] { return screen() && (screen()->menu() || screen()->error()); });
    }
    QObject* openPage() {
        QObject* pages = harness->root()->findChild<QObject*>(QStringLiteral("pages"));
        return pages ? pages->property("page").value<QObject*>() : nullptr;
    }
    DishEditorState* editor() {
        QObject* page = openPage();
        return page ? page->property("editorState").value<DishEditorState*>() : nullptr;
    }
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    bool shown(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    void savePicture(const QString& name) {
        QDir().mkpath(QStringLiteral(PAGE_PNG_DIR));
        EXPECT_TRUE(harness->grab().save(QStringLiteral(PAGE_PNG_DIR "/") + name + QStringLiteral(".png")));
    }
    qint64 firstDishId() { return engineMenu()["items"][0]["id"].get<qint64>(); }

    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
};

TEST_F(MenuScreenTest, WithoutAnEngineTheFailureShowsAndNothingIsSent) {
    MenuScreenState state;
    state.load();
    ASSERT_TRUE(waitUntil([&] { return state.error().has_value(); }));
    EXPECT_EQ(*state.error(), QStringLiteral("The business isn’t connected."));
    EXPECT_FALSE(state.menu());
}

TEST_F(MenuScreenTest, ListsTheEnginesDishesWithPricesAndTheSearchFromNineDishes) {
    startEngine();
    struct Case {
        qint64 dishes;
        bool search;
    };
    for (const Case c : {Case{8, false}, Case{9, true}}) {
        SCOPED_TRACE(c.dishes);
        remote.reset();
        model.reset();
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
        startEngine();
        makeCafe(c.dishes);
        ASSERT_TRUE(showScreen());
        ASSERT_TRUE(waitLoaded());
        ASSERT_FALSE(screen()->error()) << screen()->error()->toStdString();
        EXPECT_EQ(screen()->menu()->items.size(), static_cast<std::size_t>(c.dishes));
        EXPECT_EQ(shown(QStringLiteral("menu-search")), c.search);
        const qint64 id = firstDishId();
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
        // The seed prices its first dish at 4.5 pounds.
        EXPECT_EQ(item(QStringLiteral("dish-price-%1").arg(id))->property("text").toString(),
                  QStringLiteral("£4.50"));
    }
}

TEST_F(MenuScreenTest, SearchHidesRowsWithoutResettingTheList) {
    startEngine();
    makeCafe(12);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    QAbstractItemModel* rows = screen()->rows();
    int resets = 0;
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    const int before = rows->rowCount();
    screen()->setSearch(QStringLiteral("  KOFTA "));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(rows->rowCount(), before);
    int dishesShown = 0;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QModelIndex at = rows->index(i, 0);
        if (at.data(MenuRowsModel::KindRole).toString() == u"dish" &&
            at.data(MenuRowsModel::ShownRole).toBool()) {
            ++dishesShown;
            EXPECT_TRUE(
                at.data(MenuRowsModel::TitleRole).toString().startsWith(QStringLiteral("Lamb kofta")));
        }
    }
    EXPECT_EQ(dishesShown, 2); // dishes 1 and 11
    // The counts still cover the whole menu.
    EXPECT_EQ(screen()->view().value(QStringLiteral("gapsAny")).toLongLong(), 12); // none has a picture
}

TEST_F(MenuScreenTest, OnlyTheNewestOfOverlappingLoadsApplies) {
    startEngine();
    makeCafe(3);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const int applied = screen()->loadsApplied();
    screen()->load();
    engineCall(QStringLiteral("standin.seedMenu"), Json::array(), Json{{"count", 2}});
    screen()->load();
    ASSERT_TRUE(waitUntil([&] { return screen()->loadsApplied() > applied; }));
    // Let any older answer arrive too: it must not be applied after the newest.
    harlune::ui::testing::waitUntil([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_EQ(screen()->loadsApplied(), applied + 1);
    EXPECT_EQ(screen()->menu()->items.size(), 5u);
}

TEST_F(MenuScreenTest, TheCategorySwitchTurnsTheCheckOffForTheWholeCategory) {
    startEngine();
    makeCafe(10);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const Json first = engineMenu()["items"][0];
    const QString category = QString::fromStdString(first["category"].get<std::string>());
    const QString key = QStringLiteral("allergy-check-category-") + category;
    ASSERT_TRUE(waitUntil([&] { return shown(key); }));
    EXPECT_TRUE(item(key)->property("checked").toBool());
    EXPECT_TRUE(press(key));
    ASSERT_TRUE(waitUntil([&] { return !item(key)->property("checked").toBool(); }));
    const Json after = engineMenu();
    for (const Json& dish : after["items"])
        EXPECT_EQ(dish["allergy_check_exempt"], Json(dish["category"] == first["category"]));
}

TEST_F(MenuScreenTest, TheEditorSavesOnlyTheTableFieldsAndFactsAndReadsBackEqual) {
    startEngine();
    makeCafe(1);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const qint64 id = firstDishId();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
    ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    EXPECT_TRUE(shown(QStringLiteral("dish-delete")));
    editor()->setText(QStringLiteral("name"), QStringLiteral("Lamb kofta wrap"));
    editor()->setText(QStringLiteral("price"), QStringLiteral("£ ۹٫۲۵"));
    editor()->setAllergen(QStringLiteral("sesame"), true);
    editor()->setDiet(QStringLiteral("halal"), true);
    EXPECT_TRUE(editor()->addLeaveOut(QStringLiteral("Onion")));
    ASSERT_TRUE(press(QStringLiteral("dish-save")));
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }))
        << (editor() ? editor()->view().value("error").toString().toStdString() : "");
    const Json menu = engineMenu();
    const Json dish = menu["items"][0];
    EXPECT_EQ(dish["name"], "Lamb kofta wrap");
    EXPECT_EQ(dish["price"], 9.25);
    EXPECT_EQ(dish["allergy"]["contains"], Json::parse(R"(["milk","sesame"])"));
    EXPECT_EQ(dish["diets"], Json::parse(R"(["vegetarian","halal"])"));
    EXPECT_EQ(dish["option_groups"][0]["choices"][0]["name"], "No onion");
    // The screen reloaded after the editor closed.
    ASSERT_TRUE(
        waitUntil([&] { return screen()->dishJson(id).contains(QStringLiteral("Lamb kofta wrap")); }));
}

TEST_F(MenuScreenTest, ANewDishHasNoDeleteAndATakenOffDishLeavesTheMenu) {
    startEngine();
    makeCafe(2);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(press(QStringLiteral("menu-add")));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    EXPECT_FALSE(shown(QStringLiteral("dish-delete")));
    EXPECT_EQ(editor()->view().value(QStringLiteral("title")).toString(), QStringLiteral("Add a dish"));
    // Nothing typed: the first check stops the save and nothing reaches the engine.
    ASSERT_TRUE(press(QStringLiteral("dish-save")));
    EXPECT_EQ(editor()->view().value(QStringLiteral("error")).toString(), QStringLiteral("Item is needed."));
    QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")), "close");
    EXPECT_EQ(engineMenu()["items"].size(), 2u);

    const qint64 id = firstDishId();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
    ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    editor()->remove();
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    EXPECT_EQ(engineMenu()["items"].size(), 1u);
}

TEST_F(MenuScreenTest, FixThemListsTheDishesThatLackFactsWithTheirGaps) {
    startEngine();
    makeCafe(3);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const Json items = engineMenu()["items"];
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("menu-gaps-fix")); }));
    EXPECT_EQ(screen()->view().value(QStringLiteral("gapsHeadline")).toString(),
              QStringLiteral("2 dishes need allergy info"));
    ASSERT_TRUE(press(QStringLiteral("menu-gaps-fix")));
    ASSERT_TRUE(waitUntil([&] { return openPage() != nullptr; }));
    auto* fixing = openPage()->property("screenState").value<MenuScreenState*>();
    ASSERT_TRUE(fixing);
    ASSERT_TRUE(waitUntil([&] { return fixing->menu().has_value(); }));
    const QVariantList dishes = fixing->dishesToFix();
    ASSERT_EQ(dishes.size(), 3);
    // The seed gives the first dish its facts; none has a picture.
    EXPECT_EQ(dishes[0].toMap().value(QStringLiteral("gaps")).toString(), QStringLiteral("No picture"));
    EXPECT_EQ(dishes[1].toMap().value(QStringLiteral("gaps")).toString(),
              QStringLiteral("No allergy info · No diet info · No picture"));
    const qint64 second = items[1]["id"].get<qint64>();
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("fix-%1").arg(second)); }));
    EXPECT_FALSE(shown(QStringLiteral("nothing-to-fix")));
}

TEST_F(MenuScreenTest, TheConfirmationWalkGoesDishByDishAndStopsAtAClose) {
    startEngine();
    engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"cafe"}),
               Json{{"name", "Bean"}, {"duz", false}, {"examples", false}});
    engineCall(QStringLiteral("standin.seedMenu"), Json::array(), Json{{"count", 3}, {"proposed", 2}});
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(screen()->view().value(QStringLiteral("waitingTitle")).toString(),
              QStringLiteral("2 dishes need your confirmation"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("confirm-imported-menu")); }));
    ASSERT_TRUE(press(QStringLiteral("confirm-imported-menu")));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    EXPECT_EQ(editor()->view().value(QStringLiteral("title")).toString(),
              QStringLiteral("Check dish 1 of 2"));
    EXPECT_EQ(editor()->view().value(QStringLiteral("saveLabel")).toString(),
              QStringLiteral("Confirm & next"));
    EXPECT_TRUE(shown(QStringLiteral("allergy-confirm-note")));
    editor()->setAllergen(QStringLiteral("eggs"), true);
    EXPECT_EQ(editor()->view().value(QStringLiteral("saveLabel")).toString(), QStringLiteral("Save & next"));
    EXPECT_FALSE(shown(QStringLiteral("allergy-confirm-note")));
    DishEditorState* first = editor();
    ASSERT_TRUE(press(QStringLiteral("dish-save")));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr && editor() != first; }));
    EXPECT_EQ(editor()->view().value(QStringLiteral("title")).toString(),
              QStringLiteral("Check dish 2 of 2"));
    EXPECT_EQ(editor()->view().value(QStringLiteral("saveLabel")).toString(), QStringLiteral("Confirm"));
    // Closed without saving: the walk stops and the menu loads again.
    const int applied = screen()->loadsApplied();
    QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")), "close");
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr && screen()->loadsApplied() > applied; }));
    EXPECT_EQ(screen()->view().value(QStringLiteral("waitingTitle")).toString(),
              QStringLiteral("1 dish needs your confirmation"));
    const Json saved = engineMenu()["items"][0]["allergy"];
    EXPECT_EQ(saved["contains"], Json::parse(R"(["eggs","milk"])"));
    EXPECT_EQ(saved["confirmed"], true);
}

TEST_F(MenuScreenTest, EditorTabOrderFollowsTheFormAndFieldsCarryTheirLabels) {
    startEngine();
    makeCafe(9);
    ASSERT_TRUE(showScreen(QStringLiteral("fa")));
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(item(QStringLiteral("menu-search"))->property("placeholderText").toString(),
              QStringLiteral("جستوجوی غذا"));
    const qint64 id = firstDishId();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
    ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    EXPECT_EQ(item(QStringLiteral("leave-out-field"))->property("placeholderText").toString(),
              QStringLiteral("ماده، مثلاً پیاز"));
    QQuickItem* name = item(QStringLiteral("dish-name"));
    ASSERT_TRUE(name);
    name->forceActiveFocus(Qt::TabFocusReason);
    QStringList order;
    for (int i = 0; i < 60; ++i) {
        QQuickItem* focused = harness->window()->activeFocusItem();
        const QString key = focused ? focused->objectName() : QString();
        if (!key.isEmpty() && !order.contains(key))
            order << key;
        QTest::keyClick(harness->window(), Qt::Key_Tab);
    }
    const QStringList expected{QStringLiteral("dish-name"),       QStringLiteral("dish-description"),
                               QStringLiteral("dish-price"),      QStringLiteral("leave-out-field"),
                               QStringLiteral("allergen-celery"), QStringLiteral("allergen-other"),
                               QStringLiteral("dish-save")};
    qsizetype last = -1;
    for (const QString& key : expected) {
        const qsizetype at = order.indexOf(key);
        EXPECT_GT(at, last) << key.toStdString() << " in " << order.join(u' ').toStdString();
        last = at;
    }
}

TEST_F(MenuScreenTest, PicturesOfTheMenuAndTheEditor) {
    struct PictureCase {
        const char* name;
        Look look;
        const char* wording;
    };
    const PictureCase cases[] = {
        {"light", Look{}, "en"},
        {"dark", Look{true, false}, "en"},
        {"persian_rtl", Look{false, true}, "faDigits"},
    };
    startEngine();
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString suffix = QString::fromLatin1(c.name);
        // The error state: no engine behind the screen.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
        std::unique_ptr<RemoteModel> kept = std::move(model);
        ASSERT_TRUE(showScreen(QString::fromLatin1(c.wording), c.look));
        ASSERT_TRUE(waitLoaded());
        savePicture(QStringLiteral("menu_error_") + suffix);
        model = std::move(kept);
    }
    engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"cafe"}),
               Json{{"name", "Bean"}, {"duz", false}, {"examples", false}});
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
        ASSERT_TRUE(showScreen(QString::fromLatin1(c.wording), c.look));
        ASSERT_TRUE(waitLoaded());
        if (screen()->menu()->items.empty()) {
            EXPECT_TRUE(shown(QStringLiteral("menu-empty")));
            savePicture(QStringLiteral("menu_empty_") + QString::fromLatin1(c.name));
        }
    }
    engineCall(QStringLiteral("standin.seedMenu"), Json::array(), Json{{"count", 12}});
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString suffix = QString::fromLatin1(c.name);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
        ASSERT_TRUE(showScreen(QString::fromLatin1(c.wording), c.look));
        ASSERT_TRUE(waitLoaded());
        const qint64 id = firstDishId();
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
        if (QString::fromLatin1(c.wording) == u"faDigits") {
            EXPECT_EQ(item(QStringLiteral("dish-price-%1").arg(id))->property("text").toString(),
                      QStringLiteral("£۴٫۵۰"));
            EXPECT_EQ(item(QStringLiteral("menu-title"))->property("text").toString(), QStringLiteral("منو"));
        }
        savePicture(QStringLiteral("menu_loaded_") + suffix);
        ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
        ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
        harness->grab();
        savePicture(QStringLiteral("dish_editor_") + suffix);
        QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")),
                                  "close");
        ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    }
}

} // namespace
} // namespace brenvik
