/*
 * Checks the menu import page and the actions of its import view without a real engine or file
 * dialog. The first fixture follows saving: the draft's ticked dishes, the question about an
 * existing menu, the save itself and the toast, with an apps stub that records what it is sent.
 * The second follows input: a picker stub hands over files made by the test, and their pictures
 * and text must land in the draft. Tasks are either run to their end or held at a gate or question
 * so that the state in between can be seen.
 */
#include "harlune_ui/ui/menu_import/menu_import_page_model.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/menu_import_model.h"
#include "harlune_ui/ui/menu_import/menu_review_model.h"
#include "harlune_ui/ui/menu_import/tests/menu_page_fixture.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::dish;
using testing::FakeAppModel;
using testing::menuApp;
using testing::MenuAppsStub;
using testing::PickerStub;
using testing::StepGate;

// The order is fixed: priced, unpriced, then unticked, so the first unpriced dish has the index
// `priced`. Prices start at 900 and rise by one, which keeps the dishes apart.
std::vector<MenuDish> dishes(int priced, int unpriced = 0, int unticked = 0) {
    std::vector<MenuDish> made;
    for (int i = 0; i < priced; ++i)
        made.push_back(dish("Mains", "Dish " + std::to_string(i), 900 + i));
    for (int i = 0; i < unpriced; ++i)
        made.push_back(dish("Mains", "Bare " + std::to_string(i), std::nullopt));
    for (int i = 0; i < unticked; ++i)
        made.push_back(dish("Sides", "Off " + std::to_string(i), 300, false));
    return made;
}

class MenuImportPage : public ::testing::Test {
protected:
    // Pages are made over `model`, so the stub has to be in place before a test saves.
    void SetUp() override { model.appsService = &apps; }
    std::unique_ptr<MenuImportPageModel> page(BuiltApp app = menuApp(5, true)) {
        return std::make_unique<MenuImportPageModel>(&model, std::move(app));
    }
    FakeAppModel model;
    MenuAppsStub apps;
};

// Two priced and one unpriced dish are ticked and three are not, so the label says 3. Index 2 is
// the unpriced dish; giving it a price frees the button without changing the count, and unticking
// a dish lowers it to 2.
TEST_F(MenuImportPage, TheLabelCountsTheTickedDishesAndTheButtonFollowsTheProblem) {
    auto shown = page();
    shown->draft()->setDishes(dishes(2, 1, 3));
    EXPECT_EQ(shown->saveLabel(), "Approve and save 3");
    EXPECT_FALSE(shown->canSave()) << "a ticked dish has no price";
    shown->draft()->editDish(2, [](MenuDish& d) { d.price = 450; });
    EXPECT_EQ(shown->saveLabel(), "Approve and save 3");
    EXPECT_TRUE(shown->canSave());
    shown->draft()->editDish(0, [](MenuDish& d) { d.keep = false; });
    EXPECT_EQ(shown->saveLabel(), "Approve and save 2");
}

// With no dishes in the app there is nothing to choose between, so the save goes through as an add
// without a question, and the page then closes.
TEST_F(MenuImportPage, AnEmptyMenuSavesTheTickedDishesAtOnceByAdding) {
    auto shown = page();
    shown->draft()->setDishes(dishes(2, 0, 2));
    QSignalSpy closed(shown.get(), &MenuImportPageModel::closed);
    runTask(shown->save());
    ASSERT_EQ(apps.saves.size(), 1u);
    EXPECT_EQ(apps.saves[0].id, 5);
    EXPECT_FALSE(apps.saves[0].replace);
    ASSERT_EQ(apps.saves[0].rows.size(), 2u) << "unticked dishes are never sent";
    // `dishes(1)` builds the same first dish, "Dish 0" at 900, so this compares the whole row that
    // was sent.
    EXPECT_EQ(apps.saves[0].rows[0], dishes(1)[0].toJson());
    EXPECT_FALSE(shown->asking());
    EXPECT_EQ(model.toasts, QStringList{"Added 2 dishes to your menu."});
    EXPECT_EQ(closed.size(), 1);
}

