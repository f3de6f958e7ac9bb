/*
 * Drives the QML menu screen and dish editor in a test window against an engine reached through
 * the remote link. A test usually calls startEngine(), then makeCafe() to seed dishes, then
 * showScreen() and waitLoaded(); the order matters because showScreen() passes on the model as it
 * is at that moment. Presses and edits go through the window or the state objects behind it, and
 * engineMenu() then reads what the engine really holds. A small QML host takes the place of the
 * app's page frame, so openPage() and editor() can find whichever page is open and close it.
 */
#include "brenvik_app/src/cloud/business/menu/dish_editor.h"
#include "brenvik_app/src/cloud/business/menu/menu_screen.h"
#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"
#include "brenvik_app/src/cloud/business/photos/photo_improver.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/testing/remote_engine_test.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

// The menu screen and the dish editor over a real engine behind the cloud stand-in's remote link.
class MenuScreenTest : public testing::RemoteEngineTest {
protected:
    // A café whose menu holds `dishes` seeded dishes and none of the template's.
    void makeCafe(qint64 dishes) {
        // The café comes without example dishes, so the menu holds exactly the seeded ones and
        // tests can count them.
        engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"cafe"}),
                   Json{{"name", "Bean"}, {"duz", false}, {"examples", false}});
        // Seeding adds to the dishes already there: the overlapping-load test seeds 3 and then 2
        // and ends with 5.
        engineCall(QStringLiteral("standin.seedMenu"), Json::array(), Json{{"count", dishes}});
    }
    // Asks the engine again on each call, so it shows what was saved and not the screen's own
    // copy. The result is a temporary; a loop over a part of it needs the menu kept in a variable
    // first.
    Json engineMenu() { return engineCall(QStringLiteral("business.menu"), Json::array()); }

    // Returns the screen's root item, or null when the QML does not load, in which case the
    // harness errors are reported. Loading says nothing about the menu having arrived;
    // waitLoaded() is for that.
    QQuickItem* showScreen(const QString& wording = QStringLiteral("en"), Look look = {}, int width = 760) {
        // The host has one page slot. The screen is hidden while a page is open, so its rows count
        // as shown again only after the close. A dialog is recorded by its size and then opened
        // like a page. close() hides the page before destroy(), which takes effect later, and
        // clears pageClosed before calling the callback, because that callback may open the next
        // page and set a new one.
        const QString body = QStringLiteral(R"(Item {
    width: parent.width; height: 1148
    QtObject {
        id: pages
        objectName: "pages"
        property var page: null
        property var pageClosed: null
        property var dialogs: []
        function openHubDialog(body, properties, maxWidth, maxHeight, closed) {
            dialogs = dialogs.concat([maxWidth + "x" + maxHeight])
            return openHubPage("", body, properties, maxWidth, closed)
        }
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
    SnackHost {
        objectName: "snacks"
        anchors.fill: parent
        MenuScreen {
            id: view; objectName: "view"; anchors.fill: parent; visible: pages.page === null
            pages: pages; model: engineModel; wording: "%1"
        }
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
        // The model goes in as a plain pointer and may be null; the screen then shows its error
        // state, which the picture test uses.
        QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())}};
        QQuickItem* root = harness->load(body, QSize(width, 1180), look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return root ? harness->find(QStringLiteral("view")) : nullptr;
    }
    // The state belongs to the QML view, so it is looked up on each call; a pointer kept from
    // before would not survive a new harness.
    MenuScreenState* screen() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("screenState").value<MenuScreenState*>() : nullptr;
    }
    // An error ends the wait as well as a menu does. A test that goes on to use menu() relies on
    // the load having worked.
    bool waitLoaded() {
        return waitUntil([&] { return screen() && (screen()->menu() || screen()->error()); });
    }
    // Null means that no page is open. Tests wait for this after a save, because the editor closes
    // its page once the save has gone through.
    QObject* openPage() {
        QObject* pages = harness->root()->findChild<QObject*>(QStringLiteral("pages"));
        return pages ? pages->property("page").value<QObject*>() : nullptr;
    }
    // Null both when nothing is open and when the open page has no editorState, such as the list
    // of dishes to fix. The state goes away with its page, so tests ask again after each close or
    // step.
    DishEditorState* editor() {
        QObject* page = openPage();
        return page ? page->property("editorState").value<DishEditorState*>() : nullptr;
    }
    // Searches from the window's content item and not from the menu screen, so it finds the fields
    // of an open page too.
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    bool shown(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    // The folder is made first because saving an image does not create missing folders. The
    // pictures are written out for looking at and are compared with nothing.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }
    // The text now in the snack bar, empty when the host is not found.
    QString snack() {
        auto* host = harness->findAs<harlune::ui::SnackMessenger>(QStringLiteral("snacks"));
        return host ? host->text() : QString();
    }
    // Needs at least one dish in the engine, because the id is read from the first item without a
    // check.
    qint64 firstDishId() { return engineMenu()["items"][0]["id"].get<qint64>(); }

    // Held by pointer so that a test can put a new window in its place, for another width, look or
    // engine.
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
};

