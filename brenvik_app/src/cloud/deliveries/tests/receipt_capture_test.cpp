// The receipt capture page over a scripted engine: picking photos up to six, putting them in order, reading
// and its failures, typing an order by hand, saving with each answer the engine can give, and the staff
// section's button for whom the workspace allows; pictures of each step in light, dark and Persian.

#include "brenvik_app/src/cloud/deliveries/receipts/add_from_receipt.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_capture.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_photo.h"
#include "brenvik_app/src/cloud/deliveries/tests/receipt_test_support.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {
namespace receipt_capture_cases {

using harlune::ui::PickedPhoto;
using harlune::ui::PickOptions;

// Drives the capture page with a scripted picker in place of the real one. A test sets `nextPick`
// or `pickFails`, presses the page's button, and the picker answers from those fields while noting
// in `asked` what the page requested. Answers to the page's reads and saves are queued on `api`
// beforehand.
class ReceiptCaptureTest : public ReceiptPageTest {
protected:
    // Returns null if the page or its state can't be had, so callers assert the result before
    // using it. The picker set here captures `this` and reads the fixture's fields at the time of
    // each pick, so changing them between picks takes effect.
    ReceiptCaptureState* showPage(const QString& wording = QStringLiteral("en"), Look look = {}) {
        page = show(QStringLiteral("ReceiptCapturePage"), wording, look, {760, 1100});
        if (!page)
            return nullptr;
        page->setProperty("api", QVariant::fromValue(apiHandle()));
        auto* state = page->property("state").value<ReceiptCaptureState*>();
        if (state)
            state->setPicker([this](PickOptions options) -> QCoro::Task<QList<PickedPhoto>> {
                // The request is noted before the failure check, so a pick that throws is counted
                // in `asked` too.
                asked.push_back(options);
                if (pickFails)
                    throw std::runtime_error("The picker broke.");
                QList<PickedPhoto> photos;
                // `picked` keeps counting across picks, so each picture has its own number. Picks
                // of 1, 3 and 5 hand out 0, then 1 to 3, then 4 to 8. The requested maximum is
                // ignored on purpose, which leaves the page to enforce its limit.
                for (int i = 0; i < nextPick; ++i)
                    photos.append(pickedPng(picked++));
                co_return photos;
            });
        return state;
    }
    // Picks `count` photos through "add-photos" and waits for them.
    bool addPhotos(ReceiptCaptureState& state, int count) {
        // True means only that the button could be pressed and the pick ended. A failed pick
        // returns true as well, so callers check the photo count themselves.
        nextPick = count;
        if (!press(QStringLiteral("add-photos")))
            return false;
        return QTest::qWaitFor([&] { return !state.picking(); }, 10'000);
    }
    // The bytes of the nth picture the picker gave (from 0).
    // The nth picked picture as the page keeps and sends it: a PNG becomes a JPEG the engine can keep.
    static QByteArray pictureOf(int n) {
        // The expected bytes take the same conversion as the page's photos, so the two can be
        // compared byte for byte. FF D8 is the marker that opens a JPEG.
        const QByteArray sent = receiptPhotoToSend(pickedPng(n).bytes);
        EXPECT_TRUE(sent.startsWith("\xFF\xD8"));
        return sent;
    }
    // The amounts agree, 2 × 1150 = 2300 pence, so the draft has no gap between its lines and its
    // total. The one problem listed is what makes the form's problem section appear.
    static Json readAnswer(const QString& name, const QString& type = QStringLiteral("Delivery")) {
        return Json{
            {"draft",
             {{"platform", "Just Eat"},
              {"name", name.toStdString()},
              {"type", type.toStdString()},
              {"address", "1 High St"},
              {"items", Json::array({Json{{"name", "Lamb koobideh"}, {"qty", 2}, {"price_pence", 1150}}})},
              {"total_pence", 2300},
              {"problems", Json::array({"The phone number is cut off"})}}}};
    }

    QQuickItem* page = nullptr;
    std::vector<PickOptions> asked;
    int nextPick = 0;
    int picked = 0;
    bool pickFails = false;
};

TEST_F(ReceiptCaptureTest, PhotosAreAddedUpToSixAndPutInOrder) {
    ReceiptCaptureState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(QStringLiteral("add-photos")), u"Take or choose photos");
    // With no photos there is nothing to list or read, so the list is hidden and reading is
    // disabled.
    EXPECT_FALSE(shownNow(QStringLiteral("receipt-photos")));
    EXPECT_FALSE(item(QStringLiteral("read-receipt"))->isEnabled());

