// Receipts against the hosted engine: an order typed on the capture page with its photos is saved by the
// engine and shows on the board with them; the photos page then loads each stored photo from the engine,
// and one the engine does not have fails on its own while the others show.

#include "brenvik_app/src/cloud/deliveries/receipts/receipt_capture.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_photos.h"
#include "brenvik_app/src/cloud/deliveries/tests/receipt_test_support.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "platform/testing/http_peer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {
namespace receipt_engine_cases {

using harlune::ui::PickedPhoto;
using harlune::ui::PickOptions;
using platform::testing::HttpPeer;

// Runs the receipt pages against an engine through the remote API, in place of scripted answers.
// Only the photo picker is replaced, so saving, the board and the stored photos all depend on what
// the engine does.
class ReceiptEngineTest : public DeliveriesTest {
protected:
    // This body runs before `handle` is destroyed, so the view is gone while the API object its
    // pages were given still exists. Swapping that order would leave pages with a dead pointer.
    ~ReceiptEngineTest() override {
        harness.reset();
        runFrames();
    }
    // Needs a session, so readyAs() comes first in each test. The handle is made once and then
    // reused; the fixture owns it and callers get a plain pointer.
    QObject* engineApi() {
        if (!handle)
            handle = std::make_unique<DeliveriesApiHandle>(DeliveriesApi::makeRemote(session->model()));
        return handle.get();
    }
    std::unique_ptr<DeliveriesApiHandle> handle;
};

TEST_F(ReceiptEngineTest, ASavedReceiptIsOnTheBoardWithItsPhotos) {
    readyAs(standin_client::ownerId);
    makeRestaurant();
    QQuickItem* page = show(QStringLiteral("ReceiptCapturePage"), QStringLiteral("en"), {}, {760, 1100});
    ASSERT_TRUE(page);
    page->setProperty("api", QVariant::fromValue(engineApi()));
    auto* state = page->property("state").value<ReceiptCaptureState*>();
    ASSERT_TRUE(state);
    // The engine keeps receipt photos as JPEG, as cameras take them.
    const QList<PickedPhoto> pictures{
        PickedPhoto{receiptPng(Qt::red, {80, 120}, "JPEG"), QStringLiteral("a.jpg")},
        PickedPhoto{receiptPng(Qt::blue, {80, 120}, "JPEG"), QStringLiteral("b.jpg")}};
    // The list is captured by value, so the picker holds its own copy. It hands over the same
    // pictures on each call, whatever the page asks for.
    state->setPicker([pictures](PickOptions) -> QCoro::Task<QList<PickedPhoto>> { co_return pictures; });
    QSignalSpy closed(page, SIGNAL(closed()));
    ASSERT_TRUE(press(QStringLiteral("add-photos")));
    // Both conditions are needed: the count shows that the photos arrived, and the end of the pick
    // shows that the page is ready for the next press.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->photoCount() == 2 && !state->picking(); }, 10'000));
    ASSERT_TRUE(press(QStringLiteral("by-hand")));
    ASSERT_TRUE(waitShown(QStringLiteral("draft-name")));
    type(QStringLiteral("draft-name"), QStringLiteral("Receipt Rita"));
    type(QStringLiteral("draft-address"), QStringLiteral("4 Low Lane"));
    type(QStringLiteral("draft-postcode"), QStringLiteral("yo1 8aa"));
    type(QStringLiteral("line-name-0"), QStringLiteral("Margherita"));
    type(QStringLiteral("line-price-0"), QStringLiteral("9.00"));
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    // The engine gets up to 30 seconds. If the page doesn't close, the state's error is printed as
    // the likely reason.
    ASSERT_TRUE(closed.count() > 0 || closed.wait(30'000)) << state->error().toStdString();
    EXPECT_EQ(state->lastMessage(), u"Order saved: it’s in Deliveries, ready to give to a driver.");

    const DeliveryBoard board = engineBoard();
    const Delivery* saved = nullptr;
    // The test doesn't learn the new order's id from the save, so it looks for the name it typed.
    // `saved` points into `board`, which must therefore stay alive and unchanged while it is used.
    for (const Delivery& delivery : board.orders) {
        if (delivery.name == u"Receipt Rita")
            saved = &delivery;
    }
    ASSERT_TRUE(saved) << "the saved receipt is waiting on the board";
    EXPECT_EQ(saved->receiptPhotos, 2);
    // The id is kept as JSON and later handed over as a variant, so the test doesn't depend on its
    // being a number or a text.
    const Json order = saved->id;

    // The photos page over the stored photos, asking for one more than there are.
    harness = std::make_unique<harlune::ui::testing::ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    QQuickItem* photos = show(QStringLiteral("ReceiptPhotosPage"), QStringLiteral("en"), {}, {640, 1400});
    ASSERT_TRUE(photos);
    photos->setProperty("order", platform::toVariant(order));
    // Two photos are stored, so 0 and 1 can load and 2 can't. The error must stay with the third
    // photo and leave the first two showing.
    photos->setProperty("count", 3);
    photos->setProperty("api", QVariant::fromValue(engineApi()));
    ASSERT_TRUE(waitShown(QStringLiteral("receipt-picture-0")));
    ASSERT_TRUE(waitShown(QStringLiteral("receipt-picture-1")));
    ASSERT_TRUE(waitShown(QStringLiteral("receipt-error-2")));
    EXPECT_TRUE(textOf(QStringLiteral("receipt-error-2"))
                    .startsWith(QStringLiteral("This photo couldn’t be opened: ")));
    auto* first = item(QStringLiteral("receipt-picture-0"));
    const QImage shown = first->property("image").value<QImage>();
    ASSERT_FALSE(shown.isNull());
    // JPEG is lossy, so the colour is compared with wide limits and not with exact red. The second
    // photo was made from blue, so if the two were swapped, the red check would fail.
    const QColor corner = shown.pixelColor(5, 5);
    EXPECT_GT(corner.red(), 200) << "the first stored photo is the first picked";
    EXPECT_LT(corner.blue(), 60);
}

TEST_F(ReceiptEngineTest, TheEnginesReaderFillsTheFormFromThePhotos) {
    readyAs(standin_client::ownerId);
    makeRestaurant();
    // The engine's AI, on this machine: its reading of the receipt.
    HttpPeer ai;
    ai.otherwise([](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
        // Matches only the end of the path, so the "/v1" put into the address below makes no
        // difference here.
        if (request.path().endsWith(QLatin1String("/chat/completions"))) {
            // The reading comes as one streamed piece whose content is itself JSON in a string.
            // The engine has to take the text out and parse it before the form can be filled.
            auto streaming = HttpPeer::events({Json{
                {"choices",
                 Json::array({Json{{"index", 0},
                                   {"delta", Json{{"content", R"({"platform": "Just Eat", "ref": "JE-12",
                                       "items": [{"name": "Margherita", "price": "£9.00"}],
                                       "total": "£18.00", "name": "Kim", "type": "Collection"})"}}}}})}}})(
                std::move(request));
            co_return co_await std::move(streaming);
        }
        // Other requests get an empty list, so they receive a well-formed reply and don't fail the
        // test on their own.
        auto listing = HttpPeer::json(Json{{"object", "list"}, {"data", Json::array()}})(std::move(request));
        co_return co_await std::move(listing);
    });
    // Must come before the read, since this tells the engine where to send it.
    engineCall(QStringLiteral("standin.useAi"), Json::array(), Json{{"url", ai.url().toStdString() + "/v1"}});

    QQuickItem* page = show(QStringLiteral("ReceiptCapturePage"), QStringLiteral("en"), {}, {760, 1100});
    ASSERT_TRUE(page);
    page->setProperty("api", QVariant::fromValue(engineApi()));
    auto* state = page->property("state").value<ReceiptCaptureState*>();
    ASSERT_TRUE(state);
    const QList<PickedPhoto> pictures{
        PickedPhoto{receiptPng(Qt::darkYellow, {40, 60}, "JPEG"), QStringLiteral("a.jpg")}};
    state->setPicker([pictures](PickOptions) -> QCoro::Task<QList<PickedPhoto>> { co_return pictures; });
    ASSERT_TRUE(press(QStringLiteral("add-photos")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->photoCount() == 1 && !state->picking(); }, 10'000));
    ASSERT_TRUE(press(QStringLiteral("read-receipt")));
    // Waits for the read to end, not for the form to appear. A failed read then stops the test at
    // the next line with its reason, without using up the full 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->reading(); }, 30'000));
    ASSERT_TRUE(state->form()) << state->error().toStdString();
    ASSERT_TRUE(waitShown(QStringLiteral("draft-name")));
    EXPECT_EQ(textOf(QStringLiteral("draft-name")), u"Kim");
    EXPECT_EQ(textOf(QStringLiteral("draft-ref")), u"JE-12");
    EXPECT_EQ(item(QStringLiteral("draft-platform"))->property("displayText").toString(), u"Just Eat");
    // The receipt's total is more than its one line: a warning that does not stop the save.
    EXPECT_EQ(textOf(QStringLiteral("lines-total")), u"Lines add up to £9.00");
    // The line gives no quantity and counts once: £9.00 against a stated total of £18.00, so the
    // mismatch is shown.
    EXPECT_TRUE(shownNow(QStringLiteral("total-mismatch")));
    EXPECT_FALSE(shownNow(QStringLiteral("draft-address"))) << "a collection";

    QSignalSpy closed(page, SIGNAL(closed()));
    // Saves with the mismatch still showing, which proves that it only warns.
    ASSERT_TRUE(press(QStringLiteral("save-receipt")));
    ASSERT_TRUE(closed.count() > 0 || closed.wait(30'000)) << state->error().toStdString();
    // A collection has no driver, so its message is shorter than the one for the delivery in the
    // test above.
    EXPECT_EQ(state->lastMessage(), u"Order saved.");
}

} // namespace receipt_engine_cases
} // namespace
} // namespace brenvik::deliveries_testing