// The state stands alone here, without QML and without a model. load() must end in a readable
// error and not wait for an answer that cannot come.
TEST_F(MenuScreenTest, WithoutAnEngineTheFailureShowsAndNothingIsSent) {
    MenuScreenState state;
    state.load();
    ASSERT_TRUE(waitUntil([&] { return state.error().has_value(); }));
    EXPECT_EQ(*state.error(), QStringLiteral("The business isn’t connected."));
    EXPECT_FALSE(state.menu());
}

// The search field appears from nine dishes on, so 8 and 9 are the two sides of that limit.
TEST_F(MenuScreenTest, ListsTheEnginesDishesWithPricesAndTheSearchFromNineDishes) {
    startEngine();
    struct Case {
        qint64 dishes;
        bool search;
    };
    for (const Case c : {Case{8, false}, Case{9, true}}) {
        SCOPED_TRACE(c.dishes);
        // The previous link and model are dropped and the engine is started anew for each case;
        // seeding the old engine again would add the 9 dishes to the 8. The window is replaced
        // too, since its QML was bound to the old model.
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
        // The search is checked right after loading, while the dish rows are waited for, because
        // the list creates its rows on its own time.
        EXPECT_EQ(shown(QStringLiteral("menu-search")), c.search);
        const qint64 id = firstDishId();
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
        // The seed prices its first dish at 4.5 pounds.
        EXPECT_EQ(item(QStringLiteral("dish-price-%1").arg(id))->property("text").toString(),
                  QStringLiteral("£4.50"));
    }
}

// Searching changes the shown mark of each row and keeps the rows themselves. A model reset would
// make the list view rebuild its rows and lose its place while the owner types.
TEST_F(MenuScreenTest, SearchHidesRowsWithoutResettingTheList) {
    startEngine();
    makeCafe(12);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    QAbstractItemModel* rows = screen()->rows();
    int resets = 0;
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    const int before = rows->rowCount();
    // Blanks around the text and the case of its letters must not matter: "  KOFTA " has to find
    // "Lamb kofta".
    screen()->setSearch(QStringLiteral("  KOFTA "));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(rows->rowCount(), before);
    int dishesShown = 0;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QModelIndex at = rows->index(i, 0);
        // Group headers are rows of the same model, so the kind is checked along with the shown
        // mark to count dishes alone.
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

// Two loads are under way together, and their answers may arrive in either order. The later
// request must win even when the earlier one is answered last.
TEST_F(MenuScreenTest, OnlyTheNewestOfOverlappingLoadsApplies) {
    startEngine();
    makeCafe(3);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    // loadsApplied() counts answers that were put on the screen, not requests sent. Comparing it
    // with this starting value shows how many of the two loads took effect.
    const int applied = screen()->loadsApplied();
    screen()->load();
    // Seeding between the requests makes their answers differ: the first may hold 3 dishes, the
    // second holds 5.
    engineCall(QStringLiteral("standin.seedMenu"), Json::array(), Json{{"count", 2}});
    screen()->load();
    ASSERT_TRUE(waitUntil([&] { return screen()->loadsApplied() > applied; }));
    // Let any older answer arrive too: it must not be applied after the newest.
    harlune::ui::testing::waitUntil([] { return false; }, std::chrono::milliseconds(600));
    // Had both answers been applied, the counter would stand at two above its start. The 5 dishes
    // show that the applied one was the newer.
    EXPECT_EQ(screen()->loadsApplied(), applied + 1);
    EXPECT_EQ(screen()->menu()->items.size(), 5u);
}

// The switch is checked while the allergy check is on for its category, so pressing it turns the
// check off and the dishes in it become exempt.
TEST_F(MenuScreenTest, TheCategorySwitchTurnsTheCheckOffForTheWholeCategory) {
    startEngine();
    makeCafe(10);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const Json first = engineMenu()["items"][0];
    const QString category = QString::fromStdString(first["category"].get<std::string>());
    // The switch is named after the category text itself, so the key is built from what the engine
    // returns and not from a fixed word.
    const QString key = QStringLiteral("allergy-check-category-") + category;
    ASSERT_TRUE(waitUntil([&] { return shown(key); }));
    EXPECT_TRUE(item(key)->property("checked").toBool());
    EXPECT_TRUE(press(key));
    ASSERT_TRUE(waitUntil([&] { return !item(key)->property("checked").toBool(); }));
    // The whole menu is compared: dishes in the first dish's category must hold true, and the
    // others must hold false, which shows that the change did not spread.
    const Json after = engineMenu();
    for (const Json& dish : after["items"])
        EXPECT_EQ(dish["allergy_check_exempt"], Json(dish["category"] == first["category"]));
}

// Follows one edit from the editor to the engine and back to the list. The values are set on the
// editor state; opening and saving go through the buttons.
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
    // The pound sign, the space and the Persian digits are what an owner may type; the engine must
    // receive the number 9.25.
    editor()->setText(QStringLiteral("price"), QStringLiteral("£ ۹٫۲۵"));
    // Ticks add to what the dish already has. The seeded dish brings milk and vegetarian, which is
    // why two allergens and two diets are expected below.
    editor()->setAllergen(QStringLiteral("sesame"), true);
    editor()->setDiet(QStringLiteral("halal"), true);
    EXPECT_TRUE(editor()->addLeaveOut(QStringLiteral("Onion")));
    ASSERT_TRUE(press(QStringLiteral("dish-save")));
    // The page closes only after a successful save, so a refused save shows up as a timeout; the
    // editor's error is then printed with the failure.
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }))
        << (editor() ? editor()->view().value("error").toString().toStdString() : "");
    const Json menu = engineMenu();
    const Json dish = menu["items"][0];
    EXPECT_EQ(dish["name"], "Lamb kofta wrap");
    EXPECT_EQ(dish["price"], 9.25);
    EXPECT_EQ(dish["allergy"]["contains"], Json::parse(R"(["milk","sesame"])"));
    EXPECT_EQ(dish["diets"], Json::parse(R"(["vegetarian","halal"])"));
    // The ingredient typed as "Onion" is stored as a choice named "No onion" in an option group,
    // not as a list of its own.
    EXPECT_EQ(dish["option_groups"][0]["choices"][0]["name"], "No onion");
    // The screen reloaded after the editor closed.
    ASSERT_TRUE(
        waitUntil([&] { return screen()->dishJson(id).contains(QStringLiteral("Lamb kofta wrap")); }));
}

