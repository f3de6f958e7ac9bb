// The page "Add your menu" over the stand-in's hosted engine: reading typed text, ticking dishes, the review
// rows that keep their fields while other dishes change, the wide and narrow layouts, dish photos, and the
// add-or-replace save that lands the ticked dishes in the engine's menu.

#include "brenvik_app/src/cloud/business/menu_import/menu_import_words.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_draft.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_import_page.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_review_model.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace brenvik {
namespace {

using harlune::MenuDish;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

// Prices are whole hundredths, so 450 is 4.50. An empty price stands for a dish whose price is not
// known.
MenuDish draftDish(const char* name, std::optional<std::int64_t> price, const char* category = "Mains") {
    MenuDish made;
    made.name = name;
    made.price = price;
    made.category = category;
    return made;
}

// A PDF of `pages` pages: those in `textPages` carry a line of menu text, the others only a drawn box.
QByteArray menuPdf(int pages, const std::set<int>& textPages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one PDF point, so the rectangles below are given in
    // points.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The painter already starts on the first page. Asking for a new page at i = 0 would leave
        // a blank page in front and shift the numbers that the tests rely on.
        if (i > 0)
            writer.newPage();
        // The set counts pages from 0 while the printed text counts from 1, so {0, 14} puts "Page
        // 1" on the first page and "Page 15" on the last of fifteen. The drawn boxes move 10
        // points per page, so no two box pages look the same.
        if (textPages.count(i))
            painter.drawText(
                QRect(40, 40, 500, 400), Qt::TextWordWrap,
                QStringLiteral("Page %1 starters: garlic bread 4.50, tomato soup 5.00, olives 3.25")
                    .arg(i + 1));
        else
            painter.fillRect(QRect(60 + 10 * i, 60, 200, 120), Qt::darkRed);
    }
    // Ending the painter writes the closing part of the PDF into the buffer. Without it the
    // returned bytes would be an unfinished file.
    painter.end();
    return bytes;
}

// Different sizes give different bytes, so tests can make distinct pictures by changing the width
// by one.
QByteArray pngBytes(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Answers the paths it was given; records whether several files were asked for.
class ScriptedPicker : public harlune::ui::FilePicker {
public:
    // Read at the time of the call, so a test can change it between two presses. An empty list
    // plays the part of a cancelled dialog.
    QStringList paths;
    // Empty until the picker has been asked, so comparing it with true or false also proves that
    // the dialog was opened.
    std::optional<bool> many;
    QCoro::Task<QStringList> choose(QString, QStringList, bool several) override {
        many = several;
        QStringList answer = paths;
        co_return answer;
    }
};

// Runs the import page against a real engine process for apps, stored photos and saving, but swaps
// the reading of the menu for a scripted reader with fixed dishes. Tests create an app, show the
// page for it, wait until it has loaded and only then press buttons or edit the draft.
class SavedMenuImportView : public ::testing::Test {
protected:
    void SetUp() override {
        remote = std::make_unique<testing::RemoteEngine>();
        model = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    }
    void TearDown() override {
        // The view goes first because its scene points at the model. The model and the engine are
        // left to the member destructors, which run in reverse order of declaration: model, then
        // engine.
        harness.reset();
        if (model)
            model->dispose();
    }
    // With examples the menu starts filled and a save asks whether to add or replace. Without them
    // the menu is empty and the save goes ahead at once.
    qint64 restaurant(bool examples) {
        return runTask(model->call(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                                   Json{{"name", "Olive"}, {"duz", false}, {"examples", examples}}),
                       std::chrono::seconds(60))
            .get<qint64>();
    }
    SavedMenuImportPageState* show(qint64 app, const QString& wording = QStringLiteral("en"), Look look = {},
                                   const QString& readHash = {}) {
        const QString body = QStringLiteral(R"(SnackMessenger {
    objectName: "snacks"; width: parent.width; height: 900
    property bool closed: false
    SavedMenuImportPage {
        objectName: "view"; anchors.fill: parent
        model: engineModel; appId: %1; wording: "%2"; readHash: "%3"
        closePage: function() { parent.closed = true }
    }
})")
                                 .arg(app)
                                 .arg(wording)
                                 .arg(readHash);
        // A bare pointer for the scene's use; the fixture stays the owner, so the harness must not
        // outlive the model.
        QVariantMap context{{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(model.get())}};
        QQuickItem* root = harness->load(body, windowSize, look, context);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        // Nothing below can be looked up in a scene that failed to load. The null return makes the
        // caller's assertion stop the test.
        if (!root)
            return nullptr;
        model->setMessenger(harness->findAs<harlune::ui::SnackMessenger>(QStringLiteral("snacks")));
        auto* page =
            harness->find(QStringLiteral("view"))->property("pageState").value<SavedMenuImportPageState*>();
        // Set after the scene has loaded. A reading that the page starts by itself from readHash
        // does not go through this reader, which the stored photo test relies on.
        if (page)
            page->setReading(reader);
        return page;
    }
    // The key of the draft's dish at `index`, as its row and the page's edits take it.
    static QString keyAt(SavedMenuImportPageState* page, int index) {
        // The key stays with its dish when dishes are added, moved or deleted, while the index
        // does not. Take it once and use it for later edits.
        return QString::number(page->draft()->dishKey(index));
    }
    // Looks the dish up by its key at the moment of the call. The reference points into the
    // draft's list, so use it at once and do not hold it across an edit that adds or removes
    // dishes. An index outside the list makes at() throw instead of reading past the end.
    static const MenuDish& dishOf(SavedMenuImportPageState* page, const QString& key) {
        return page->draft()->dishes().at(
            static_cast<std::size_t>(page->draft()->indexOfKey(key.toULongLong())));
    }
    QQuickItem* rowOf(const QString& key) const { return harness->find(QStringLiteral("dish-row-") + key); }
    // Names such as "dish-price" occur once per row, so a search of the whole window could return
    // another dish's field. Searching below the row avoids that, and a missing row gives null.
    QQuickItem* inRow(const QString& key, const QString& name) const {
        QQuickItem* row = rowOf(key);
        return row ? harlune::ui::testing::findItem(row, name) : nullptr;
    }
    // Scrolls the page so that `item` is in view, for clicks.
    QQuickItem* reveal(QQuickItem* item) const {
        QQuickItem* scroller = harness->find(QStringLiteral("menu-scroller"));
        auto* content = scroller ? scroller->property("contentItem").value<QQuickItem*>() : nullptr;
        if (item && content) {
            // The position is taken relative to the scrolled content, so it does not depend on how
            // far the page is scrolled now. An item at 600 scrolls the page to 560, leaving 40
            // above it, and one at 20 is held at 0 instead of going negative.
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            scroller->setProperty("contentY", std::max<qreal>(0, top - 40));
            // The picture is not used. Grabbing renders the window, so the new scroll position is
            // in place before the caller clicks.
            harness->grab();
        }
        return item;
    }
    // A role of the review row with that key; invalid when there is none.
    static QVariant reviewed(SavedMenuImportPageState* page, const QString& rowKey, int role) {
        const SavedMenuReviewModel* review = page->review();
        // The position of a key in keys() is also its row number in the model. A key that is not
        // listed gives -1 and so an invalid value.
        const int row = static_cast<int>(review->keys().indexOf(rowKey));
        return row < 0 ? QVariant() : review->data(review->index(row), role);
    }
    static QStringList categories(SavedMenuImportPageState* page) {
        QStringList names;
        for (const QString& key : page->review()->keys())
            if (key.startsWith(QStringLiteral("cat-")))
                names.append(key.mid(4));
        return names;
    }
    QString snackText() const { return harness->property(QStringLiteral("snacks"), "text").toString(); }
    bool closed() const { return harness->property(QStringLiteral("snacks"), "closed").toBool(); }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    QQuickItem* shown(const QString& name) { return harlune::ui::testing::shown(*harness, name); }
    // Not sorted: the names come in the engine's order, so callers that compare with a fixed list
    // sort them first.
    QStringList menuNames() {
        const Json menu =
            runTask(model->call(QStringLiteral("business.menu"), Json::array()), std::chrono::seconds(30));
        QStringList names;
        for (const Json& item : menu.value("items", Json::array()))
            names.append(platform::toQString(item.value("name", std::string())));
        return names;
    }
    // Reads "Soup", "Cake" and "Tea" from whatever text it is given, after a short pause.
    void readThreeDishes(SavedMenuImportPageState* page) {
        // The scripted reader ignores this text, but the page needs some input before it can read.
        harness->type(QStringLiteral("menu-text"), QStringLiteral("Soup 4.50\nCake 3\nTea 2"));
        EXPECT_TRUE(page->hasInput());
        // A failed assertion here leaves just this helper and not the calling test, which goes on
        // and reports its own failures.
        ASSERT_TRUE(press(QStringLiteral("menu-read")));
        ASSERT_TRUE(waitUntil([&] { return page->phase() == QStringLiteral("review"); }));
    }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    int readerCalls = 0;
    // Set before the read button is pressed, it keeps the page in the reading phase until it is
    // cleared.
    bool holdReading = false;
    // Counts its calls, so a test can show that a reading did not reach it. It yields the same
    // three dishes whatever it is given: Soup at 4.50 in Mains, Cake at 3.00 in Desserts and Tea
    // at 2.00 in Drinks, in that order, which is the order of the indexes used in the tests.
    MenuReading reader = [this](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
        ++readerCalls;
        // The pause suspends the coroutine instead of blocking, so the event loop keeps running
        // and the page can draw its reading phase. The flag is looked at again every 10
        // milliseconds.
        while (holdReading)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        co_return std::vector<MenuDish>{draftDish("Soup", 450), draftDish("Cake", 300, "Desserts"),
                                        draftDish("Tea", 200, "Drinks")};
    };
    // Taken by the next call of show, so a test that wants another width sets it beforehand.
    QSize windowSize{760, 940};
    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    // Made afresh for each test. A test that opens a second page assigns a new one, which destroys
    // the earlier scene.
    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
};

