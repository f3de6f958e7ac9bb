/*
 * Drives the menu import screen in a real window, from choosing or typing a menu through reading
 * it to reviewing and saving it. Most tests load the import view alone over a draft the fixture
 * owns: they set the draft's dishes and phase from C++, then look items up by object name and
 * check what is shown. One test opens the whole page through `openMenuImport` and follows its task
 * to the recorded save. Answers of the reader can be held by a gate, so a test can look at the
 * screen mid-reading. QML warnings from the module are gathered during each test and fail it at
 * the end.
 */
#include "harlune_ui/ui/menu_import/open_menu_import.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/menu_import_model.h"
#include "harlune_ui/ui/menu_import/menu_import_page_model.h"
#include "harlune_ui/ui/menu_import/tests/menu_page_fixture.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::dish;
using testing::FakeAppModel;
using testing::menuApp;
using testing::MenuAppsStub;

// Every warning a file of this module gives while a test runs (a binding on null, an unknown property):
// a view that loads but warns is still broken.
QStringList* qmlWarnings = nullptr;
// The handler in place before the test, put back in `TearDown`; until then every message is still
// passed on to it.
QtMessageHandler previousHandler = nullptr;

// Qt takes a plain function here, not a capturing lambda, which is why the list and the previous
// handler are reached through globals.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Debug and info messages are left out, and the rest count only when their text holds the
    // module's path, so a warning from elsewhere in Qt does not fail the test.
    if (qmlWarnings && type != QtDebugMsg && type != QtInfoMsg &&
        message.contains(QStringLiteral("Harlune/Ui/MenuImport")))
        qmlWarnings->append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Four dishes that the expected texts build on. Olives is unticked and Diavola, at index 3, has no
// price, so the view speaks of 3 dishes in 2 categories with 1 unpriced while `dishCount()` is 4.
// Prices are whole hundredths: 450 is £4.50.
std::vector<MenuDish> sampleDishes() {
    return {dish("Starters", "Garlic bread", 450), dish("Starters", "Olives", 300, false),
            dish("Pizzas", "Margherita", 900), dish("Pizzas", "Diavola", std::nullopt)};
}

class MenuImportView : public ::testing::Test {
protected:
    // The list is set before the handler is installed, so no message finds the handler without its
    // list. The stub service goes into the model before a test loads anything that may ask for it.
    void SetUp() override {
        qmlWarnings = &warnings;
        previousHandler = qInstallMessageHandler(collectWarnings);
        model.appsService = &apps;
    }
    // The handler is put back before the list is let go, and only then is the list checked.
    // Warnings given later, while the fixture's members are destroyed, are not collected.
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        qmlWarnings = nullptr;
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }
    // The import view alone, in the harness's page, over `draft`.
    QQuickItem* loadImport(QSize size, testing::Look look = {}, QString currency = QStringLiteral("£")) {
        // The four names in the QML text must match the context names below. The height is fixed
        // from the size asked for, so 900 gives 868, while the width follows the parent and can
        // change with it.
        QQuickItem* root = view.load(
            QStringLiteral("MenuImport { objectName: \"import\"; width: parent.width; height: %1; "
                           "draft: theDraft; reading: theReading; model: theModel; currency: theCurrency }")
                .arg(size.height() - 32),
            size, look,
            {{"theDraft", QVariant::fromValue<QObject*>(&draft)},
             {"theReading", QVariant::fromValue<QObject*>(reading.get())},
             {"theModel", QVariant::fromValue<QObject*>(&model)},
             {"theCurrency", currency}});
        // This records a failure without stopping the test, because a function that returns a
        // value cannot use ASSERT; callers wrap the call in `ASSERT_TRUE` to stop there.
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // Searches the whole window, popups included.
    QQuickItem* find(const QString& name) const {
        // The search starts one level above the content item when that has a parent, so the
        // content item's siblings are covered too.
        QQuickItem* top = view.window()->contentItem();
        return testing::findItem(top->parentItem() ? top->parentItem() : top, name);
    }
    // A missing item records a failure and gives an empty string. Polling this inside `qWaitFor`
    // is therefore only right for an item that already exists, since each miss would count as a
    // failure.
    QString text(const QString& name) const {
        QQuickItem* item = find(name);
        EXPECT_TRUE(item) << name.toStdString();
        return item ? item->property("text").toString() : QString();
    }
    QString label(const QString& name) const {
        QQuickItem* item = find(name);
        EXPECT_TRUE(item) << name.toStdString();
        return item ? item->property("label").toString() : QString();
    }
    // A popup is no item: its name sits on the QObject its declaring item owns.
    QObject* findPopup(const QString& name) const {
        // Walks the visual tree with an explicit stack and looks only at the direct QObject
        // children of each item. The type is tested by class name, which needs no private Qt
        // header; a match of another type is passed over and the walk goes on.
        QList<QQuickItem*> items{view.window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeLast();
            if (QObject* popup = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
                popup && popup->inherits("QQuickPopup"))
                return popup;
            items += item->childItems();
        }
        return nullptr;
    }
    // Popups are tried first, by their own `visible` property. For an item, `isVisible()` also
    // takes hidden ancestors into account. A name that is not found counts as not shown, so a
    // false answer covers both absent and hidden.
    bool shown(const QString& name) const {
        if (QObject* popup = findPopup(name))
            return popup->property("visible").toBool();
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    // The assertions leave only this function, not the calling test: after a failed click the test
    // runs on, usually into its next wait.
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        testing::clickItem(view.window(), item);
    }
    // Gives the column titles in child order. Hidden columns are skipped, as are children without
    // a `text` property; a missing or hidden row gives an empty list.
    QStringList headings() const {
        QStringList labels;
        QQuickItem* row = find(QStringLiteral("menu-columns"));
        if (!row || !row->isVisible())
            return labels;
        for (QQuickItem* child : row->childItems())
            if (child->isVisible() && child->property("text").isValid())
                labels << child->property("text").toString();
        return labels;
    }
    // Category heads are rows as well, so two categories with four dishes count 6. A missing list
    // gives -1, which keeps it apart from an empty one.
    int rowCount() const {
        QQuickItem* rows = find(QStringLiteral("menu-rows"));
        return rows ? rows->property("count").toInt() : -1;
    }

    QStringList warnings;
    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.MenuImport"}};
    FakeAppModel model;
    MenuAppsStub apps;
    MenuDraft draft;
    testing::ScriptedReader reader;
    // Built from `reader`, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::unique_ptr<MenuReadingSource> reading = std::make_unique<MenuReadingSource>(reader.reading());
};