    ASSERT_TRUE(addPhotos(*state, 1));
    ASSERT_EQ(asked.size(), 1u);
    // The page asks for the room that is left: 6 − 0 here, 6 − 1 = 5 on the next pick and 6 − 4 =
    // 2 on the third.
    EXPECT_EQ(asked[0].max, 6);
    EXPECT_TRUE(asked[0].many);
    ASSERT_TRUE(waitShown(QStringLiteral("remove-photo-0")));
    // A single photo can't move anywhere, so both move buttons and the hint about order stay away
    // until there are more.
    EXPECT_FALSE(shownNow(QStringLiteral("photo-earlier-0")));
    EXPECT_FALSE(shownNow(QStringLiteral("photo-later-0")));
    EXPECT_FALSE(shownNow(QStringLiteral("photo-order-hint")));
    EXPECT_EQ(textOf(QStringLiteral("add-photos")), u"Add more");
    EXPECT_TRUE(item(QStringLiteral("read-receipt"))->isEnabled());

    ASSERT_TRUE(addPhotos(*state, 3));
    EXPECT_EQ(asked[1].max, 5);
    ASSERT_EQ(state->photoCount(), 4);
    ASSERT_TRUE(waitShown(QStringLiteral("photo-order-hint")));
    // The first photo can't go earlier and the last can't go later, so each end shows just one of
    // the two buttons.
    EXPECT_FALSE(shownNow(QStringLiteral("photo-earlier-0")));
    EXPECT_TRUE(shownNow(QStringLiteral("photo-later-0")));
    EXPECT_TRUE(shownNow(QStringLiteral("photo-earlier-3")));
    EXPECT_FALSE(shownNow(QStringLiteral("photo-later-3")));
    savePicture(QStringLiteral("receipt-capture-photos-light"));

    // Four there: the picker may give two more, and only the first two of five count.
    ASSERT_TRUE(addPhotos(*state, 5));
    EXPECT_EQ(asked[2].max, 2);
    ASSERT_EQ(state->photoCount(), 6);
    // The pick handed over pictures 4 to 8. Numbers 4 and 5 take the two free places and 6 to 8
    // are dropped.
    EXPECT_EQ(state->photos()[4], pictureOf(4));
    EXPECT_EQ(state->photos()[5], pictureOf(5));
    ASSERT_TRUE(waitShown(QStringLiteral("remove-photo-5")));
    EXPECT_FALSE(item(QStringLiteral("add-photos"))->isEnabled());
    nextPick = 1;
    // Calls the state directly because the button is already disabled. The limit has to hold there
    // too, and `asked` staying at 3 shows that the picker wasn't opened.
    state->add();
    EXPECT_EQ(asked.size(), 3u) << "no pick with six photos";