TEST_F(SavedMenuImportView, ReplacingLandsTheTickedDishesInTheMenu) {
    const qint64 app = restaurant(true);
    // A filled menu is what makes the save ask its question, so this must hold before the page is
    // opened.
    ASSERT_FALSE(menuNames().isEmpty());
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)))
        << page->error().toStdString();
    readThreeDishes(page);
    // Tapping the box of a ticked dish unticks it, leaving Soup and Cake. The button's label and
    // the question must both speak of 2.
    ASSERT_TRUE(press(QStringLiteral("keep-Tea")));
    ASSERT_TRUE(waitUntil([&] { return page->pickedCount() == 2; }));
    EXPECT_EQ(page->saveLabel(), QStringLiteral("Approve and save 2"));
    ASSERT_TRUE(press(QStringLiteral("menu-save")));
    ASSERT_TRUE(waitUntil([&] { return page->asking(); }, std::chrono::seconds(30)));
    // Just the start and the end are compared, since the number of example dishes in between comes
    // from the template.
    EXPECT_TRUE(page->askText().startsWith(QStringLiteral("Current dishes: ")));
    EXPECT_TRUE(page->askText().endsWith(
        QStringLiteral(". Dishes to import: 2. Add them or replace the current menu?")));
    ASSERT_TRUE(press(QStringLiteral("menu-replace")));
    ASSERT_TRUE(waitUntil([&] { return closed(); }, std::chrono::seconds(30))) << snackText().toStdString();
    // The message counts the menu after the save. It says 2, so the examples were replaced and not
    // added to.
    EXPECT_EQ(snackText(), QStringLiteral("Your menu now has 2 dishes."));
    QStringList names = menuNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Cake"), QStringLiteral("Soup")}));
}

TEST_F(SavedMenuImportView, ChosenPhotosBecomePagesAndAnUnreadableOneIsTold) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("starters.png"));
    {
        // The file is closed at the end of this scope, so its bytes are on disk before the picker
        // hands out the path.
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(80, 60));
    }
    ScriptedPicker picker;
    // The second file is gone by the time it is read: the first is kept and the owner is told.
    picker.paths = {photo, folder.filePath(QStringLiteral("gone.png"))};
    // The page gets a pointer to a picker that lives in this test, so it must not open a dialog
    // after the test body has ended.
    page->setPicker(&picker);
    ASSERT_TRUE(press(QStringLiteral("menu-photos")));
    ASSERT_TRUE(waitUntil([&] { return page->pageCount() == 1; }, std::chrono::seconds(10)))
        << snackText().toStdString();
    EXPECT_EQ(picker.many, true);
    // One unreadable file does not undo the others: the page count has reached 1 and the message
    // still appears.
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("That photo couldn’t be read.")))
        << snackText().toStdString();
    ASSERT_EQ(page->pagePictures().size(), 1);
    EXPECT_TRUE(page->pagePictures()[0].startsWith(QStringLiteral("data:image")))
        << page->pagePictures()[0].left(40).toStdString();

    // Cancelling the dialog adds nothing.
    picker.paths.clear();
    ASSERT_TRUE(press(QStringLiteral("menu-photos")));
    // A cancelled dialog leaves no change to wait for, so the test allows a fixed time in which a
    // wrongly added page would show up.
    QTest::qWait(100);
    EXPECT_EQ(page->pageCount(), 1);
}