TEST_F(MenuImportView, TheChooserReadsOnlyOnceThereIsSomethingToRead) {
    ASSERT_TRUE(loadImport({900, 900}));
    EXPECT_EQ(label("menu-photos"), "Choose photos");
    EXPECT_EQ(label("menu-pdf"), "A PDF menu");
    EXPECT_TRUE(find("menu-photos")->isEnabled());
    EXPECT_EQ(label("menu-read"), "Read my menu");
    EXPECT_FALSE(find("menu-read")->isEnabled());
    EXPECT_FALSE(shown("menu-so-far")) << "no dishes yet";
    testing::typeInto(view.window(), find("menu-text"), QStringLiteral("   "));
    EXPECT_FALSE(find("menu-read")->isEnabled()) << "spaces are no menu";
    // Typing adds to what the field holds, so the three spaces stay in front and the draft gets
    // them untrimmed.
    testing::typeInto(view.window(), find("menu-text"), QStringLiteral("Soup 4"));
    EXPECT_EQ(draft.text()->text(), "   Soup 4");
    EXPECT_TRUE(find("menu-read")->isEnabled());
}

TEST_F(MenuImportView, ReadingShowsItsProgressAndStopGoesBack) {
    testing::StepGate gate;
    // The answer holds a real dish but waits at the gate. If it were let through after the stop,
    // `dishCount()` would be 1 instead of 0.
    reader.answers->push_back({{testing::dishJson("Soups", "Tomato", 4.0)}, {}, {}, &gate});
    draft.text()->setText(QStringLiteral("Tomato soup 4.00"));
    ASSERT_TRUE(loadImport({900, 700}));
    click("menu-read");
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft.phase() == MenuDraft::Phase::Reading; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("menu-progress"); }));
    EXPECT_EQ(text("menu-progress"), "Reading the text of your menu…");
    EXPECT_EQ(label("menu-cancel"), "Stop reading");
    click("menu-cancel");
    // The gate is still shut here, so going back to the chooser cannot depend on the answer having
    // come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft.phase() == MenuDraft::Phase::Choose; }));
    gate.release();
    // The late answer arrives, and the reading ends, before the test looks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *reader.answered == 1; }));
    EXPECT_EQ(reader.calls->size(), 1u);
    EXPECT_EQ(draft.dishCount(), 0) << "the late answer is dropped";
    EXPECT_TRUE(find("menu-read")->isEnabled()) << "the text stays";
}