// The stub reports 24 stored dishes for 25 sent, which shows that the toast uses the result of the
// save and the question the number of ticked dishes. Cancel must leave the page as it was: open,
// in Review and ready to save again.
TEST_F(MenuImportPage, AFullMenuAsksAndTheAnswerDecides) {
    struct Case {
        const char* label;
        MenuImportPageModel::Answer answer;
        std::optional<bool> replace; // none: nothing saved
        QStringList toasts;
    };
    const std::vector<Case> cases{
        {"replace", MenuImportPageModel::Answer::Replace, true, {"Your menu now has 24 dishes."}},
        {"add", MenuImportPageModel::Answer::Add, false, {"Added 24 dishes to your menu."}},
        {"cancel", MenuImportPageModel::Answer::Cancel, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The stub and the model are shared by all cases, so their records are emptied before each
        // one.
        apps.saves.clear();
        model.toasts.clear();
        apps.listCount = 40;
        apps.stored = 24;
        auto shown = page();
        shown->draft()->setDishes(dishes(25));
        shown->draft()->setPhase(MenuDraft::Phase::Review);
        QSignalSpy closed(shown.get(), &MenuImportPageModel::closed);
        // `save()` has already run up to the question when it returns, so the state can be checked
        // before an answer is given.
        auto saving = shown->save();
        ASSERT_TRUE(shown->asking()) << c.label;
        EXPECT_EQ(shown->questionTitle(), "Your menu has dishes already") << c.label;
        EXPECT_EQ(shown->questionText(),
                  "It has 40 now. Add these 25 to them, or put them in place of the ones there?")
            << c.label;
        EXPECT_TRUE(apps.saves.empty()) << "nothing is saved before the answer: " << c.label;
        shown->answer(c.answer);
        runTask(std::move(saving));
        EXPECT_FALSE(shown->asking()) << c.label;
        EXPECT_FALSE(shown->saving()) << c.label;
        if (c.replace) {
            ASSERT_EQ(apps.saves.size(), 1u) << c.label;
            EXPECT_EQ(apps.saves[0].replace, *c.replace) << c.label;
            EXPECT_EQ(apps.saves[0].rows.size(), 25u) << c.label;
            EXPECT_EQ(closed.size(), 1) << c.label;
        } else {
            EXPECT_TRUE(apps.saves.empty()) << c.label;
            EXPECT_EQ(closed.size(), 0) << c.label;
            EXPECT_EQ(shown->draft()->phase(), MenuDraft::Phase::Review) << c.label;
            EXPECT_EQ(shown->saveLabel(), "Approve and save 25") << c.label;
        }
        EXPECT_EQ(model.toasts, c.toasts) << c.label;
    }
}

// When the current dishes cannot be counted, the page does not take the menu for empty, as adding
// could then double it. It asks with the reason in place of the count, and the answer still leads
// to a normal save.
TEST_F(MenuImportPage, AMenuThatCannotBeLookedAtIsNeverCopiedBlindly) {
    apps.detailsFail = QStringLiteral("The engine is not answering.");
    auto shown = page();
    shown->draft()->setDishes(dishes(3));
    auto saving = shown->save();
    ASSERT_TRUE(shown->asking()) << "a failed look at the menu must ask, not add a second copy";
    EXPECT_EQ(shown->questionText(),
              "Couldn’t look at your menu: The engine is not answering. Add these 3 to "
              "the dishes there, or put them in place of them?");
    EXPECT_TRUE(apps.saves.empty());
    shown->answer(MenuImportPageModel::Answer::Replace);
    runTask(std::move(saving));
    ASSERT_EQ(apps.saves.size(), 1u);
    EXPECT_TRUE(apps.saves[0].replace);
    EXPECT_EQ(model.toasts, QStringList{"Your menu now has 3 dishes."});
}

// The gate holds the save so that the busy state can be seen, and the save then fails. Afterwards
// the button works again, the dishes are still there and `closed` was not emitted, so nothing the
// owner typed is lost.
TEST_F(MenuImportPage, SavingShowsOnTheButtonAndAFailureKeepsThePageAndTheDishes) {
    StepGate gate;
    apps.holdSave = &gate;
    apps.saveFail = QStringLiteral("The app is stopped.");
    auto shown = page();
    shown->draft()->setDishes(dishes(2));
    QSignalSpy closed(shown.get(), &MenuImportPageModel::closed);
    auto saving = shown->save();
    EXPECT_TRUE(shown->saving());
    EXPECT_EQ(shown->saveLabel(), "Saving…");
    EXPECT_FALSE(shown->canSave());
    shown->approveAndSave(); // a second press while saving sends nothing
    gate.release();
    runTask(std::move(saving));
    // One save for two presses: the second was ignored, not queued until the first had ended.
    EXPECT_EQ(apps.saves.size(), 1u);
    EXPECT_FALSE(shown->saving());
    EXPECT_EQ(shown->saveLabel(), "Approve and save 2");
    EXPECT_TRUE(shown->canSave()) << "the owner can press again";
    EXPECT_EQ(model.toasts, QStringList{"Couldn’t save the menu: The app is stopped."});
    EXPECT_EQ(closed.size(), 0);
    EXPECT_EQ(shown->draft()->dishCount(), 2);
}

// The first page has a ticked dish without a price, the second an app without a menu table. Both
// stop before the app is even asked for its details, which is why that count stays at 0 as well.
TEST_F(MenuImportPage, ABlockedOrTablelessPageSavesNothing) {
    auto blocked = page();
    blocked->draft()->setDishes(dishes(1, 1));
    runTask(blocked->save());
    auto tableless = page(menuApp(6, false));
    tableless->draft()->setDishes(dishes(2));
    runTask(tableless->save());
    EXPECT_TRUE(apps.saves.empty());
    EXPECT_EQ(apps.detailsAsked, 0);
    EXPECT_TRUE(model.toasts.isEmpty());
}

// Optional columns show only if the app's menu table has them, and a picture field marked as
// manager-only counts as missing. An app without a menu table hides nothing, as there are no
// columns to go by.
TEST_F(MenuImportPage, ThePageTakesItsCurrencyAndColumnsFromTheApp) {
    using testing::field;
    struct Case {
        const char* label;
        BuiltApp app;
        QString currency;
        bool large, allergens, photo;
    };
    const std::vector<Case> cases{
        {"plain menu", menuApp(1, true), "£", false, false, false},
        {"full menu, euros",
         menuApp(2, true,
                 {field("price_large", "money"), field("allergens", "text"), field("picture", "image")}, "€"),
         "€", true, true, true},
        {"a manager-only picture shows no photo", menuApp(3, true, {field("picture", "image", true)}), "£",
         false, false, false},
        {"no menu table shows everything", menuApp(4, false), "£", true, true, true},
    };
    for (const Case& c : cases) {
        auto shown = page(c.app);
        EXPECT_EQ(shown->currency(), c.currency) << c.label;
        EXPECT_EQ(shown->showLarge(), c.large) << c.label;
        EXPECT_EQ(shown->showAllergens(), c.allergens) << c.label;
        EXPECT_EQ(shown->showPhoto(), c.photo) << c.label;
    }
}

// The import view's actions, with a file chooser the test answers.
class MenuImportActions : public ::testing::Test {
protected:
    // The view's state gets its draft, model and picker by pointer, so the fixture holds all of
    // them for the length of a test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.setDraft(&draft);
        state.setModel(&model);
        state.setPicker(&picker);
    }
    // Writes one PDF page for each string, always to the same path, so a second call replaces the
    // first file. At a resolution of 72 one unit is one point, which keeps the text rectangle
    // inside an ordinary page. The painter must end before the path is returned, as the file is
    // only complete then.
    QString pdf(const QStringList& pages) {
        const QString path = dir.filePath(QStringLiteral("menu.pdf"));
        QPdfWriter writer(path);
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            painter.drawText(QRect(40, 40, 500, 700), Qt::TextWordWrap, pages[i]);
        }
        painter.end();
        return path;
    }
    QTemporaryDir dir;
    FakeAppModel model;
    MenuDraft draft;
    MenuImportModel state;
    PickerStub picker;
};