TEST_F(SavedMenuImportView, AnApprovedDraftTurnsTheNoticeGreenUntilTheNextEdit) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    readThreeDishes(page);
    const QString checking = QStringLiteral(
        "Check every dish. Correct mistakes and untick dishes you do not want on your website.");
    // The summary begins with the counts, so the advice is compared at the end of the text.
    EXPECT_TRUE(harness->property(QStringLiteral("menu-summary"), "text").toString().endsWith(checking));
    // The colour is remembered and not written out, so the test checks the change and the return
    // without fixing a shade.
    const QVariant amber = harness->property(QStringLiteral("menu-notice"), "color");
    EXPECT_EQ(harness->property(QStringLiteral("menu-notice-icon"), "name").toString(),
              QStringLiteral("receipt_long"));

    // Approval is set on the draft, and the page is then expected to follow it.
    page->draft()->setApproved(true);
    ASSERT_TRUE(waitUntil([&] { return page->approved(); }));
    EXPECT_EQ(harness->property(QStringLiteral("menu-summary"), "text").toString(),
              QStringLiteral("3 dishes · 3 categories. Approved."));
    EXPECT_EQ(harness->property(QStringLiteral("menu-notice-icon"), "name").toString(),
              QStringLiteral("check_circle"));
    EXPECT_NE(harness->property(QStringLiteral("menu-notice"), "color"), amber);

    // Any edit takes the approval back.
    page->setKeep(keyAt(page, 0), false);
    // The approval is gone as soon as the edit returns; there is no waiting here as there was for
    // setting it.
    EXPECT_FALSE(page->approved());
    EXPECT_TRUE(harness->property(QStringLiteral("menu-summary"), "text").toString().endsWith(checking));
    EXPECT_EQ(harness->property(QStringLiteral("menu-notice"), "color"), amber);
}

TEST_F(SavedMenuImportView, TheLargePriceIsAskedOnlyWhenTheMenuHasOne) {
    struct Case {
        const char* kind;
        bool large;
    };
    // The template decides: a pizza menu has a large price and a restaurant menu has none. Both
    // apps live in the same engine, each with its own page.
    for (const Case& each : {Case{"restaurant", false}, Case{"pizza", true}}) {
        SCOPED_TRACE(each.kind);
        const qint64 app =
            runTask(model->call(QStringLiteral("apps.createFromTemplate"), Json::array({each.kind}),
                                Json{{"name", "Olive"}, {"duz", false}, {"examples", false}}),
                    std::chrono::seconds(60))
                .get<qint64>();
        // Assigning a new harness destroys the scene of the previous round, so the items found
        // below belong to this app's page.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        SavedMenuImportPageState* page = show(app);
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
        EXPECT_EQ(page->showLargePrice(), each.large);
        readThreeDishes(page);
        // The field exists in the row in both cases and is merely hidden when the menu has no
        // large price, hence a check for presence first and for visibility after.
        QQuickItem* large = harness->find(QStringLiteral("dish-price-large"));
        ASSERT_TRUE(large);
        EXPECT_EQ(large->isVisible(), each.large);
        // Prices carry the menu's currency, "£" when the site names none; other fields carry none.
        EXPECT_EQ(page->currency(), QStringLiteral("£"));
        // The name field holds a hidden sign too: the first one shown is the price's.
        QQuickItem* sign = harlune::ui::testing::findShownItem(harness->window()->contentItem(),
                                                               QStringLiteral("dish-currency"));
        ASSERT_TRUE(sign);
        EXPECT_EQ(sign->property("text").toString(), QStringLiteral("£"));
        EXPECT_EQ(sign->parentItem()->objectName(), QStringLiteral("dish-price"));
        // The rest edits and saves a large price, which makes sense just for the menu that has
        // one.
        if (!each.large)
            continue;
        // Persian digits and a comma are read as the amount; a nonsense amount clears it again.
        const QString soup = keyAt(page, 0);
        page->setPriceLarge(soup, QStringLiteral("۷,۵"));
        EXPECT_EQ(page->dishes()[0].toMap()[QStringLiteral("priceLarge")], QStringLiteral("7.50"));
        // Zero does not count as a price, so the 7.50 entered before is cleared instead of being
        // kept.
        page->setPriceLarge(soup, QStringLiteral("0"));
        EXPECT_EQ(page->dishes()[0].toMap()[QStringLiteral("priceLarge")], QString());
        page->setPriceLarge(soup, QStringLiteral("12.5"));
        // The app was made without examples, so the save closes the page without asking.
        ASSERT_TRUE(press(QStringLiteral("menu-save")));
        ASSERT_TRUE(waitUntil([&] { return closed(); }, std::chrono::seconds(30)))
            << snackText().toStdString();
        const Json menu =
            runTask(model->call(QStringLiteral("business.menu"), Json::array()), std::chrono::seconds(30));
        bool found = false;
        for (const Json& item : menu.value("items", Json::array()))
            if (item.value("name", std::string()) == "Soup") {
                found = true;
                // The engine keeps the large price as a number in whole currency, 12.5, not in
                // hundredths like the draft.
                EXPECT_EQ(item.value("price_large", Json()), Json(12.5)) << item.dump();
            }
        EXPECT_TRUE(found) << menu.dump();
    }
}

TEST_F(SavedMenuImportView, AnEmptyMenuIsAddedToWithoutAsking) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    readThreeDishes(page);
    // Unticking two of the three dishes leaves Soup, which also brings out the singular "1 dish"
    // in the message.
    for (const char* name : {"keep-Cake", "keep-Tea"})
        ASSERT_TRUE(press(QString::fromUtf8(name)));
    ASSERT_TRUE(waitUntil([&] { return page->pickedCount() == 1; }));
    ASSERT_TRUE(press(QStringLiteral("menu-save")));
    ASSERT_TRUE(waitUntil([&] { return closed(); }, std::chrono::seconds(30))) << snackText().toStdString();
    // The page closed without a question, since there was no existing menu to replace.
    EXPECT_FALSE(page->asking());
    EXPECT_EQ(snackText(), QStringLiteral("Added 1 dish to your menu."));
    EXPECT_TRUE(menuNames().contains(QStringLiteral("Soup")));
}