TEST_F(MenuImportView, TheReviewShowsSummaryHeadsAndTheBlockingReason) {
    draft.setDishes(sampleDishes());
    draft.setPhase(MenuDraft::Phase::Review);
    ASSERT_TRUE(loadImport({1000, 900}));
    // The summary counts ticked dishes only: Garlic bread, Margherita and Diavola. Olives is
    // listed in the table but left out of the 3.
    EXPECT_EQ(text("menu-summary"), "3 dishes in 2 categories; 1 without a price. Check each one: correct "
                                    "anything wrong, untick what shouldn’t be on your website.");
    EXPECT_TRUE(find("cat-Starters"));
    EXPECT_TRUE(find("cat-Pizzas"));
    EXPECT_EQ(label("menu-more-pages"), "Read more pages");
    EXPECT_EQ(label("menu-add-category"), "Add a category");
    EXPECT_TRUE(shown("menu-blocked"));
    EXPECT_EQ(text("menu-blocked"), "1 dish has no price: add it, or untick it.");
    EXPECT_EQ(headings(), (QStringList{"Dish", "Description", "Price", "Large", "Diet", "Allergens"}))
        << "no menu table shows every column";

    // Index 3 is Diavola, the one dish that blocks approval. Once it has a price the reason
    // disappears, and the approved summary ends differently.
    draft.editDish(3, [](MenuDish& d) { d.price = 1100; });
    draft.setApproved(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("menu-summary").endsWith(". Approved."); }));
    EXPECT_FALSE(shown("menu-blocked"));
    click("menu-more-pages");
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft.phase() == MenuDraft::Phase::Choose; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("menu-so-far"); }));
    EXPECT_EQ(text("menu-so-far"),
              "You have 3 dishes in 2 categories so far. Add more pages, or go back to them.");
    click("menu-back");
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft.phase() == MenuDraft::Phase::Review; }));
    // The trip to the chooser and back loses nothing: the 4 includes the unticked Olives, which
    // the "3 dishes" of the text above does not.
    EXPECT_EQ(draft.dishCount(), 4);
}

TEST_F(MenuImportView, ANarrowWindowHasNoColumnHeadingsAndTheTableDecidesThem) {
    draft.setDishes(sampleDishes());
    draft.setPhase(MenuDraft::Phase::Review);
    ASSERT_TRUE(loadImport({700, 800}));
    EXPECT_TRUE(headings().isEmpty());
    EXPECT_FALSE(shown("menu-columns"));
    // The two columns are switched off while the headings are still hidden, so the row must
    // already lack them when it first appears. Six titles less Large and Allergens leave four.
    auto* import = find("import");
    import->setProperty("showLarge", false);
    import->setProperty("showAllergens", false);
    // Both the window and the root item get the new size, so the wide layout does not rest on one
    // following the other.
    view.window()->resize(1000, 800);
    view.root()->setSize({1000, 800});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("menu-columns"); }));
    EXPECT_EQ(headings(), (QStringList{"Dish", "Description", "Price", "Diet"}));
}

TEST_F(MenuImportView, TheUnpricedChipFiltersTheRows) {
    // Three dishes have no price, but Bianca is unticked, so the chip counts 2: Diavola and Chips.
    draft.setDishes({dish("Pizzas", "Margherita", 900), dish("Pizzas", "Diavola", std::nullopt),
                     dish("Pizzas", "Bianca", std::nullopt, false), dish("Sides", "Chips", std::nullopt)});
    draft.setPhase(MenuDraft::Phase::Review);
    ASSERT_TRUE(loadImport({1000, 900}));
    EXPECT_EQ(rowCount(), 6);
    ASSERT_TRUE(shown("menu-unpriced"));
    EXPECT_EQ(label("menu-unpriced"), "Only the 2 without a price");
    click("menu-unpriced");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount() == 4; })); // two heads, Diavola and Chips
    EXPECT_EQ(text("cat-count"), "3") << "a head counts all its dishes";
    // Diavola now has a price and leaves the filtered list. The 3 rows are both heads and Chips,
    // so a head stays even when the filter leaves no dish under it.
    draft.editDish(1, [](MenuDish& d) { d.price = 1000; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount() == 3; }));
    EXPECT_EQ(label("menu-unpriced"), "Only the 1 without a price");
    // Index 3 is Chips, the last ticked dish without a price. Bianca still has none, yet the chip
    // goes, since unticked dishes do not count.
    draft.editDish(3, [](MenuDish& d) { d.price = 250; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("menu-unpriced"); }));
}