    // Moving and removing.
    ASSERT_TRUE(press(QStringLiteral("photo-later-0")));
    // The photo swaps places with its neighbour. The order goes from 0 1 2 3 4 5 to 1 0 2 3 4 5,
    // and moving the last one earlier then gives 1 0 2 3 5 4.
    EXPECT_EQ(state->photos()[0], pictureOf(1));
    EXPECT_EQ(state->photos()[1], pictureOf(0));
    ASSERT_TRUE(press(QStringLiteral("photo-earlier-5")));
    EXPECT_EQ(state->photos()[4], pictureOf(5));
    EXPECT_EQ(state->photos()[5], pictureOf(4));
    ASSERT_TRUE(press(QStringLiteral("remove-photo-0")));
    ASSERT_EQ(state->photoCount(), 5);
    // Removing picture 1 from the front leaves 0 2 3 5 4. Five photos leave room for one, so
    // adding is enabled again.
    EXPECT_EQ(state->photos()[0], pictureOf(0));
    EXPECT_TRUE(item(QStringLiteral("add-photos"))->isEnabled());
}

TEST_F(ReceiptCaptureTest, RemovingTheFirstOfThreeRenumbersTheRest) {
    ReceiptCaptureState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(addPhotos(*state, 3));
    ASSERT_TRUE(waitShown(QStringLiteral("photo-number-2")));
    ASSERT_TRUE(press(QStringLiteral("remove-photo-0")));
    // Item names follow the position, not the picture, so it is the highest number that disappears
    // when the first photo goes. Waiting for that makes sure the list has been updated before the
    // labels are read.
    ASSERT_TRUE(waitGone(QStringLiteral("photo-number-2")));
    // Labels count from 1 while item names count from 0.
    EXPECT_EQ(textOf(QStringLiteral("photo-number-0")), u"1");
    EXPECT_EQ(textOf(QStringLiteral("photo-number-1")), u"2");
    EXPECT_EQ(state->photos(), (std::vector<QByteArray>{pictureOf(1), pictureOf(2)}));
}

TEST_F(ReceiptCaptureTest, AFailedPickAddsNothingAndSaysSo) {
    ReceiptCaptureState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(addPhotos(*state, 2));
    pickFails = true;
    // `nextPick` is 2, but the picker throws before making any picture, so the count stays at the
    // two photos picked earlier.
    ASSERT_TRUE(addPhotos(*state, 2));
    EXPECT_EQ(state->photoCount(), 2);
    ASSERT_TRUE(waitShown(QStringLiteral("read-error")));
    EXPECT_EQ(textOf(QStringLiteral("read-error")), u"The photos couldn’t be opened. Try again.");
    pickFails = false;
    ASSERT_TRUE(addPhotos(*state, 1));
    EXPECT_FALSE(shownNow(QStringLiteral("read-error"))) << "a new pick clears the error";
}

TEST_F(ReceiptCaptureTest, AFailedReadShowsTheCleanedReasonAndKeepsThePhotos) {
    ReceiptCaptureState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(addPhotos(*state, 2));
    // The raw reason has a prefix, stray dots and a line break. The page must reduce it to "The
    // model is busy" before adding its own full stop, or the message would show doubled
    // punctuation.
    api.fail(QStringLiteral("receipts.read"), QStringLiteral("Exception: The model is busy. . \n"));
    // Set before the button is pressed, so the read stays open long enough to check the page while
    // it is reading.
    api.hold = true;
    ASSERT_TRUE(press(QStringLiteral("read-receipt")));
    ASSERT_TRUE(waitShown(QStringLiteral("read-progress")));
    EXPECT_EQ(textOf(QStringLiteral("read-receipt")), u"Reading…");
    // Adding, removing and switching to typing by hand are locked during a read, so the photos
    // can't change under it.
    EXPECT_FALSE(item(QStringLiteral("add-photos"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("by-hand"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("remove-photo-0"))->isEnabled());
    savePicture(QStringLiteral("receipt-capture-reading-light"));
    api.release(1);
    ASSERT_TRUE(waitShown(QStringLiteral("read-error")));
    EXPECT_EQ(textOf(QStringLiteral("read-error")), u"The receipt couldn’t be read: The model is busy. Try "
                                                    u"clearer photos, or fill the order in by hand.");
    // The photos survive the failure, so the user can read again without picking them anew.
    EXPECT_EQ(state->photoCount(), 2);
    EXPECT_FALSE(shownNow(QStringLiteral("read-progress")));
    EXPECT_EQ(textOf(QStringLiteral("read-receipt")), u"Read the receipt");
    savePicture(QStringLiteral("receipt-capture-read-error-light"));
}

TEST_F(ReceiptCaptureTest, GoingBackAndReadingAgainStartsTheFormAfresh) {
    ReceiptCaptureState* state = showPage();
    ASSERT_TRUE(state);
    ASSERT_TRUE(addPhotos(*state, 2));
    // Swaps the two photos first. The request must then carry 1 before 0, which tells the order on
    // the page from the order of picking.
    ASSERT_TRUE(press(QStringLiteral("photo-later-0")));
    api.answer(QStringLiteral("receipts.read"), readAnswer(QStringLiteral("Ann")));
    ASSERT_TRUE(press(QStringLiteral("read-receipt")));
    ASSERT_TRUE(waitShown(QStringLiteral("draft-name")));
    // The photos went as standard base64, in their order on the page.
    EXPECT_EQ(api.sent(QStringLiteral("receipts.read")),
              (Json{{"photos", Json::array({pictureOf(1).toBase64().toStdString(),
                                            pictureOf(0).toBase64().toStdString()})}}));
    EXPECT_EQ(textOf(QStringLiteral("receipt-title")), u"Check the order");
    EXPECT_EQ(textOf(QStringLiteral("draft-name")), u"Ann");
    EXPECT_TRUE(textOf(QStringLiteral("draft-hint")).endsWith(QStringLiteral(" Read online.")));
    EXPECT_TRUE(shownNow(QStringLiteral("problems")));
    // This edit must not outlive the second read; if the old form were reused, the name would stay
    // "Typed over" and not become "Bob".
    type(QStringLiteral("draft-name"), QStringLiteral("Typed over"));

    ASSERT_TRUE(press(QStringLiteral("back-to-photos")));
    ASSERT_TRUE(waitShown(QStringLiteral("read-receipt")));
    EXPECT_EQ(textOf(QStringLiteral("receipt-title")), u"Add from receipt");
    EXPECT_EQ(state->photoCount(), 2);
    api.answer(QStringLiteral("receipts.read"), readAnswer(QStringLiteral("Bob")));
    ASSERT_TRUE(press(QStringLiteral("read-receipt")));
    ASSERT_TRUE(waitShown(QStringLiteral("draft-name")));
    // Waits for the text as well, since the field being shown doesn't mean it has the new name
    // yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(QStringLiteral("draft-name")) == u"Bob"; }, 5000));
    EXPECT_EQ(state->form()->name(), u"Bob");
}

TEST_F(ReceiptCaptureTest, AnOrderTypedByHandSavesWithoutPhotosAndACollectionSaysSaved) {
    ReceiptCaptureState* state = showPage();
    ASSERT_TRUE(state);
    // The spy must exist before anything can close the page, as it records only what is emitted
    // after its creation. The signal is named by text because `page` is held as a plain
    // QQuickItem, which has no such C++ member.
    QSignalSpy closed(page, SIGNAL(closed()));
    ASSERT_TRUE(press(QStringLiteral("by-hand")));
    ASSERT_TRUE(waitShown(QStringLiteral("line-name-0")));
    type(QStringLiteral("line-name-0"), QStringLiteral("Tea"));
    ASSERT_TRUE(press(QStringLiteral("segment-Collection")));
    ASSERT_TRUE(waitGone(QStringLiteral("draft-address")));
    api.answer(QStringLiteral("receipts.save"), Json{{"order", 77}});
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    // The count is checked first because wait() sees only signals that arrive after it is called.
    // If the page had closed during the press, waiting alone would time out.
    ASSERT_TRUE(closed.count() > 0 || closed.wait(10'000));
    EXPECT_EQ(snackText(), u"Order saved.");
    const Json sent = api.sent(QStringLiteral("receipts.save"));
    // Without photos the field is still sent, as an empty list.
    EXPECT_EQ(sent["photos"], Json::array());
    EXPECT_EQ(sent["draft"]["type"], "Collection");
    // Only the name was typed. The other fields of the line go out with defaults: quantity 1,
    // price 0 and a null menu id.
    EXPECT_EQ(sent["draft"]["items"],
              Json::array({Json{{"name", "Tea"}, {"qty", 1}, {"price_pence", 0}, {"menu_id", nullptr}}}));
}

TEST_F(ReceiptCaptureTest, ADeliverySaveRetriesThroughEachFailureUntilTheEngineConfirms) {
    ReceiptCaptureState* state = showPage();
    ASSERT_TRUE(state);
    QSignalSpy closed(page, SIGNAL(closed()));
    ASSERT_TRUE(addPhotos(*state, 1));
    api.answer(QStringLiteral("receipts.read"), readAnswer(QStringLiteral("Ann")));
    ASSERT_TRUE(press(QStringLiteral("read-receipt")));
    ASSERT_TRUE(waitShown(QStringLiteral("save-receipt")));
    savePicture(QStringLiteral("receipt-capture-form-light"));

    // The three answers are used in this order, one for each save: an error, a reply without an
    // order id, and a confirmed order. The page may close only after the third.
    api.fail(QStringLiteral("receipts.save"), QStringLiteral("Exception: The order store is full."));
    api.answer(QStringLiteral("receipts.save"), Json{{"order", nullptr}});
    api.answer(QStringLiteral("receipts.save"), Json{{"order", "ord_9"}});
    api.hold = true;
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.waiting == 1; }, 5000));
    EXPECT_EQ(textOf(QStringLiteral("save-receipt")), u"Saving…");
    EXPECT_FALSE(item(QStringLiteral("draft-name"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("back-to-photos"))->isEnabled());
    // Goes past the button to the form itself, so the guard against a double save is shown to be
    // in the form and not just in the disabled control. Frames run before counting so that a
    // second request would have time to show up.
    state->form()->save();
    runFrames();
    EXPECT_EQ(api.count(QStringLiteral("receipts.save")), 1) << "no second save while one runs";
    api.release(static_cast<int>(api.calls.size()));
    ASSERT_TRUE(waitShown(QStringLiteral("save-error")));
    EXPECT_EQ(textOf(QStringLiteral("save-error")), u"Order not saved: The order store is full. Try again.");
    EXPECT_EQ(textOf(QStringLiteral("draft-name")), u"Ann") << "the form keeps its entries";

    // The two remaining answers may go straight through, since the state during a save has been
    // checked.
    api.hold = false;
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    // Waits for the new wording and not just for the item, because the first failure's message is
    // shown in the same place and might still be there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return textOf(QStringLiteral("save-error")) ==
                   u"The server did not confirm a saved order. Try again.";
        },
        5000));
    // A reply whose order is null is no proof of a save, so the page must stay open.
    EXPECT_EQ(closed.count(), 0);
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    ASSERT_TRUE(closed.count() > 0 || closed.wait(10'000));
    EXPECT_EQ(snackText(), u"Order saved: it’s in Deliveries, ready to give to a driver.");
    // Index 2 is the third save. The photo goes along again after two failed attempts, so a retry
    // is a complete request.
    EXPECT_EQ(api.sent(QStringLiteral("receipts.save"), 2)["photos"],
              Json::array({pictureOf(0).toBase64().toStdString()}));
}

TEST_F(ReceiptCaptureTest, EachStepInDarkAndPersian) {
    for (const auto& [wording, look, suffix] :
         {std::tuple{QStringLiteral("en"), Look{true, false}, QStringLiteral("dark")},
          std::tuple{QStringLiteral("faDigits"), Look{false, true}, QStringLiteral("fa")}}) {
        // Both passes share one fixture, so `picked` runs on: the second page gets pictures 3 to
        // 5. Each pass also queues its own read answer, which its one read uses up.
        ReceiptCaptureState* state = showPage(wording, look);
        ASSERT_TRUE(state);
        ASSERT_TRUE(addPhotos(*state, 3));
        ASSERT_TRUE(waitShown(QStringLiteral("remove-photo-2")));
        savePicture(QStringLiteral("receipt-capture-photos-") + suffix);
        api.answer(QStringLiteral("receipts.read"), readAnswer(QStringLiteral("Ann")));
        ASSERT_TRUE(press(QStringLiteral("read-receipt")));
        ASSERT_TRUE(waitShown(QStringLiteral("save-receipt")));
        // The English wording is checked in other tests, so only the Persian pass compares texts
        // here.
        if (wording != u"en") {
            EXPECT_EQ(textOf(QStringLiteral("receipt-title")), u"بررسی سفارش");
            EXPECT_EQ(textOf(QStringLiteral("save-receipt")), u"ذخیره سفارش");
        }
        savePicture(QStringLiteral("receipt-capture-form-") + suffix);
    }
}

class AddFromReceiptTest : public ReceiptPageTest {
protected:
    // `DeliveriesApi::make` is shared by the whole program. A test here replaces it with a
    // function that refers to this fixture and to a local vector, so it must be put back before
    // later tests call it.
    ~AddFromReceiptTest() override { DeliveriesApi::make = &DeliveriesApi::makeRemote; }
    QQuickItem* showButton() {
        QQuickItem* view = show(QStringLiteral("AddFromReceiptButton"), QStringLiteral("en"), {}, {520, 160});
        return view;
    }
};

TEST_F(AddFromReceiptTest, AWorkspaceWithoutTheRoleOrPermissionSeesNoButton) {
    readyAs(QStringLiteral("acct_section"), false);
    ASSERT_TRUE(showButton());
    // Lets the view settle first; a button that appeared a little late would otherwise be missed
    // by the check for its absence.
    runFrames();
    EXPECT_FALSE(shownNow(QStringLiteral("section-add-from-receipt")));
}

TEST_F(AddFromReceiptTest, AnAdminOpensTheCapturePageAndHearsWhenItCloses) {
    readyAs(QStringLiteral("acct_admin"), false);
    std::vector<harlune::ui::AppModel*> madeFor;
    // Noting the model on each call lets the test count how many APIs the button makes.
    DeliveriesApi::make = [this, &madeFor](harlune::ui::AppModel* model) {
        madeFor.push_back(model);
        // The deleter does nothing because `api` belongs to the fixture. With the default one, the
        // last shared pointer to go would delete an object that wasn't made with new.
        return std::shared_ptr<DeliveriesApi>(&api, [](DeliveriesApi*) {});
    };
    QQuickItem* view = showButton();
    ASSERT_TRUE(view);
    // Takes the place of the object that opens pages: it records the arguments and opens nothing.
    // The test can then inspect the title, width and properties, and call the `closed` function
    // itself.
    QJSValue pages = harness->engine().evaluate(
        QStringLiteral("({ opened: [], openHubPage: function(title, body, properties, width, closed, own) {"
                       "  this.opened.push({ title: title, body: body, properties: properties, width: width, "
                       "closed: closed });"
                       "  return null } })"));
    view->setProperty("pages", QVariant::fromValue(pages));
    // The object must be in the engine before the `done` function runs, because that function
    // writes its count into it. The count isn't set at the start, so a missing number means `done`
    // hasn't run.
    harness->engine().globalObject().setProperty(QStringLiteral("receiptDone"),
                                                 harness->engine().newObject());
    view->setProperty("done", QVariant::fromValue(harness->engine().evaluate(QStringLiteral(
                                  "(function() { receiptDone.count = (receiptDone.count || 0) + 1 })"))));
    ASSERT_TRUE(waitShown(QStringLiteral("section-add-from-receipt")));
    EXPECT_EQ(item(QStringLiteral("section-add-from-receipt"))->height(), 50);
    EXPECT_EQ(textOf(QStringLiteral("section-add-from-receipt")), u"Add an order from a receipt");
    ASSERT_TRUE(press(QStringLiteral("section-add-from-receipt")));
    const QJSValue opened = pages.property(QStringLiteral("opened"));
    ASSERT_EQ(opened.property(QStringLiteral("length")).toInt(), 1);
    const QJSValue first = opened.property(0);
    EXPECT_EQ(first.property(QStringLiteral("title")).toString(), u"Add from receipt");
    EXPECT_EQ(first.property(QStringLiteral("width")).toInt(), 720);
    // The capture page gets its API through these properties, so an object must be there when the
    // page is opened.
    EXPECT_TRUE(first.property(QStringLiteral("properties")).property(QStringLiteral("api")).toQObject());
    EXPECT_EQ(madeFor.size(), 1u);
    const QJSValue global = harness->engine().globalObject().property(QStringLiteral("receiptDone"));
    EXPECT_FALSE(global.property(QStringLiteral("count")).isNumber()) << "not before the page closes";
    // Calling the recorded function plays the part of the page closing, which must run `done`
    // exactly once.
    first.property(QStringLiteral("closed")).call();
    EXPECT_EQ(global.property(QStringLiteral("count")).toInt(), 1);
}

} // namespace receipt_capture_cases
} // namespace
} // namespace brenvik::deliveries_testing