TEST_F(SavedMenuImportView, CancellingTheQuestionSavesNothing) {
    const qint64 app = restaurant(true);
    // Taken before the page opens, so that the comparison at the end also covers what opening,
    // reading and cancelling might have changed.
    const QStringList before = menuNames();
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    readThreeDishes(page);
    ASSERT_TRUE(press(QStringLiteral("menu-save")));
    ASSERT_TRUE(waitUntil([&] { return page->asking(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(press(QStringLiteral("menu-ask-cancel")));
    // Cancelling ends the save without closing the page. The draft stays ready, so the owner can
    // press save again.
    ASSERT_TRUE(waitUntil([&] { return !page->saving(); }));
    EXPECT_TRUE(page->canSave());
    EXPECT_FALSE(closed());
    EXPECT_EQ(menuNames(), before);
}

TEST_F(SavedMenuImportView, ATickedDishWithoutAPriceBlocksTheSave) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    readThreeDishes(page);
    const QString soup = keyAt(page, 0);
    // Text that is no amount leaves the dish without a price. The dish is still ticked, so it
    // blocks the whole save until it gets a price or is unticked.
    page->setPrice(soup, QStringLiteral("abc"));
    EXPECT_FALSE(page->canSave());
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("menu-blocked")) != nullptr; }));
    EXPECT_EQ(page->problem(),
              QStringLiteral("Selected dishes without a price: 1. Enter prices or untick them."));
    // Persian digits with the Arabic decimal separator read as a price again.
    page->setPrice(soup, QStringLiteral("۱۲٫۵"));
    EXPECT_TRUE(page->canSave());
    // The draft holds the amount as 12.50, while the review row goes on showing the text as it was
    // typed. Rewriting the field would disturb someone who is still typing in it.
    EXPECT_EQ(page->dishes()[0].toMap()[QStringLiteral("price")], QStringLiteral("12.50"));
    // The row keeps the text as typed.
    EXPECT_EQ(reviewed(page, soup, SavedMenuReviewModel::PriceRole), QStringLiteral("۱۲٫۵"));
}

TEST_F(SavedMenuImportView, StoredPhotosAreListedAndAMatchingHashIsReadAtOnce) {
    const qint64 app = restaurant(false);
    const QString data = QString::fromLatin1(QByteArray("not a picture").toBase64());
    // The hash is computed from the base64 text. The record stored below and the hash given to the
    // page must come from the same text, or the page would find no match.
    const QString hash = menuPhotoHash(data);
    // Stored through the photo interface before a page is opened, because the page lists what the
    // engine already holds when it loads.
    runTask(makeMenuPhotoApi(*model).call(
                app, QStringLiteral("keep"),
                Json{{"hash", hash.toStdString()}, {"name", "menu.jpg"}, {"base64", data.toStdString()}}),
            std::chrono::seconds(30));
    {
        // A hash that names no stored photo opens the page without reading.
        SavedMenuImportPageState* page = show(app, QStringLiteral("en"), {}, QStringLiteral("0000"));
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
        EXPECT_TRUE(shown(QStringLiteral("saved-menu-photo-") + hash));
        // A stored photo comes back as a page of the draft as well as a row in the list.
        EXPECT_EQ(page->pageCount(), 1);
        // Nothing is expected to happen, so the test gives a wrong reading time to begin before it
        // checks the phase.
        QTest::qWait(200);
        EXPECT_EQ(page->phase(), QStringLiteral("choose"));
        EXPECT_TRUE(page->errors().isEmpty());
    }
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    // The stored photo's hash starts its reading on the engine, which cannot read these bytes.
    SavedMenuImportPageState* page = show(app, QStringLiteral("en"), {}, hash);
    ASSERT_TRUE(page);
    // Neither a button nor the typed text is involved: passing the matching hash was enough to
    // begin the reading, and its failure shows up among the errors.
    ASSERT_TRUE(waitUntil([&] { return !page->errors().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(page->phase(), QStringLiteral("choose"));
    // The reading that began with the page went to the engine. The scripted reader was not called.
    EXPECT_EQ(readerCalls, 0);
}

TEST_F(SavedMenuImportView, CategoriesRenameMergeAndTakeNewDishes) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    readThreeDishes(page);
    // Heads follow the order in which the categories first occur among the dishes, not the
    // alphabet.
    EXPECT_EQ(categories(page),
              (QStringList{QStringLiteral("Mains"), QStringLiteral("Desserts"), QStringLiteral("Drinks")}));
    ASSERT_TRUE(shown(QStringLiteral("cat-Desserts")));
    // "Add a dish" in a middle category lands right after that category's last dish.
    ASSERT_TRUE(press(QStringLiteral("add-dish-Desserts")));
    // The order is now Soup, Cake, the new dish, Tea, so the new one has index 2.
    ASSERT_EQ(page->draft()->dishes().size(), 4u);
    EXPECT_EQ(page->draft()->dishes()[2].category, "Desserts");
    EXPECT_TRUE(page->draft()->dishes()[2].name.empty());
    // The new dish starts ticked and without a price, so it counts as one that still needs a
    // price.
    EXPECT_EQ(page->pricelessCount(), 1);
    // The filter keeps every head but lists only the ticked dishes without a price.
    page->setOnlyPriceless(true);
    EXPECT_EQ(page->review()->keys(),
              (QStringList{QStringLiteral("cat-Mains"), QStringLiteral("cat-Desserts"), keyAt(page, 2),
                           QStringLiteral("cat-Drinks")}));
    page->setOnlyPriceless(false);
    // Renaming a category to another's name merges them under one head.
    page->renameCategory(QStringLiteral("Drinks"), QStringLiteral("  Desserts "));
    // The new name was given with spaces around it. They are trimmed, otherwise it would not equal
    // "Desserts" and a second head would appear.
    EXPECT_EQ(categories(page), (QStringList{QStringLiteral("Mains"), QStringLiteral("Desserts")}));
    // Cake, the new dish and Tea now share this head. The count is compared as text because the
    // model hands it out in the wording's digits.
    EXPECT_EQ(reviewed(page, QStringLiteral("cat-Desserts"), SavedMenuReviewModel::CountRole),
              QStringLiteral("3"));
    // The empty category is named "No category" in the other dishes' move entries.
    page->moveDish(keyAt(page, 0), QString());
    // Soup was the one dish in Mains, so moving it away makes that head disappear and the empty
    // category takes its place at the front.
    ASSERT_EQ(categories(page), (QStringList{QString(), QStringLiteral("Desserts")}));
    EXPECT_EQ(reviewed(page, QStringLiteral("cat-"), SavedMenuReviewModel::LabelRole),
              QStringLiteral("No category"));
    const QVariantList moves = reviewed(page, keyAt(page, 1), SavedMenuReviewModel::MovesRole).toList();
    // A dish is offered the other categories but not its own. With two categories left that makes
    // one entry.
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].toMap()[QStringLiteral("label")], QStringLiteral("Move to No category"));
    page->setDescription(keyAt(page, 1), QStringLiteral("With cream "));
    page->setAllergens(keyAt(page, 1), QStringLiteral(" milk, eggs "));
    // The description keeps its trailing space, while the allergens are trimmed in the draft and
    // stay as typed in the row.
    EXPECT_EQ(page->draft()->dishes()[1].description, "With cream ");
    EXPECT_EQ(page->draft()->dishes()[1].allergens, "milk, eggs");
    EXPECT_EQ(reviewed(page, keyAt(page, 1), SavedMenuReviewModel::AllergensRole),
              QStringLiteral(" milk, eggs "));
    page->toggleFlag(keyAt(page, 1), QStringLiteral("gluten_free"));
    EXPECT_TRUE(page->draft()->dishes()[1].glutenFree);
    // Index 2 is the dish added earlier, the one without a price. Removing it brings the count of
    // missing prices back to 0.
    page->deleteDish(keyAt(page, 2));
    EXPECT_EQ(page->draft()->dishes().size(), 3u);
    EXPECT_EQ(page->pricelessCount(), 0);
    // A key of no dish changes nothing.
    page->deleteDish(QStringLiteral("999999"));
    // A category head has a key too, but it is not a dish's key, so deleting by it must leave the
    // category's dishes alone.
    page->deleteDish(QStringLiteral("cat-Desserts"));
    EXPECT_EQ(page->draft()->dishes().size(), 3u);
    // A blank new category adds nothing; a named one appends an empty ticked dish.
    page->addCategory(QStringLiteral("   "));
    page->addCategory(QStringLiteral(" Sides "));
    ASSERT_EQ(page->draft()->dishes().size(), 4u);
    // The spaces around the name are dropped. An empty category cannot stand by itself, which is
    // why a dish is created along with it.
    EXPECT_EQ(page->draft()->dishes().back().category, "Sides");
    EXPECT_TRUE(page->draft()->dishes().back().keep);
}

