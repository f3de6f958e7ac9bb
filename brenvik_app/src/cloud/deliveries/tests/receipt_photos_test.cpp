// The receipt photos of a delivery: the title and captions by count, each photo asked for once with the
// delivery's id as it came, one failing photo leaving the others, an empty answer as a broken picture, and
// zoom kept between the fitted size and six times it; pictures in light, dark and Persian.

#include "brenvik_app/src/cloud/deliveries/receipts/receipt_photos.h"
#include "brenvik_app/src/cloud/deliveries/tests/receipt_test_support.h"

#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {
namespace receipt_photos_cases {

// Shows the receipt photos page over the scripted api and checks what it asks for, what it
// displays and how far it zooms. Each test queues its answers first, because the scripted api
// takes a reply off the queue at the moment a call arrives, and then opens the page with showPage.
// From there it waits on named items or on the number of held calls, since the answers reach the
// page asynchronously.
class ReceiptPhotosTest : public ReceiptPageTest {
protected:
    // Returns null when the page cannot be shown or its state is of another type, so callers
    // assert on the result. The order and count are already in place when the page receives the
    // api.
    ReceiptPhotosState* showPage(const QVariant& order, int count,
                                 const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view = show(QStringLiteral("ReceiptPhotosPage"), wording, look, {640, 1100});
        if (!view)
            return nullptr;
        view->setProperty("order", order);
        view->setProperty("count", count);
        view->setProperty("api", QVariant::fromValue(apiHandle()));
        return view->property("state").value<ReceiptPhotosState*>();
    }
    // The picture is 500 by 300, a ratio the zoom test relies on, and travels as base64 text under
    // "data", the key receiptPhoto reads.
    static Json photoAnswer(const QColor& colour) {
        return Json{{"data", receiptPng(colour, {500, 300}).toBase64().toStdString()}};
    }
};

TEST_F(ReceiptPhotosTest, OnePhotoFailingLeavesTheOthers) {
    // The queue is served in call order: the first call fails, the second gets a picture and the
    // third an empty text. The checks on the sent params below tie call i to photo i.
    api.fail(QStringLiteral("receipts.photo"), QStringLiteral("Exception: The photo store is offline."));
    api.answer(QStringLiteral("receipts.photo"), photoAnswer(QColor(0x3B, 0x82, 0xC4)));
    api.answer(QStringLiteral("receipts.photo"), Json{{"data", ""}});
    api.hold = true;
    ReceiptPhotosState* state = showPage(12, 3);
    ASSERT_TRUE(state);
    // All three calls must be in flight together; a page asking for one photo after another would
    // stay at one held call and time out here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.waiting == 3; }, 5000));
    EXPECT_EQ(textOf(QStringLiteral("receipt-photos-title")), u"Receipt (3 photos)");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shownNow(QStringLiteral("receipt-loading-%1").arg(i))) << i;
        EXPECT_EQ(textOf(QStringLiteral("receipt-caption-%1").arg(i)),
                  QStringLiteral("Photo %1 of 3").arg(i + 1));
        // The api counts photos from 0 while the captions count from 1, so "Photo 1 of 3" goes
        // with n = 0. The order stays the number 12.
        EXPECT_EQ(api.sent(QStringLiteral("receipts.photo"), i), (Json{{"order", 12}, {"n", i}}));
    }
    EXPECT_EQ(item(QStringLiteral("receipt-loading-0"))->height(), 240);
    savePicture(QStringLiteral("receipt-photos-loading-light"));
    // Calls are numbered from 1, so release(1) answers photo 0. Waiting for the count to fall to
    // 2, 1 and 0 lets each release take effect before the next one is sent.
    for (int call = 1; call <= 3; ++call) {
        api.release(call);
        ASSERT_TRUE(QTest::qWaitFor([&] { return api.waiting == 3 - call; }, 5000));
    }
    ASSERT_TRUE(waitShown(QStringLiteral("receipt-error-0")));
    // The queued message began with "Exception: "; the page shows it without that prefix, after
    // its own wording.
    EXPECT_EQ(textOf(QStringLiteral("receipt-error-0")),
              u"This photo couldn’t be opened: The photo store is offline.");
    ASSERT_TRUE(waitShown(QStringLiteral("receipt-picture-1")));
    // An empty text is a successful answer, so this photo ends as a broken picture and not as an
    // error.
    ASSERT_TRUE(waitShown(QStringLiteral("receipt-broken-2")));
    EXPECT_FALSE(shownNow(QStringLiteral("receipt-error-1")));
    EXPECT_FALSE(shownNow(QStringLiteral("receipt-broken-1")));
    EXPECT_FALSE(shownNow(QStringLiteral("receipt-picture-2")));
    savePicture(QStringLiteral("receipt-photos-light"));
    // Extra frames after everything has settled give a repeated request the chance to turn up
    // before the calls are counted.
    runFrames();
    EXPECT_EQ(api.count(QStringLiteral("receipts.photo")), 3) << "each entry asks once";
}