TEST_F(MenuImportView, AddACategoryShowsItAtOnceAndUnapproves) {
    draft.setDishes({dish("Pizzas", "Margherita", 900)});
    draft.setPhase(MenuDraft::Phase::Review);
    draft.setApproved(true);
    ASSERT_TRUE(loadImport({1000, 900}));
    click("menu-add-category");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("menu-category-dialog"); }));
    EXPECT_EQ(find("menu-category-name")->property("placeholderText").toString(), "e.g. Desserts");
    EXPECT_EQ(label("menu-category-cancel"), "Cancel");
    EXPECT_EQ(label("menu-category-add"), "Add");
    testing::typeInto(view.window(), find("menu-category-name"), QStringLiteral("Desserts"));
    click("menu-category-add");
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("cat-Desserts"); }));
    // A new category arrives with one blank, ticked dish, which makes 1 + 1 = 2. That dish has no
    // name, so it blocks the menu, and the approval given earlier is withdrawn.
    EXPECT_EQ(draft.dishCount(), 2);
    EXPECT_FALSE(draft.approved());
    EXPECT_TRUE(text("menu-summary").endsWith("untick what shouldn’t be on your website."));
    EXPECT_EQ(text("menu-blocked"), "1 ticked dish has no name: type it, or untick it.");
}

TEST_F(MenuImportView, ThePageAsksSavesAndCloses) {
    ASSERT_TRUE(
        view.load(QStringLiteral("Item { objectName: \"anchor\"; width: 10; height: 10 }"), {1000, 800}));
    // Set before the page opens, so the count is in place whenever the page asks for it; it comes
    // back as the "40 now" of the question.
    apps.listCount = 40;
    // The task is kept while the test works the page, and is run to its end only after the last
    // click.
    auto opening = openMenuImport(view.find("anchor"), &model, menuApp(5, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("menu-import-page") || find("menu-title"); }));
    EXPECT_EQ(text("menu-title"), "Add your menu");
    EXPECT_FALSE(shown("menu-save")) << "no bar while choosing";
    // The page makes its own draft, so the fixture's `draft` has no effect here; the one in use is
    // read from the view's property.
    auto* pageDraft = qobject_cast<MenuDraft*>(find("menu-import")->property("draft").value<QObject*>());
    ASSERT_TRUE(pageDraft);
    pageDraft->setDishes(sampleDishes());
    pageDraft->setPhase(MenuDraft::Phase::Review);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("menu-save"); }));
    EXPECT_EQ(label("menu-save"), "Approve and save 3");
    EXPECT_FALSE(find("menu-save")->isEnabled()) << "Diavola has no price";
    EXPECT_EQ(text("menu-save-summary"), "3 dishes in 2 categories; 1 without a price");
    pageDraft->editDish(3, [](MenuDish& d) { d.price = 1100; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("menu-save")->isEnabled(); }));
    click("menu-save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("menu-question"); }));
    EXPECT_EQ(text("menu-question-title"), "Your menu has dishes already");
    EXPECT_EQ(text("menu-question-text"),
              "It has 40 now. Add these 3 to them, or put them in place of the ones there?");
    EXPECT_EQ(label("menu-replace"), "Replace the menu");
    EXPECT_EQ(label("menu-add"), "Add to the menu");
    click("menu-replace");
    // Waits for the page's task to finish, so the save and the toast are both there to check. The
    // stub's `stored` is unset, so it answers the number of rows sent: 3, without Olives.
    runTask(std::move(opening));
    ASSERT_EQ(apps.saves.size(), 1u);
    EXPECT_TRUE(apps.saves[0].replace);
    EXPECT_EQ(model.toasts, QStringList{"Your menu now has 3 dishes."});
}