// Thirteen files are chosen at once and the last one is left out without a toast. Only the first
// is wider than the reading size, 3000 pixels, and it must come out 1400 wide. The approval set
// beforehand has to go because the pages changed.
TEST_F(MenuImportActions, ThirteenPhotosKeepTheFirstTwelveShrunkForReading) {
    for (int i = 0; i < 13; ++i)
        picker.answer << testing::pngFile(dir.path(), QStringLiteral("p%1.png").arg(i), i == 0 ? 3000 : 40,
                                          50);
    draft.setApproved(true);
    runTask(state.photos());
    ASSERT_EQ(picker.asks.size(), 1u);
    EXPECT_TRUE(picker.asks[0].many);
    EXPECT_EQ(picker.asks[0].extensions, (QStringList{"jpg", "jpeg", "png", "webp", "heic"}));
    ASSERT_EQ(draft.pageCount(), 12);
    EXPECT_EQ(draft.pages()[0].name, "p0.png");
    EXPECT_EQ(draft.pages()[11].name, "p11.png");
    const QImage first = QImage::fromData(QByteArray::fromBase64(draft.pages()[0].content.toLatin1()));
    EXPECT_EQ(first.width(), 1400);
    EXPECT_FALSE(draft.approved()) << "new pages are a change";
    EXPECT_TRUE(model.toasts.isEmpty());
}