TEST_F(SavedMenuImportView, AHugePhotoThatCannotBeStoredSaysWhy) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    // Thirty mebibytes of raw bytes grow by a third in base64, to 40 mebibytes, which is what
    // would have to be sent to the engine.
    const QList<harlune::ui::PickedPhoto> huge{
        {QByteArray(30 * 1024 * 1024, '\xff'), QStringLiteral("huge.jpg")}};
    runTask(page->addPhotos(huge), std::chrono::seconds(60));
    // The page is taken into the draft before it is stored, so it is there even though storing
    // fails next.
    ASSERT_EQ(page->pageCount(), 1);
    // Waits until the attempt to store the photos has ended. The error text is not settled before
    // that.
    runTask(page->draft()->kept(), std::chrono::seconds(120));
    EXPECT_TRUE(page->photoErrorText().startsWith(QStringLiteral("Your menu photos could not be saved: ")))
        << page->photoErrorText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("menu-photo-error")) != nullptr; }));
    // Reading waits for the photos to be stored, so nothing is read.
    harness->type(QStringLiteral("menu-text"), QStringLiteral("Soup 4.50"));
    // Called on the draft and awaited to its end, so the count below is checked after the reading
    // has given up and not while it may still start.
    runTask(page->draft()->read(reader), std::chrono::seconds(30));
    EXPECT_EQ(readerCalls, 0);
}

TEST_F(SavedMenuImportView, PdfsGiveAtMostTwelvePicturesAndTheirText) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    // Pages are counted from 0 here: the first and the fifteenth carry text and the thirteen
    // between them have just a box.
    const QByteArray pdf = menuPdf(15, {0, 14});
    runTask(page->addPdf(pdf, QStringLiteral("menu.pdf")), std::chrono::seconds(60));
    // Page 15 lies beyond the first twelve: pages 2 to 12 give pictures, page 1 its text.
    ASSERT_EQ(page->pageCount(), 11);
    // The names number the pictures and not the PDF's pages. Page 1 gave text, so page 2 becomes
    // "menu.pdf · 1" and page 12 becomes "menu.pdf · 11".
    EXPECT_EQ(page->draft()->pages()[0].name, "menu.pdf · 1");
    EXPECT_EQ(page->draft()->pages()[10].name, "menu.pdf · 11");
    const QImage first =
        QImage::fromData(QByteArray::fromBase64(page->draft()->pages()[0].content.toLatin1()));
    // Pages are drawn 1400 pixels wide, whatever size the PDF was laid out in, so that small print
    // stays legible.
    EXPECT_EQ(first.width(), 1400);
    EXPECT_TRUE(page->text().contains(QStringLiteral("garlic bread 4.50")));
    // The limit of twelve covers text as well: page 15 has text but was not looked at.
    EXPECT_FALSE(page->text().contains(QStringLiteral("Page 15")));
    // Compares the page's text with that of another PDF reader. The step is skipped on machines
    // where the tool is not installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(pdf);
        // Another process reads this file by its name, so the bytes must have left this process's
        // buffer first.
        file.flush();
        QProcess poppler;
        platform::endWithApplication(poppler);
        poppler.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       file.fileName(), QStringLiteral("-")});
        ASSERT_TRUE(poppler.waitForFinished(10'000));
        // The two readers may break lines and space words differently, so runs of white space are
        // reduced to single spaces on both sides before comparing.
        const QString expected = QString::fromUtf8(poppler.readAllStandardOutput()).simplified();
        EXPECT_EQ(page->text().simplified(), expected);
    }
    // The pages wait to be stored on the engine, once each.
    runTask(page->draft()->kept(), std::chrono::seconds(60));
    EXPECT_EQ(page->draft()->photos().size(), 11u);
    // One more PDF adds only one picture, but all of its text.
    runTask(page->addPdf(menuPdf(3, {2}), QStringLiteral("more.pdf")), std::chrono::seconds(60));
    // Eleven pages were in the draft, so there was room for one of the two box pages, giving 12.
    EXPECT_EQ(page->pageCount(), 12);
    // The text sits on the third page, behind the picture that no longer fitted. A full set of
    // pictures does not stop text from being taken.
    EXPECT_TRUE(page->text().contains(QStringLiteral("Page 3 starters")));
}