// The host records a dialog only when openHubDialog() is called. At 600 pixels the list stays
// empty because the editor opened as a page; at 760 it holds one entry, 560x760.
TEST_F(MenuScreenTest, TheEditorTakesTheWholePageOnANarrowWindowAndIsADialogOtherwise) {
    startEngine();
    makeCafe(1);
    struct Case {
        int width;
        QStringList dialogs;
    };
    for (const Case& c : {Case{600, {}}, Case{760, {QStringLiteral("560x760")}}}) {
        SCOPED_TRACE(c.width);
        // Each width gets a new window and so an empty record of dialogs, while the engine and its
        // one dish are shared.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
        ASSERT_TRUE(showScreen(QStringLiteral("en"), {}, c.width));
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(press(QStringLiteral("menu-add")));
        ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
        QObject* pages = harness->root()->findChild<QObject*>(QStringLiteral("pages"));
        EXPECT_EQ(pages->property("dialogs").toStringList(), c.dialogs);
    }
}

// The second dish is used because the seed gives the first one its allergy and diet facts, so it
// would show the picture gap alone.
TEST_F(MenuScreenTest, ARowShowsItsGapsInAmberAndPullingTheListDownLoadsAgain) {
    startEngine();
    makeCafe(3);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const qint64 second = engineMenu()["items"][1]["id"].get<qint64>();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-gaps-%1").arg(second)); }));
    QQuickItem* gaps = item(QStringLiteral("dish-gaps-%1").arg(second));
    EXPECT_EQ(gaps->property("text").toString(),
              QStringLiteral("No allergy info · No diet info · No picture"));
    // Compared with the theme's own colour and not with a fixed value, so a changed palette does
    // not break the test.
    EXPECT_EQ(gaps->property("color").value<QColor>(), harness->theme()->colors().amberInk);

    // A dish added elsewhere shows once the list is pulled down past its top and let go.
    engineCall(QStringLiteral("standin.seedMenu"), Json::array(), Json{{"count", 4}});
    // The new dishes come after the first three, so index 3 is the first one the screen has not
    // yet loaded.
    const qint64 added = engineMenu()["items"][3]["id"].get<qint64>();
    QQuickItem* list = item(QStringLiteral("menu-list"));
    ASSERT_TRUE(list);
    // The pull starts 40 pixels below the top of the list, while it stands at its start, so
    // dragging down goes past the top instead of scrolling.
    const QPoint top = list->mapToScene(QPointF(list->width() / 2, 40)).toPoint();
    QTest::mousePress(harness->window(), Qt::LeftButton, {}, top);
    // Twenty moves of 15 pixels with a short delay make a drag of 300 pixels that the list can
    // follow as a gesture. The release is at the same end point, and letting go there triggers the
    // load.
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(harness->window(), top + QPoint(0, step * 15), 10);
    QTest::mouseRelease(harness->window(), Qt::LeftButton, {}, top + QPoint(0, 300), 10);
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(added)); }));
}