// `choosePhotos` gives back no task to run, so the test turns the event loop until the toast
// appears. With the draft full the picker is not opened at all.
TEST_F(MenuImportActions, TwelvePagesOnlyGiveTheSnack) {
    draft.addPages(std::vector<MenuPage>(12, MenuPage{"p", "AAAA"}));
    picker.answer << testing::pngFile(dir.path(), "more.png", 10, 10);
    state.choosePhotos();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.toasts.size() == 1; }));
    EXPECT_EQ(model.toasts[0], "That’s 12 pages already: read these first, then add more.");
    EXPECT_TRUE(picker.asks.empty());
    EXPECT_EQ(draft.pageCount(), 12);
}

// Page 1 has 95 characters and counts as text; the single "x" on page 2 is under the limit of 60
// and becomes a picture, named after its place in the PDF. The new text goes behind what was
// typed, which is trimmed and set off by an empty line.
TEST_F(MenuImportActions, APdfGivesItsTextAndPicturePages) {
    const QString words = QStringLiteral("STARTERS Garlic bread 4.50 Olives 3.00 Soup of the day 5.50 MAINS "
                                         "Margherita 9.00 Diavola 11.00");
    picker.answer << pdf({words, QStringLiteral("x")});
    draft.text()->setText(QStringLiteral("  Typed first  "));
    runTask(state.pdf());
    ASSERT_EQ(picker.asks.size(), 1u);
    EXPECT_EQ(picker.asks[0].group, "PDF");
    EXPECT_EQ(picker.asks[0].extensions, QStringList{"pdf"});
    EXPECT_FALSE(picker.asks[0].many);
    ASSERT_EQ(draft.pageCount(), 1);
    EXPECT_EQ(draft.pages()[0].name, "menu.pdf, page 2");
    EXPECT_TRUE(draft.text()->text().startsWith("Typed first\n\nSTARTERS"))
        << draft.text()->text().toStdString();
    EXPECT_TRUE(model.toasts.isEmpty());
}

// A full draft does not stop a PDF from being chosen, because its text needs no page slot. The
// first page has 64 characters and joins the text, while the picture of the second finds no room.
TEST_F(MenuImportActions, WithTwelvePagesAPdfStillGivesItsText) {
    draft.addPages(std::vector<MenuPage>(12, MenuPage{"p", "AAAA"}));
    const QString words = QStringLiteral("DESSERTS Tiramisu 6.00 Panna cotta 5.50 Gelato 4.50 Cannoli 5.00");
    picker.answer << pdf({words, QStringLiteral("picture page")});
    runTask(state.pdf());
    EXPECT_EQ(draft.pageCount(), 12);
    // Wrapping on the page can bring line breaks into the text, so blanks are evened out before
    // comparing.
    EXPECT_EQ(draft.text()->text().simplified(), words);
}