TEST_F(MenuImportView, EveryIconButtonInTheChooserAndTheReviewHasAName) {
    draft.setDishes(sampleDishes());
    draft.setPhase(MenuDraft::Phase::Choose);
    // The chooser gets a real page picture, encoded as PNG and then base64, so that the walk also
    // covers what it shows for an added page.
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    draft.addPages({MenuPage{"page", QString::fromLatin1(encoded.toBase64())}});
    ASSERT_TRUE(loadImport({1000, 900}));
    view.grab();
    QStringList seen;
    // Adds to `seen` across both phases, so the count at the end is for the chooser and the review
    // together.
    const auto look = [&](const char* phase) {
        for (const testing::IconButton& button : testing::iconOnlyButtons(view.window()->contentItem())) {
            seen << button.who;
            EXPECT_FALSE(button.spoken.isEmpty()) << phase << ": " << button.who.toStdString();
        }
    };
    look("choose");
    draft.setPhase(MenuDraft::Phase::Review);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("dish-row"); }));
    view.grab();
    look("review");
    // Without this the test would pass when the walk finds no buttons at all, as the loop would
    // then check nothing.
    EXPECT_GE(seen.size(), 2) << "the walk saw the page's icon buttons: " << seen.join(u'|').toStdString();
}

TEST_F(MenuImportView, EveryFileOfTheModuleLoadsAndRendersInEveryLook) {
    struct Shot {
        const char* name;
        testing::Look look;
        bool persian;
    };
    const std::vector<Shot> shots{{"light", {false, false}, false},
                                  {"dark", {true, false}, false},
                                  {"rtl-persian", {false, true}, true}};
    // All rounds share one draft and one reader, so each starts by setting the dishes, phase and
    // text again; the round before left the draft in the review.
    for (const Shot& shot : shots) {
        if (shot.persian)
            draft.setDishes({dish("پیش‌غذا", "کشک بادمجان", 450),
                             dish("پیش‌غذا", "ماست و خیار", 300, false),
                             dish("غذای اصلی", "چلوکباب کوبیده", 1850),
                             dish("غذای اصلی", "قورمه‌سبزی", std::nullopt)});
        else
            draft.setDishes(sampleDishes());
        draft.setPhase(MenuDraft::Phase::Choose);
        QImage page(140, 180, QImage::Format_RGB32);
        page.fill(QColor(0xF4, 0xE9, 0xD8));
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "PNG");
        draft.addPages({MenuPage{"page", QString::fromLatin1(encoded.toBase64())}});
        draft.text()->setText(shot.persian
                                  ? QStringLiteral("پیش‌غذا\nکشک بادمجان – ۴٫۵۰")
                                  : QStringLiteral("STARTERS\nGarlic bread – £4.50"));
        ASSERT_TRUE(
            loadImport({1000, 900}, shot.look, shot.persian ? QStringLiteral("€") : QStringLiteral("£")));
        EXPECT_TRUE(find("menu-page-0")) << shot.name;
        EXPECT_TRUE(QFileInfo(view.savePng(QStringLiteral("menu-import-chooser-") + shot.name)).size() > 0);

        // An empty answer is held at the gate so that the progress view stays up long enough for
        // its picture.
        testing::StepGate gate;
        reader.answers->push_back({{}, {}, {}, &gate});
        draft.setPhase(MenuDraft::Phase::Choose);
        auto run = draft.read(reader.reading());
        ASSERT_TRUE(QTest::qWaitFor([&] { return find("menu-progress"); }));
        view.savePng(QStringLiteral("menu-import-reading-") + shot.name);
        draft.cancel();
        // The gate opens before the task is run to its end, because the answer is held until then.
        // The gate belongs to this round, so the reading must be over before the round is.
        gate.release();
        runTask(std::move(run));

        // Cancelling leads back to the chooser, so the review is set by hand; it shows the dishes
        // given at the start of the round.
        draft.setPhase(MenuDraft::Phase::Review);
        ASSERT_TRUE(QTest::qWaitFor([&] { return find("menu-summary"); }));
        EXPECT_TRUE(find("dish-row")) << shot.name;
        const QString png = view.savePng(QStringLiteral("menu-import-review-") + shot.name);
        EXPECT_GT(QFileInfo(png).size(), 0) << shot.name;
        // The view is loaded anew at 700 wide, the width at which the table has no column
        // headings, and the draft is still in the review.
        ASSERT_TRUE(loadImport({700, 900}, shot.look));
        ASSERT_TRUE(QTest::qWaitFor([&] { return find("dish-row"); }));
        view.savePng(QStringLiteral("menu-import-review-narrow-") + shot.name);
    }
}

} // namespace
} // namespace harlune::ui