// Builds a group with the real buttons and fields, saves it, and then takes it off again in a
// second editor.
TEST_F(MenuScreenTest, OptionGroupsAreBuiltAndTakenOffByTheirButtons) {
    startEngine();
    makeCafe(1);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const qint64 id = firstDishId();
    // Waiting for the row first also waits for the previous page to be gone, because the list is
    // hidden while a page is open.
    const auto openDish = [&] {
        EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
        EXPECT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
        return waitUntil([&] { return editor() != nullptr; });
    };
    // Read from the editor's view on each call. When there is no group it gives an empty map and
    // not an error, so isEmpty() serves as the test for "not there yet" and "removed".
    const auto group = [&] {
        return editor()->view().value(QStringLiteral("groups")).toList().value(0).toMap();
    };
    const auto choice = [&](int at) {
        return group().value(QStringLiteral("choices")).toList().value(at).toMap();
    };
    // An ASSERT inside this lambda leaves the lambda and not the test; a missing field is reported
    // here, and the test then carries on to its next step.
    const auto typeInto = [&](const QString& name, const QString& text) {
        QQuickItem* field = harlune::ui::testing::shown(*harness, name);
        ASSERT_TRUE(field) << name.toStdString();
        harlune::ui::testing::typeInto(harness->window(), field, text);
    };
    const auto saveAndWait = [&] {
        ASSERT_TRUE(press(QStringLiteral("dish-save")));
        ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }, std::chrono::seconds(30)))
            << (editor() ? editor()->view().value("error").toString().toStdString() : "");
    };

    ASSERT_TRUE(openDish());
    ASSERT_TRUE(press(QStringLiteral("dish-add-group")));
    ASSERT_TRUE(waitUntil([&] { return !group().isEmpty(); }));
    // The object names of the fields and buttons are taken from the view itself, because they are
    // made by the editor and are not known beforehand.
    typeInto(group().value(QStringLiteral("nameKey")).toString(), QStringLiteral("Size"));
    const QString addChoice = group().value(QStringLiteral("addChoiceKey")).toString();
    ASSERT_TRUE(press(addChoice));
    // The second press goes to the same button; choice(1) turning up afterwards shows that both
    // presses counted.
    ASSERT_TRUE(press(addChoice));
    ASSERT_TRUE(waitUntil([&] { return !choice(1).isEmpty(); }));
    typeInto(choice(0).value(QStringLiteral("nameKey")).toString(), QStringLiteral("Small"));
    typeInto(choice(1).value(QStringLiteral("nameKey")).toString(), QStringLiteral("Large"));
    // The price field starts at 0.00: the owner selects it all and types over it.
    const QString price = choice(1).value(QStringLiteral("priceKey")).toString();
    // Click, select the text, then type: without the selection "1.50" would be added to the "0.00"
    // already in the field.
    harlune::ui::testing::clickItem(harness->window(), harlune::ui::testing::shown(*harness, price));
    QTest::keyClick(harness->window(), Qt::Key_A, Qt::ControlModifier);
    typeInto(price, QStringLiteral("1.50"));
    // The first choice goes; the second keeps what was typed into it.
    ASSERT_TRUE(press(choice(0).value(QStringLiteral("removeKey")).toString()));
    ASSERT_TRUE(waitUntil([&] { return choice(1).isEmpty(); }));
    EXPECT_EQ(choice(0).value(QStringLiteral("name")).toString(), QStringLiteral("Large"));
    saveAndWait();
    const Json saved = engineMenu()["items"][0]["option_groups"];
    // Stays null when no group is named "Size", so the object check below fails with the saved
    // groups printed.
    Json sizes;
    for (const Json& entry : saved)
        if (entry["name"] == "Size")
            sizes = entry;
    ASSERT_TRUE(sizes.is_object()) << saved.dump();
    ASSERT_EQ(sizes["choices"].size(), 1u);
    EXPECT_EQ(sizes["choices"][0]["name"], "Large");
    // 1.50 pounds typed in the field arrive as 150 whole pence.
    EXPECT_EQ(sizes["choices"][0]["price_delta_pence"], 150);

    // "Remove group" takes it off again, once the screen has read the dish back.
    ASSERT_TRUE(waitUntil([&] { return screen()->dishJson(id).contains(QStringLiteral("Size")); }));
    ASSERT_TRUE(openDish());
    // Waits for the stored name to show in the newly opened editor, so the remove key belongs to
    // the group read back from the engine.
    ASSERT_TRUE(waitUntil([&] { return group().value(QStringLiteral("name")).toString() == u"Size"; }));
    ASSERT_TRUE(press(group().value(QStringLiteral("removeKey")).toString()));
    ASSERT_TRUE(waitUntil([&] { return group().isEmpty(); }));
    saveAndWait();
    // Kept: the range of a for loop would outlive the menu it was taken from.
    const Json menu = engineMenu();
    for (const Json& entry : menu["items"][0]["option_groups"])
        EXPECT_NE(entry["name"], "Size");
}

// Covers both ends of a dish: one that was not saved has nothing to delete, and a saved one leaves
// the engine's menu when it is taken off.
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
    // Read straight after the press, without waiting: the required check answers before a request
    // is sent. "Item" is the label of the name field in the café's table.
    EXPECT_EQ(editor()->view().value(QStringLiteral("error")).toString(), QStringLiteral("Item is needed."));
    // Closes through the host's page frame, as a close button would, without saving. The engine
    // must still hold the 2 seeded dishes.
    QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")), "close");
    EXPECT_EQ(engineMenu()["items"].size(), 2u);

    const qint64 id = firstDishId();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
    ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    // Calls the editor's remove() directly and not through its button; the page then closes by
    // itself once the dish is gone.
    editor()->remove();
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    EXPECT_EQ(engineMenu()["items"].size(), 1u);
}