TEST_F(SavedMenuImportView, BrokenPdfsAndPageLimitsSayWhy) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray cut = menuPdf(2, {0});
    // The start of the file still looks like a PDF, but the table that a reader needs sits at the
    // end and is gone. This tests a failure that comes after the first bytes have been accepted.
    cut.truncate(cut.size() / 3);
    for (const Case& entry :
         {Case{"not a pdf", QByteArrayLiteral("{\"menu\": true}")}, Case{"cut short", cut}}) {
        SCOPED_TRACE(entry.what);
        runTask(page->addPdf(entry.bytes, QStringLiteral("menu.pdf")), std::chrono::seconds(30));
        EXPECT_EQ(snackText(),
                  QStringLiteral("That PDF could not be opened. Take photos of the menu or paste its text."));
        // A PDF that cannot be opened leaves nothing behind in the draft.
        EXPECT_EQ(page->pageCount(), 0);
    }
    // Eleven pages leave room for one of three photos; with twelve the photos are refused.
    for (int i = 0; i < 11; ++i)
        page->addPages({harlune::MenuPage{"p", QString::fromLatin1(pngBytes(10 + i, 10).toBase64())}});
    // The widths differ so that these are three separate pictures, and none equals a page added
    // above.
    const QList<harlune::ui::PickedPhoto> three{{pngBytes(30, 40), QStringLiteral("a.png")},
                                                {pngBytes(31, 40), QStringLiteral("b.png")},
                                                {pngBytes(32, 40), QStringLiteral("c.png")}};
    runTask(page->addPhotos(three), std::chrono::seconds(30));
    ASSERT_EQ(page->pageCount(), 12);
    // The photos are taken in the order given until the pages are full, so the twelfth page is
    // a.png while b.png and c.png are left out.
    EXPECT_EQ(page->draft()->pages()[11].name, "a.png");
    runTask(page->addPhotos(three), std::chrono::seconds(30));
    EXPECT_EQ(page->pageCount(), 12);
    // With no room at all the photos are refused with this message and the count stays at 12.
    EXPECT_EQ(snackText(), QStringLiteral("Up to 12 pages. Read these before adding more."));
}

TEST_F(SavedMenuImportView, PicturesOfTheImportPhases) {
    const qint64 app = restaurant(false);
    struct Shot {
        const char* name;
        Look look;
        const char* wording;
        QSize size;
    };
    // The wide shot differs from the light one just in its width, which brings up the column
    // layout in the review.
    for (const Shot& shot :
         {Shot{"light", Look{}, "en", {760, 940}}, Shot{"dark", Look{true, false}, "en", {760, 940}},
          Shot{"persian_rtl", Look{false, true}, "faDigits", {760, 940}},
          Shot{"wide", Look{}, "en", {1300, 940}}}) {
        SCOPED_TRACE(shot.name);
        // Must be set before show, which loads the page at this size.
        windowSize = shot.size;
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        SavedMenuImportPageState* page = show(app, QString::fromUtf8(shot.wording), shot.look);
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
        // The phase is added to the prefix, which gives names such as menu_import_dark_choose.png
        // and keeps the pictures of the rounds apart.
        const QString prefix = QStringLiteral("menu_import_") + QString::fromUtf8(shot.name);
        harness->type(QStringLiteral("menu-text"), QStringLiteral("Soup 4.50\nCake 3\nTea 2"));
        // One page is a real picture and the other is not, so the choosing phase is drawn with
        // both a thumbnail and a page that has none.
        page->addPages(
            {harlune::MenuPage{"page.png", QString::fromLatin1(pngBytes(70, 90).toBase64())},
             harlune::MenuPage{"notes.txt", QString::fromLatin1(QByteArray("no picture").toBase64())}});
        QTest::qWait(100);
        EXPECT_TRUE(page->pagePictures()[0].startsWith(QStringLiteral("data:image/png")));
        EXPECT_TRUE(page->pagePictures()[1].isEmpty());
        savePicture(prefix + QStringLiteral("_choose"));
        // Held before the button is pressed. Otherwise the scripted reader would answer at once
        // and the reading phase could be over before it is grabbed.
        holdReading = true;
        ASSERT_TRUE(press(QStringLiteral("menu-read")));
        ASSERT_TRUE(waitUntil([&] { return page->phase() == QStringLiteral("reading"); }));
        savePicture(prefix + QStringLiteral("_reading"));
        // Lets the waiting reader finish at its next look at the flag, and the page moves on to
        // the review.
        holdReading = false;
        ASSERT_TRUE(waitUntil([&] { return page->phase() == QStringLiteral("review"); }));
        savePicture(prefix + QStringLiteral("_review"));
    }
}