// Bytes that are no PDF and a file that does not exist give the same toast and leave pages and
// text alone. Closing the chooser without a file is no failure and stays silent. Toasts are
// cleared between the steps so that each is judged by its own.
TEST_F(MenuImportActions, AnUnreadablePdfGivesItsSnackAndKeepsTheDraft) {
    const QString failed =
        "That PDF couldn’t be opened. Take photos of the menu instead, or copy its text and paste it.";
    draft.text()->setText(QStringLiteral("kept"));
    QFile file(dir.filePath("bad.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 garbage");
    file.close();
    picker.answer = {file.fileName()};
    state.choosePdf();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.toasts.size() == 1; }));
    EXPECT_EQ(model.toasts[0], failed);
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(draft.pageCount(), 0);
    EXPECT_EQ(draft.text()->text(), "kept");

    model.toasts.clear();
    picker.answer = {dir.filePath("gone.pdf")};
    runTask(state.pdf());
    EXPECT_EQ(model.toasts, QStringList{failed}) << "a file that cannot be read";

    model.toasts.clear();
    picker.answer = {};
    runTask(state.pdf());
    EXPECT_TRUE(model.toasts.isEmpty()) << "choosing nothing says nothing";
}

// `readMenu` starts the read and returns, so the test waits for the phase to reach Review. The
// view must use the reader it was given and pass the draft's text on to it.
TEST_F(MenuImportActions, ReadMenuReadsWithTheGivenReader) {
    testing::ScriptedReader reader;
    reader.answers->push_back({{testing::dishJson("Pizzas", "Margherita", 9.0)}});
    state.setReader(reader.reading());
    draft.text()->setText(QStringLiteral("Margherita 9.00"));
    state.readMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft.phase() == MenuDraft::Phase::Review; }));
    ASSERT_EQ(reader.calls->size(), 1u);
    EXPECT_EQ(reader.calls->at(0).text, "Margherita 9.00");
    ASSERT_EQ(draft.dishCount(), 1);
    EXPECT_EQ(draft.dishes()[0].name, "Margherita");
}

// The picker is held open while a dish is inserted in front, which moves the risotto from index 1
// to 2 and puts the lasagne at 1. The photo must follow the risotto, not the index it had when the
// picker opened. The picture is 2000 pixels wide and has to be shrunk to 1280.
TEST_F(MenuImportActions, ADishPhotoFollowsItsDishWhileThePickerIsOpen) {
    draft.setDishes({dish("Mains", "Lasagne", 1200), dish("Mains", "Risotto", 1100)});
    StepGate gate;
    picker.hold = &gate;
    picker.answer << testing::pngFile(dir.path(), "dish.png", 2000, 1000);
    // The action takes a row of the review list, not a dish index, so the index is translated
    // first.
    const int risottoRow = state.review()->rowOfDish(1);
    auto picking = state.dishPhoto(risottoRow);
    draft.insertDish(0, dish("Mains", "Bread", 300)); // the rows move under the open picker
    gate.release();
    runTask(std::move(picking));
    const int risotto = 2;
    ASSERT_EQ(draft.dishes()[static_cast<std::size_t>(risotto)].name, "Risotto");
    const QImage photo =
        QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(draft.dishes()[risotto].photo)));
    EXPECT_EQ(photo.width(), 1280);
    EXPECT_TRUE(draft.dishes()[1].photo.empty()) << "the photo went to the wrong dish";
    EXPECT_FALSE(picker.asks[0].many);
}

// A refused blank name changes nothing, so the approval stays. An accepted name adds a ticked dish
// without a name, which is how the new category comes to show in the review list, and that change
// clears the approval.
TEST_F(MenuImportActions, AddCategoryTakesATrimmedNameAndClearsTheApproval) {
    draft.setDishes({dish("Mains", "Lasagne", 1200)});
    draft.setApproved(true);
    EXPECT_FALSE(state.addCategory(QStringLiteral("   ")));
    EXPECT_EQ(draft.dishCount(), 1);
    EXPECT_TRUE(draft.approved());
    EXPECT_TRUE(state.addCategory(QStringLiteral("  Desserts ")));
    ASSERT_EQ(draft.dishCount(), 2);
    EXPECT_EQ(draft.dishes()[1].category, "Desserts");
    EXPECT_TRUE(draft.dishes()[1].name.empty());
    EXPECT_TRUE(draft.dishes()[1].keep);
    EXPECT_FALSE(draft.approved());
    EXPECT_EQ(state.review()->categories(), (QStringList{"Mains", "Desserts"}));
}

} // namespace
} // namespace harlune::ui