// The list of dishes to fix opens as a page with its own screenState property, so its data is read
// from that page and not from screen().
TEST_F(MenuScreenTest, FixThemListsTheDishesThatLackFactsWithTheirGaps) {
    startEngine();
    makeCafe(3);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const Json items = engineMenu()["items"];
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("menu-gaps-fix")); }));
    // The seed leaves two of the three dishes without allergy info. The headline counts those two,
    // although the missing pictures put three dishes on the list.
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

    // A row opens the editor on its own dish, and what is saved there reaches the engine.
    ASSERT_TRUE(press(QStringLiteral("fix-%1").arg(second)));
    // The editor takes the list's place in the host's single page slot. That is why openPage()
    // becomes null after the save, although the list had been opened before it.
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    EXPECT_EQ(editor()->id(), second);
    EXPECT_EQ(editor()->view().value(QStringLiteral("title")).toString(), QStringLiteral("Change the dish"));
    // The dish has neither allergy nor diet facts, and the save needs an allergy answer, so one
    // allergen is ticked; "no diet" answers the other question.
    editor()->setAllergen(QStringLiteral("celery"), true);
    editor()->setDietNone(true);
    ASSERT_TRUE(press(QStringLiteral("dish-save")));
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }, std::chrono::seconds(30)))
        << (editor() ? editor()->view().value("error").toString().toStdString() : "");
    EXPECT_EQ(engineMenu()["items"][1]["allergy"]["contains"], Json::parse(R"(["celery"])"));
}

// The walk opens the waiting dishes one after another in new editors. A save leads to the next
// dish, while a close without saving ends the walk.
TEST_F(MenuScreenTest, TheConfirmationWalkGoesDishByDishAndStopsAtAClose) {
    startEngine();
    engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"cafe"}),
               Json{{"name", "Bean"}, {"duz", false}, {"examples", false}});
    // Two of the three dishes get proposed facts, which wait for confirmation. makeCafe() passes a
    // count and nothing else, so the engine is called directly here.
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
    // Changing a fact turns the step from a confirmation into a save: the label changes and the
    // note disappears at once, before anything is sent.
    editor()->setAllergen(QStringLiteral("eggs"), true);
    EXPECT_EQ(editor()->view().value(QStringLiteral("saveLabel")).toString(), QStringLiteral("Save & next"));
    EXPECT_FALSE(shown(QStringLiteral("allergy-confirm-note")));
    // Kept for comparison only and not to be used after the save, since the first editor goes away
    // with its page. The next step must bring a different state object.
    DishEditorState* first = editor();
    ASSERT_TRUE(press(QStringLiteral("dish-save")));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr && editor() != first; }));
    EXPECT_EQ(editor()->view().value(QStringLiteral("title")).toString(),
              QStringLiteral("Check dish 2 of 2"));
    // The label has no "next" because this is the last of the two dishes.
    EXPECT_EQ(editor()->view().value(QStringLiteral("saveLabel")).toString(), QStringLiteral("Confirm"));
    // Closed without saving: the walk stops and the menu loads again.
    const int applied = screen()->loadsApplied();
    // The counter was read before the close, so the wait can tell the new load from the earlier
    // ones.
    QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")), "close");
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr && screen()->loadsApplied() > applied; }));
    EXPECT_EQ(screen()->view().value(QStringLiteral("waitingTitle")).toString(),
              QStringLiteral("1 dish needs your confirmation"));
    const Json saved = engineMenu()["items"][0]["allergy"];
    // The saved dish holds the added eggs beside the proposed milk and is confirmed: saving
    // changed facts confirms them too. The second dish was closed without saving and still waits,
    // hence the 1 in the title.
    EXPECT_EQ(saved["contains"], Json::parse(R"(["eggs","milk"])"));
    EXPECT_EQ(saved["confirmed"], true);
}

// Nine dishes are seeded because the search field, whose Persian hint is checked first, does not
// show with fewer.
TEST_F(MenuScreenTest, EditorTabOrderFollowsTheFormAndFieldsCarryTheirLabels) {
    startEngine();
    makeCafe(9);
    ASSERT_TRUE(showScreen(QStringLiteral("fa")));
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(item(QStringLiteral("menu-search"))->property("placeholderText").toString(),
              QStringLiteral("جست‌وجوی غذا"));
    const qint64 id = firstDishId();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
    ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    EXPECT_EQ(item(QStringLiteral("leave-out-field"))->property("placeholderText").toString(),
              QStringLiteral("ماده، مثلاً پیاز"));
    QQuickItem* name = item(QStringLiteral("dish-name"));
    ASSERT_TRUE(name);
    // The walk starts from a known field, so the recorded order does not depend on what had the
    // focus when the page opened.
    name->forceActiveFocus(Qt::TabFocusReason);
    QStringList order;
    // Sixty tabs are meant to go through the form; an item met again after the focus wraps round
    // is not recorded twice, so its first visit decides its place. Items without an object name
    // are passed over.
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
    // The expected names must appear in this order, with other fields allowed between them. A name
    // that was not reached has index -1, which is not greater than the starting -1, so a missing
    // first name fails as well.
    qsizetype last = -1;
    for (const QString& key : expected) {
        const qsizetype at = order.indexOf(key);
        EXPECT_GT(at, last) << key.toStdString() << " in " << order.join(u' ').toStdString();
        last = at;
    }
}