TEST_F(SavedMenuImportView, ARowKeepsItsTypedTextAndFocusWhileOtherDishesChange) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    readThreeDishes(page);
    // Keys and not indexes, because the changes below add, move and delete dishes and so shift the
    // positions.
    const QString soup = keyAt(page, 0);
    const QString cake = keyAt(page, 1);
    const QString tea = keyAt(page, 2);
    QQuickItem* row = rowOf(cake);
    QQuickItem* price = inRow(cake, QStringLiteral("dish-price"));
    ASSERT_TRUE(row && price);
    // Selects the old amount so that typing replaces it instead of adding to it.
    QMetaObject::invokeMethod(price, "selectAll");
    harlune::ui::testing::typeInto(harness->window(), price, QStringLiteral("4,5"));
    // The comma is read as a decimal mark, so "4,5" is 450 in hundredths.
    EXPECT_EQ(page->draft()->dishes()[1].price, 450);
    ASSERT_TRUE(price->hasActiveFocus());
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes run in this order, each on the result of the one before, and none touches Cake's
    // own fields. The lambdas refer to locals of this test.
    const Change changes[] = {
        {"a dish is added before it", [&] { page->addDishTo(QStringLiteral("Mains")); }},
        {"a dish before it moves after it", [&] { page->moveDish(soup, QStringLiteral("Drinks")); }},
        {"another dish is unticked", [&] { page->setKeep(soup, false); }},
        {"its category is renamed",
         [&] { page->renameCategory(QStringLiteral("Desserts"), QStringLiteral("Sweets")); }},
        {"another dish is deleted", [&] { page->deleteDish(tea); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        QTest::qWait(50);
        // Compares the item itself and not its contents. A row that was built anew would look
        // alike but would have lost its cursor and focus in the middle of typing.
        EXPECT_EQ(rowOf(cake), row) << "the row is the same delegate";
        EXPECT_EQ(inRow(cake, QStringLiteral("dish-price")), price);
        EXPECT_EQ(price->property("text").toString(), QStringLiteral("4,5"));
        EXPECT_TRUE(price->hasActiveFocus());
        // Looked up by key, since adding a dish ahead of Cake has moved it away from index 1.
        EXPECT_EQ(dishOf(page, cake).price, 450);
    }
    // Typing goes on in the same field.
    harlune::ui::testing::typeInto(harness->window(), price, QStringLiteral("0"));
    // "4,5" and "4,50" are the same amount, so the draft's price does not change. The field must
    // nevertheless show the added digit, as a row that rewrote its text from the price would lose
    // it.
    EXPECT_EQ(dishOf(page, cake).price, 450);
    EXPECT_EQ(price->property("text").toString(), QStringLiteral("4,50"));
}

TEST_F(SavedMenuImportView, TabGoesFromTheNameToThePriceOfTheSameRow) {
    const qint64 app = restaurant(false);
    // The two widths give the card and the column layout. The order of the tab stops must be the
    // same in both.
    for (const int width : {760, 1300}) {
        SCOPED_TRACE(width);
        windowSize = {width, 940};
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        SavedMenuImportPageState* page = show(app);
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
        readThreeDishes(page);
        const QString cake = keyAt(page, 1);
        QQuickItem* name = inRow(cake, QStringLiteral("dish-name"));
        ASSERT_TRUE(name);
        // Typed at the end of the existing name, which gives "Cake tart". The edit also makes sure
        // that Tab still finds its way after the row has changed.
        harlune::ui::testing::typeInto(harness->window(), name, QStringLiteral(" tart"));
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        // The description lies between the name and the price, so it takes two presses to reach
        // the price. Each stop is looked up inside Cake's row, so a jump to the next dish would
        // fail.
        EXPECT_EQ(harness->window()->activeFocusItem(), inRow(cake, QStringLiteral("dish-description")));
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        EXPECT_EQ(harness->window()->activeFocusItem(), inRow(cake, QStringLiteral("dish-price")));
        EXPECT_EQ(page->draft()->dishes()[1].name, "Cake tart");
        EXPECT_EQ(inRow(cake, QStringLiteral("dish-name"))->property("text").toString(),
                  QStringLiteral("Cake tart"));
    }
}

TEST_F(SavedMenuImportView, WideScreensShowColumnsAndNarrowOnesCards) {
    struct Case {
        const char* what;
        int width;
        const char* kind;
        // When empty, the page keeps the columns it found for the menu. When given, they replace
        // them, in the order large price, allergens, photos.
        std::optional<harlune::ui::MenuColumns> columns;
        bool wide;
        bool large;
        bool allergens;
        bool photos;
    };
    const Case cases[] = {
        {"narrow", 800, "restaurant", std::nullopt, false, false, true, true},
        {"wide, no large price on the menu", 1300, "restaurant", std::nullopt, true, false, true, true},
        {"wide, a large price on the menu", 1300, "pizza", std::nullopt, true, true, true, true},
        {"wide, neither allergens nor photos", 1300, "pizza", harlune::ui::MenuColumns{true, false, false},
         true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 app =
            runTask(model->call(QStringLiteral("apps.createFromTemplate"), Json::array({c.kind}),
                                Json{{"name", "Olive"}, {"duz", false}, {"examples", false}}),
                    std::chrono::seconds(60))
                .get<qint64>();
        windowSize = {c.width, 940};
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        SavedMenuImportPageState* page = show(app);
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
        // Set before the dishes are read, so the rows are made with these columns from the start.
        if (c.columns)
            page->setColumns(*c.columns);
        EXPECT_EQ(page->showLargePrice(), c.large);
        EXPECT_EQ(page->showAllergens(), c.allergens);
        EXPECT_EQ(page->showPhotos(), c.photos);
        readThreeDishes(page);
        QTest::qWait(50);
        const QString soup = keyAt(page, 0);
        EXPECT_EQ(shown(QStringLiteral("menu-columns")) != nullptr, c.wide);
        // A row holds either the line or the card and not both, so the layouts are told apart by
        // whether the item exists.
        EXPECT_EQ(inRow(soup, QStringLiteral("dish-line")) != nullptr, c.wide);
        EXPECT_EQ(inRow(soup, QStringLiteral("dish-card")) != nullptr, !c.wide);
        // Counts a missing field and a hidden one alike, because a layout may leave a field out or
        // merely hide it.
        const auto visible = [&](const QString& name) {
            QQuickItem* item = inRow(soup, name);
            return item && item->isVisible();
        };
        EXPECT_EQ(visible(QStringLiteral("dish-price-large")), c.large);
        EXPECT_EQ(visible(QStringLiteral("dish-allergens")), c.allergens);
        EXPECT_EQ(visible(QStringLiteral("dish-photo-Soup")), c.photos);
        EXPECT_TRUE(inRow(soup, QStringLiteral("flag-Vegan-") + soup));
        // Cards have no titles above them, so the checks of the columns apply to the wide layout
        // alone.
        if (!c.wide)
            continue;
        EXPECT_EQ(shown(QStringLiteral("column-Large")) != nullptr, c.large);
        EXPECT_EQ(shown(QStringLiteral("column-Allergens")) != nullptr, c.allergens);
        // Each title stands over its column.
        const auto left = [](QQuickItem* item) { return item ? item->mapToScene(QPointF(0, 0)).x() : -1.0; };
        // Titles and fields have different parents, so their left edges are compared in scene
        // coordinates. One pixel of slack allows for rounding in the layout.
        for (const auto& [title, field] :
             {std::pair{"column-Dish", "dish-name"}, std::pair{"column-Description", "dish-description"},
              std::pair{"column-Price", "dish-price"}}) {
            SCOPED_TRACE(title);
            EXPECT_NEAR(left(shown(QString::fromUtf8(title))), left(inRow(soup, QString::fromUtf8(field))),
                        1.0);
        }
        if (c.allergens) {
            EXPECT_NEAR(left(shown(QStringLiteral("column-Allergens"))),
                        left(inRow(soup, QStringLiteral("dish-allergens"))), 1.0);
        }
        // A missing price marks the line without words.
        page->setPrice(soup, QString());
        QTest::qWait(50);
        QQuickItem* lineItem = inRow(soup, QStringLiteral("dish-line"));
        ASSERT_TRUE(lineItem);
        // A fully transparent line has alpha 0, so any other value means the line is tinted to
        // point at the missing price.
        EXPECT_NE(lineItem->property("color").value<QColor>().alpha(), 0);
    }
}

TEST_F(SavedMenuImportView, ThePhotoTilePicksAndRemovesTheDishPhotoThatIsSaved) {
    const qint64 app = restaurant(false);
    SavedMenuImportPageState* page = show(app);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(page->showPhotos());
    readThreeDishes(page);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("cake.png"));
    {
        // Closed at the end of this scope, so the picture is complete on disk before the page
        // reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pngBytes(120, 90));
    }
    ScriptedPicker picker;
    picker.paths = {file};
    page->setPicker(&picker);
    const QString cake = keyAt(page, 1);
    const QString tea = keyAt(page, 2);
    // The same file is picked for both dishes. Cake keeps its photo and Tea loses it again, so the
    // save can be checked for both results at once.
    for (const QString& key : {cake, tea}) {
        const std::size_t index = static_cast<std::size_t>(page->draft()->indexOfKey(key.toULongLong()));
        const QString tile =
            QStringLiteral("dish-photo-") + QString::fromStdString(page->draft()->dishes()[index].name);
        // The rows may lie below the visible part of the window, where a click would miss them, so
        // the tile is scrolled into view first.
        harlune::ui::testing::clickItem(harness->window(), reveal(inRow(key, tile)));
        ASSERT_TRUE(waitUntil([&] { return !page->draft()->dishes()[index].photo.empty(); },
                              std::chrono::seconds(10)))
            << snackText().toStdString();
    }
    // A dish takes one photo, so the dialog is asked for a single file, unlike the one for menu
    // pages.
    EXPECT_EQ(picker.many, false);
    QQuickItem* picture = inRow(cake, QStringLiteral("dish-photo-picture"));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->property("source").toString().startsWith(QStringLiteral("data:image/")));
    QQuickItem* remove = inRow(tea, QStringLiteral("dish-photo-remove"));
    ASSERT_TRUE(remove && remove->isVisible());
    harlune::ui::testing::clickItem(harness->window(), reveal(remove));
    // Removing the photo empties it on the dish and hides the remove button, but the dish itself
    // stays ticked.
    ASSERT_TRUE(waitUntil([&] { return page->draft()->dishes()[2].photo.empty(); }));
    EXPECT_FALSE(inRow(tea, QStringLiteral("dish-photo-remove"))->isVisible());
    // The ticked dishes as they will be saved, in the order Soup, Cake, Tea. Soup had no photo
    // from the start.
    const std::vector<MenuDish> picked = page->draft()->picked();
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_FALSE(picked[1].photo.empty());
    EXPECT_TRUE(picked[2].photo.empty());
    ASSERT_TRUE(press(QStringLiteral("menu-save")));
    ASSERT_TRUE(waitUntil([&] { return closed(); }, std::chrono::seconds(30))) << snackText().toStdString();
    const Json menu =
        runTask(model->call(QStringLiteral("business.menu"), Json::array()), std::chrono::seconds(30));
    // Collects each dish's photo by name. A photo that is missing or is not text counts as empty,
    // so reading it cannot throw on a null value.
    std::map<std::string, std::string> photos;
    for (const Json& item : menu.value("items", Json::array()))
        photos[item.value("name", std::string())] =
            item.value("photo", Json()).is_string() ? item.value("photo", std::string()) : std::string();
    // The message is cut to 400 characters because the photos in the menu can make the dump very
    // long.
    EXPECT_FALSE(photos["Cake"].empty()) << menu.dump().substr(0, 400);
    EXPECT_TRUE(photos["Tea"].empty());

    // Without photos on the menu there is no tile.
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    SavedMenuImportPageState* plain = show(app);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(waitUntil([&] { return !plain->loading(); }, std::chrono::seconds(30)));
    plain->setColumns(harlune::ui::MenuColumns{false, true, false});
    readThreeDishes(plain);
    QQuickItem* tile = inRow(keyAt(plain, 1), QStringLiteral("dish-photo-Cake"));
    // Both ways of leaving the tile out are accepted: not made at all, or made and hidden.
    EXPECT_TRUE(!tile || !tile->isVisible());
}