TEST_F(ReceiptPhotosTest, OnePhotoHasNoCaptionAndATextIdStaysText) {
    api.answer(QStringLiteral("receipts.photo"), photoAnswer(QColor(0x4F, 0xA8, 0x6A)));
    ReceiptPhotosState* state = showPage(QStringLiteral("r-7"), 1);
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("receipt-picture-0")));
    EXPECT_EQ(textOf(QStringLiteral("receipt-photos-title")), u"Receipt");
    EXPECT_FALSE(shownNow(QStringLiteral("receipt-caption-0")));
    // The id must arrive as the text "r-7"; a conversion to a number anywhere on the way would
    // change these params.
    EXPECT_EQ(api.sent(QStringLiteral("receipts.photo")), (Json{{"order", "r-7"}, {"n", 0}}));
}

TEST_F(ReceiptPhotosTest, ZoomStaysBetweenTheFittedSizeAndSixTimesIt) {
    api.answer(QStringLiteral("receipts.photo"), photoAnswer(QColor(0xF2, 0xA9, 0x3B)));
    ASSERT_TRUE(showPage(5, 1));
    ASSERT_TRUE(waitShown(QStringLiteral("receipt-zoom-0")));
    QQuickItem* zoom = item(QStringLiteral("receipt-zoom-0"));
    const qreal fittedWidth = zoom->width();
    const qreal fittedHeight = zoom->property("contentHeight").toReal();
    EXPECT_NEAR(fittedHeight, fittedWidth * 300 / 500, 1.0) << "the whole picture fits the width";
    // Pairs of the zoom asked for and the zoom kept: 10 is cut to 6 and 0.5 raised to 1. The cases
    // share one view, so 3 asked while at 6 must give 3, which shows that the value is absolute
    // and not a factor on the current zoom.
    const std::pair<double, double> cases[] = {{10.0, 6.0}, {3.0, 3.0}, {0.5, 1.0}, {6.0, 6.0}};
    // At the fitted width the height follows the picture's 500 to 300 ratio: a width of 600 would
    // give 360.
    for (const auto& [asked, kept] : cases) {
        QMetaObject::invokeMethod(zoom, "zoomTo", Q_ARG(QVariant, asked));
        EXPECT_DOUBLE_EQ(zoom->property("zoom").toDouble(), kept) << asked;
        EXPECT_NEAR(zoom->property("contentWidth").toReal(), fittedWidth * kept, 0.5) << asked;
    }
}

TEST_F(ReceiptPhotosTest, DarkAndPersianPictures) {
    for (const auto& [wording, look, suffix] :
         {std::tuple{QStringLiteral("en"), Look{true, false}, QStringLiteral("dark")},
          std::tuple{QStringLiteral("faDigits"), Look{false, true}, QStringLiteral("fa")}}) {
        // Each round queues its own pair of replies, since the round before used up both of its
        // own.
        api.fail(QStringLiteral("receipts.photo"), QStringLiteral("The photo store is offline."));
        api.answer(QStringLiteral("receipts.photo"), photoAnswer(QColor(0x8E, 0x5B, 0xC9)));
        ASSERT_TRUE(showPage(9, 2, wording, look));
        // Both photos must have settled before the picture is saved, or it would catch one still
        // loading.
        ASSERT_TRUE(waitShown(QStringLiteral("receipt-picture-1")));
        ASSERT_TRUE(waitShown(QStringLiteral("receipt-error-0")));
        if (wording != u"en") {
            EXPECT_EQ(textOf(QStringLiteral("receipt-photos-title")), u"رسید (۲ عکس)");
            EXPECT_EQ(textOf(QStringLiteral("receipt-caption-1")), u"عکس ۲ از ۲");
            EXPECT_TRUE(
                textOf(QStringLiteral("receipt-error-0")).startsWith(QStringLiteral("این عکس باز نشد: ")));
        }
        savePicture(QStringLiteral("receipt-photos-") + suffix);
    }
}

} // namespace receipt_photos_cases
} // namespace
} // namespace brenvik::deliveries_testing