// Reading from photos opens the saved menu import page on the engine's menu app and reloads after it;
// without a menu app the snack bar says why instead.
TEST_F(MenuScreenTest, AddingDishesFromPhotosOpensTheImportForTheMenuApp) {
    // The engine runs but no café was made, so there is no menu app yet and the button has to
    // explain that in the snack bar.
    startEngine();
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("menu-from-photos")); }));
    ASSERT_TRUE(press(QStringLiteral("menu-from-photos")));
    ASSERT_TRUE(waitUntil(
        [&] {
            return snack() ==
                   QStringLiteral(
                       "Your menu can be read from photos once your business has its menu (My business).");
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(openPage(), nullptr);

    // The café is made while the same screen stays open. The next press must find the new app
    // without the screen being shown again.
    makeCafe(1);
    const Json overview = engineCall(QStringLiteral("business.overview"), Json::array());
    ASSERT_TRUE(overview.contains("app"));
    const int applied = screen()->loadsApplied();
    ASSERT_TRUE(press(QStringLiteral("menu-from-photos")));
    ASSERT_TRUE(waitUntil([&] { return openPage() != nullptr; }, std::chrono::seconds(30)))
        << snack().toStdString();
    // The import page gets the id of the app named in the engine's overview; an empty readHash
    // means that it starts with no earlier reading.
    EXPECT_EQ(openPage()->property("appId").toLongLong(), overview["app"].get<qint64>());
    EXPECT_EQ(openPage()->property("readHash").toString(), QString());
    QTest::qWait(100);
    QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")), "close");
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    // Closing the import page loads the menu again, since dishes may have been added there. The
    // gallery page, tested further down, must not do so.
    ASSERT_TRUE(waitUntil([&] { return screen()->loadsApplied() > applied; }, std::chrono::seconds(30)));
}

// The allergen section links to the partner terms at their allergen part, through the outside-link opener.
TEST_F(MenuScreenTest, TheAllergenTermsLinkOpensThePartnerTerms) {
    startEngine();
    makeCafe(1);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(press(QStringLiteral("menu-add")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("allergy-terms")); }));
    QList<QUrl> opened;
    // The opener is shared beyond this test, and setting one returns the one before it. The
    // replacement records the address and reports success, so no browser opens.
    const platform::UrlOpener kept = setExternalLinkOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // The result is kept and the old opener put back before the first ASSERT. A failed ASSERT
    // returns at once and would otherwise leave an opener that refers to the local list `opened`.
    const bool pressed = press(QStringLiteral("allergy-terms"));
    setExternalLinkOpener(kept);
    ASSERT_TRUE(pressed);
    ASSERT_EQ(opened.size(), 1);
    // The address is checked by its scheme, path and fragment; the host is left out of the
    // comparison.
    EXPECT_EQ(opened.front().scheme(), QStringLiteral("https"));
    EXPECT_EQ(opened.front().path(), QStringLiteral("/partner-terms/"));
    EXPECT_EQ(opened.front().fragment(), QStringLiteral("allergens"));
}

// The gallery opens as a page of its own; closing it loads nothing again.
TEST_F(MenuScreenTest, TheGalleryAndSoldOutButtonsOpenTheirPagesWithoutReloadingTheMenu) {
    // Each case has its own test for the right page: the gallery is known by its galleryState, the
    // sold-out page by its title together with an empty section.
    const struct {
        const char* button;
        std::function<bool(QObject*)> opened;
    } cases[] = {
        {"menu-gallery", [](QObject* page) { return page->property("galleryState").value<QObject*>(); }},
        // Menu today, read from the same engine, for no staff section.
        {"menu-availability",
         [](QObject* page) {
             return page->property("view").toMap().value(QStringLiteral("title")).toString() ==
                        QStringLiteral("Menu today") &&
                    page->property("section").toString().isEmpty();
         }},
    };
    startEngine();
    makeCafe(1);
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(press(QString::fromLatin1(c.button)));
        ASSERT_TRUE(waitUntil([&] { return openPage() != nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return openPage() && c.opened(openPage()); }));
        // Counted once the page is open, so loads from before do not matter.
        const int applied = screen()->loadsApplied();
        QTest::qWait(100);
        QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")),
                                  "close");
        ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
        // Gives an unwanted reload time to arrive; comparing right after the close could pass
        // before it came.
        QTest::qWait(100);
        EXPECT_EQ(screen()->loadsApplied(), applied);
    }
}