// Needs no engine and no window: a draft filled by hand feeds the review model directly, and the
// words are read back through its roles.
TEST(SavedMenuReviewWords, SizesAndMovesFollowTheWordingsDigitsInsideTheirValues) {
    BusinessMenuDraft draft;
    MenuDish soup;
    soup.name = "Soup";
    soup.category = "Specials 2";
    soup.sizes = "Small 4, Large 6";
    MenuDish cake;
    cake.name = "Cake";
    cake.category = "Desserts";
    // Assigns straight into the draft's list, before the model is attached, so the model sees the
    // finished dishes from the beginning.
    draft.dishes() = {soup, cake};
    SavedMenuReviewModel model;
    // The model is given a pointer to the draft. The draft is declared first and so is destroyed
    // after the model.
    model.setDraft(&draft);
    // Searches the rows by name because category heads stand between the dishes, so a dish's row
    // differs from its index in the draft. An unknown name gives an invalid index.
    const auto rowOf = [&model](const char* name) {
        for (int i = 0; i < model.rowCount(); ++i) {
            const QModelIndex index = model.index(i);
            if (model.data(index, SavedMenuReviewModel::NameRole).toString() == QLatin1String(name))
                return index;
        }
        return QModelIndex();
    };
    // Both Persian cases use the same sentence from the "fa" words. In "faDigits" the digits
    // inside the values change as well: "Small 4, Large 6" becomes "Small ۴, Large ۶" and
    // "Specials 2" becomes "Specials ۲", while the Latin letters stay.
    struct Case {
        const char* wording;
        QString sizes;
        QString move;
    } cases[] = {
        {"en", QStringLiteral("Sizes as printed: Small 4, Large 6"), QStringLiteral("Move to Specials 2")},
        {"fa",
         importWord(QStringLiteral("fa"), QStringLiteral("Sizes as printed: {sizes}"), {"Small 4, Large 6"}),
         importWord(QStringLiteral("fa"), QStringLiteral("Move to {category}"), {"Specials 2"})},
        {"faDigits",
         importWord(QStringLiteral("fa"), QStringLiteral("Sizes as printed: {sizes}"),
                    {QString::fromUtf8("Small ۴, Large ۶")}),
         importWord(QStringLiteral("fa"), QStringLiteral("Move to {category}"),
                    {QString::fromUtf8("Specials ۲")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wording);
        // The wording is switched on the same model, so the roles must give the new words on the
        // next read without the draft being set again.
        model.setWording(QString::fromLatin1(c.wording));
        EXPECT_EQ(model.data(rowOf("Soup"), SavedMenuReviewModel::SizesLineRole).toString(), c.sizes);
        // A dish without printed sizes has an empty line, not the sentence with nothing filled in.
        EXPECT_EQ(model.data(rowOf("Cake"), SavedMenuReviewModel::SizesLineRole).toString(), QString());
        const QVariantList moves = model.data(rowOf("Cake"), SavedMenuReviewModel::MovesRole).toList();
        // Cake can move to Soup's category alone, since its own is not offered.
        ASSERT_EQ(moves.size(), 1);
        EXPECT_EQ(moves[0].toMap()[QStringLiteral("label")].toString(), c.move);
    }
}

} // namespace
} // namespace brenvik