// Gives the bytes of a real 8 by 8 PNG file, made in memory, so that an upload is accepted as a
// picture without a file on disk.
QByteArray pngOf(Qt::GlobalColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The id of the table's picture field.
QString pictureField(const Json& menu) {
    // Takes the first field of type "image" and gives an empty text when the table has none. The
    // field's id comes from the template, so tests look it up.
    for (const Json& field : menu["fields"]) {
        if (field.value("type", "") == "image")
            return QString::fromStdString(field.value("id", ""));
    }
    return {};
}

// The picture of an existing dish goes into the editor only; the improvement of that picture names the
// dish and, used after the editor closed, still saves into the dish.
TEST_F(MenuScreenTest, APictureOfAnExistingDishIsImprovedForThatDish) {
    startEngine();
    makeCafe(1);
    const QString field = pictureField(engineMenu());
    ASSERT_FALSE(field.isEmpty());
    // The picture before the test, null when the dish has none. It is the value to compare with
    // after the close and after the improvement.
    const Json stored = engineMenu()["items"][0].value(field.toStdString(), Json(nullptr));
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const qint64 id = firstDishId();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
    ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    const QByteArray photo = pngOf(Qt::darkRed);
    int asked = 0;
    // Stands in for the file dialog and hands over the picture at once. The bytes are captured by
    // value because the editor keeps the function after this statement.
    editor()->setPicker([photo](QPointer<QQuickItem>) -> QCoro::Task<QList<harlune::ui::PickedPhoto>> {
        co_return QList<harlune::ui::PickedPhoto>{{photo, QStringLiteral("dish.png")}};
    });
    // Answers yes to the offer to improve the picture and counts how often it was asked; exactly
    // one question is expected for one picture.
    editor()->setAsker([&asked](QPointer<QQuickItem>) -> QCoro::Task<bool> {
        ++asked;
        co_return true;
    });
    // The typed name is not saved and has blanks around it; the job must still carry it trimmed,
    // as "Shakshuka".
    editor()->setText(QStringLiteral("name"), QStringLiteral("  Shakshuka "));
    PhotoImprover* improver = PhotoImprover::of(model.get());
    ASSERT_TRUE(improver);
    ASSERT_TRUE(press(QStringLiteral("dish-") + field));
    // A job in the list means that the upload is finished and the question was answered with yes,
    // so the checks below need no further wait.
    ASSERT_TRUE(waitUntil([&] { return improver->jobCount() == 1; }, std::chrono::seconds(30)))
        << editor()->view().value(QStringLiteral("error")).toString().toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(editor()->view().value(QStringLiteral("saving")).toBool());
    // The uploaded picture is in the editor's values at this point but not in the engine's dish.
    const QString uploaded = QString::fromStdString(editor()->values().value(field.toStdString(), ""));
    EXPECT_FALSE(uploaded.isEmpty());
    const PhotoJobPtr job = improver->jobs().front();
    EXPECT_EQ(job->subject, QStringLiteral("dish"));
    EXPECT_EQ(job->about, QStringLiteral("Shakshuka"));
    EXPECT_EQ(job->title, QStringLiteral("Shakshuka"));
    // The job keeps the dish id as text. With it the result can be saved after the editor is gone.
    EXPECT_EQ(job->item, QString::number(id));
    EXPECT_EQ(job->picked, photo);

    // Closed without saving: the dish keeps its stored picture.
    QTest::qWait(200);
    QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")), "close");
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    EXPECT_EQ(engineMenu()["items"][0].value(field.toStdString(), Json(nullptr)), stored);

    // Waits for either outcome, so a failed improvement is reported with its own error and not as
    // a timeout.
    ASSERT_TRUE(waitUntil([&] { return job->ready() || job->failed(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(job->ready()) << job->error.value_or(QString()).toStdString();
    // The editor is closed by now; finishing the job with true writes the improved picture
    // straight into the dish and takes the job off the list.
    runTask(improver->finish(job, true), std::chrono::seconds(30));
    EXPECT_EQ(improver->jobCount(), 0);
    const Json saved = engineMenu()["items"][0].value(field.toStdString(), Json(nullptr));
    ASSERT_TRUE(saved.is_string());
    EXPECT_NE(saved, stored);
    // Different from the stored picture and from the upload, so it must be the improved one.
    EXPECT_NE(QString::fromStdString(saved.get<std::string>()), uploaded);
    // The job left the bar: the screen reloads and shows the dish with its new picture.
    ASSERT_TRUE(waitUntil(
        [&] { return screen()->dishJson(id).contains(QString::fromStdString(saved.get<std::string>())); }));
}

// A new dish has no id to improve for until its first save; the improvement starts right after it.
TEST_F(MenuScreenTest, ANewDishsPictureIsImprovedOnlyAfterItsFirstSave) {
    startEngine();
    makeCafe(1);
    const QString field = pictureField(engineMenu());
    ASSERT_FALSE(field.isEmpty());
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(press(QStringLiteral("menu-add")));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    editor()->setPicker([](QPointer<QQuickItem>) -> QCoro::Task<QList<harlune::ui::PickedPhoto>> {
        co_return QList<harlune::ui::PickedPhoto>{{pngOf(Qt::darkYellow), QStringLiteral("new.png")}};
    });
    editor()->setAsker([](QPointer<QQuickItem>) -> QCoro::Task<bool> { co_return true; });
    PhotoImprover* improver = PhotoImprover::of(model.get());
    ASSERT_TRUE(improver);
    // Taken as the starting point so that the checks look at the change in the number of jobs.
    const int before = improver->jobCount();
    editor()->setText(QStringLiteral("name"), QStringLiteral("Halloumi"));
    editor()->pickPicture(field);
    // The field turns up in the values once the upload is done, which is the moment when an
    // existing dish would start its improvement.
    ASSERT_TRUE(waitUntil([&] { return editor()->values().contains(field.toStdString()); },
                          std::chrono::seconds(30)));
    // Leaves time for a job started too early to appear; the count must stay the same as long as
    // the dish has no id.
    QTest::qWait(50);
    EXPECT_EQ(improver->jobCount(), before);
    // The save needs the price and an allergy answer besides the name, so these are filled in
    // before the button is pressed.
    editor()->setText(QStringLiteral("price"), QStringLiteral("6"));
    editor()->setAllergyNone(true);
    editor()->setDietNone(true);
    ASSERT_TRUE(press(QStringLiteral("dish-save")));
    ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }, std::chrono::seconds(30)))
        << (editor() ? editor()->view().value("error").toString().toStdString() : "");
    // Checked without a wait: by the time the page has closed, the job for the new dish must
    // already exist.
    ASSERT_EQ(improver->jobCount(), before + 1);
    const Json items = engineMenu()["items"];
    ASSERT_EQ(items.size(), 2u);
    // The new dish comes after the one seeded dish. Its id exists only since the save, and the job
    // must carry that same id.
    const qint64 added = items[1]["id"].get<qint64>();
    EXPECT_EQ(improver->jobs().back()->item, QString::number(added));
    EXPECT_EQ(improver->jobs().back()->about, QStringLiteral("Halloumi"));
    EXPECT_TRUE(items[1].value(field.toStdString(), Json(nullptr)).is_string());
}

// Nothing picked, or an upload the engine refuses: nothing is offered and the editor stays usable.
TEST_F(MenuScreenTest, APictureThatIsNotPickedOrNotAPictureOffersNoImprovement) {
    startEngine();
    makeCafe(1);
    const QString field = pictureField(engineMenu());
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    const qint64 id = firstDishId();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dish-%1").arg(id)); }));
    ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    struct Case {
        const char* name;
        QList<harlune::ui::PickedPhoto> picked;
        QString error;
    };
    const Case cases[] = {
        {"nothing picked", {}, QString()},
        {"not a picture",
         {{QByteArray("hello"), QStringLiteral("a.png")}},
         QStringLiteral("That file isn’t a picture.")},
    };
    int asked = 0;
    // The asker would say yes, so a wrong offer would start an improvement; the count must stay 0
    // over both cases.
    editor()->setAsker([&asked](QPointer<QQuickItem>) -> QCoro::Task<bool> {
        ++asked;
        co_return true;
    });
    // Both cases compare with this copy, so a failed upload must leave the editor's values exactly
    // as they were.
    const Json before = editor()->values();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy made for the capture: the editor keeps the picker beyond this statement, so it
        // holds its own list.
        const QList<harlune::ui::PickedPhoto> picked = c.picked;
        editor()->setPicker([picked](QPointer<QQuickItem>) -> QCoro::Task<QList<harlune::ui::PickedPhoto>> {
            co_return picked;
        });
        editor()->pickPicture(field);
        // "saving" is also set while a picture is being uploaded. With nothing picked it may be
        // false from the start, so the short wait after it lets late work show up.
        ASSERT_TRUE(waitUntil([&] { return !editor()->view().value(QStringLiteral("saving")).toBool(); },
                              std::chrono::seconds(30)));
        QTest::qWait(50);
        EXPECT_EQ(editor()->view().value(QStringLiteral("error")).toString(), c.error);
        EXPECT_EQ(editor()->values(), before);
    }
    EXPECT_EQ(asked, 0);
}

// Saves pictures of the error, empty, loaded and editor states in three looks. The stages run in
// this order because the engine can only be filled, not emptied, between them.
TEST_F(MenuScreenTest, PicturesOfTheMenuAndTheEditor) {
    struct PictureCase {
        const char* name;
        Look look;
        const char* wording;
    };
    // The first flag of Look is dark and the second right-to-left. The name becomes the end of the
    // picture's file name, so it has to differ from case to case.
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
        // The model is moved away so that showScreen() passes null and the screen shows its error,
        // then put back for the next stages. The engine itself goes on running.
        std::unique_ptr<RemoteModel> kept = std::move(model);
        ASSERT_TRUE(showScreen(QString::fromLatin1(c.wording), c.look));
        ASSERT_TRUE(waitLoaded());
        savePicture(QStringLiteral("menu_error_") + suffix);
        model = std::move(kept);
    }
    // Made without dishes, so the next stage meets a menu that loaded well but is empty.
    engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"cafe"}),
               Json{{"name", "Bean"}, {"duz", false}, {"examples", false}});
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
        ASSERT_TRUE(showScreen(QString::fromLatin1(c.wording), c.look));
        ASSERT_TRUE(waitLoaded());
        // The picture of the empty state is taken only when the menu really has no dishes.
        if (screen()->menu()->items.empty()) {
            EXPECT_TRUE(shown(QStringLiteral("menu-empty")));
            savePicture(QStringLiteral("menu_empty_") + QString::fromLatin1(c.name));
        }
    }
    // From here on the same engine has 12 dishes, enough for the search field to be in the
    // picture.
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
            // The seeded first price, 4.5 pounds, in Persian digits; it also shows that the
            // wording reached the rows before the picture is saved.
            EXPECT_EQ(item(QStringLiteral("dish-price-%1").arg(id))->property("text").toString(),
                      QStringLiteral("£۴٫۵۰"));
            EXPECT_EQ(item(QStringLiteral("menu-title"))->property("text").toString(), QStringLiteral("منو"));
        }
        savePicture(QStringLiteral("menu_loaded_") + suffix);
        ASSERT_TRUE(press(QStringLiteral("dish-%1").arg(id)));
        ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
        // One frame is drawn and thrown away before the editor's picture is saved from the next.
        harness->grab();
        savePicture(QStringLiteral("dish_editor_") + suffix);
        QMetaObject::invokeMethod(harness->root()->findChild<QObject*>(QStringLiteral("page-frame")),
                                  "close");
        // The page must be gone before the next case replaces the window it belongs to.
        ASSERT_TRUE(waitUntil([&] { return openPage() == nullptr; }));
    }
}

} // namespace
} // namespace brenvik
