// The hand-over page as a driver uses it, pushed by the opener over a screen, against the cloud stand-in:
// arriving, the keypad, a wrong code, Delivered and closing, leaving by the back arrow, the payment badge and
// the doorstep view; pictures in light, dark and Persian right to left.

#include "brenvik_app/src/claims/handover/handover_flow_opener.h"

#include "brenvik_app/src/claims/handover/tests/door_test_support.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::Started;
using harlune::ui::testing::ViewHarness;

// The tenant in this path must match the one code() sets, or the fault placed on it would never
// meet the page's request.
const QString kFlowViewProofPath = QStringLiteral("/api/t/biz_cafe/driver/proof");

// Answers at once with no position, so arriving must work without one and the tests need no
// location source.
QCoro::Task<std::optional<Json>> flowViewNoPosition() {
    co_return std::nullopt;
}

// The co_return is never reached, but it makes this a coroutine: the exception is stored in the
// task and rises where the task is awaited, not at the call.
QCoro::Task<Bill> flowViewBillUnreachable(QQuickItem*) {
    throw std::runtime_error("The bill could not be opened.");
    co_return Bill{};
}

QCoro::Task<void> flowViewReport(QString) {
    co_return;
}

QByteArray flowViewPicture() {
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(QColor(0x3A, 0x7D, 0x44));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class FlowViewTest : public standin_client::StandinClientTest {
protected:
    FlowViewTest() {
        api = signedInApi(standin_client::driverId);
        dutyPosition = [] { return flowViewNoPosition(); };
        // Clears the proofs left by earlier tests, since the tests here count them from zero.
        cloud->control("DELETE", "/_standin/driver/proofs");
    }
    // Takes the window and its page down first, while the api, the timers and the hooks the page
    // may still use are alive.
    ~FlowViewTest() override { harness.reset(); }

    // The api is passed as a plain pointer that the fixture goes on owning, so it must outlive the
    // page. The order is 41, the same as the id in delivery().
    CodeHandover code() const {
        CodeHandover made;
        made.api = api.get();
        made.tenant = QStringLiteral("biz_cafe");
        made.app = 7;
        made.order = Json(41);
        return made;
    }
    // Passing std::nullopt gives a doorstep with no earlier photo; a picture makes the page start
    // with one already kept.
    static DoorstepHandover doorstep(std::optional<QByteArray> photo) {
        DoorstepHandover door;
        door.photo = std::move(photo);
        door.imported = false;
        door.reportNote = flowViewReport;
        door.reportWithoutCode = flowViewReport;
        return door;
    }
    static OrderPayment payment(const QString& state, qint64 left, const QString& label) {
        OrderPayment made;
        made.state = state;
        made.label = label;
        made.duePence = 1850;
        made.leftPence = left;
        return made;
    }
    // The id and the order number differ on purpose of the check: the title must show 1042, never
    // 41.
    static Delivery delivery() {
        Delivery made;
        made.id = Json(41);
        made.orderNo = 1042;
        made.name = QStringLiteral("Ann Lee");
        made.address = QStringLiteral("14 Mill Lane");
        made.postcode = QStringLiteral("YO1 7HH");
        made.addressNotes = QStringLiteral("Blue door, side gate");
        made.notes = QStringLiteral("Ring twice");
        return made;
    }
    // Opening this bill always fails, which is enough for tests that look only at the offer to
    // take payment and the step it leads to.
    BillToCollect bill() const {
        BillToCollect made;
        made.api = api.get();
        made.tenant = QStringLiteral("biz_cafe");
        made.open = flowViewBillUnreachable;
        return made;
    }

    // A screen in the wording, and the page pushed over it by the opener.
    void open(Handover handover, OrderPayment paid, std::optional<BillToCollect> withBill = std::nullopt,
              const QString& wording = QStringLiteral("en"), Look look = {}, bool installed = false) {
        // The QML modules are named here so that the page's own types can be loaded beside the
        // shared ones.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // Set before anything loads, so checks and pictures do not depend on how far a transition
        // has got.
        harness->theme()->setReducedMotion(true);
        // The wording is a property of the screen and is not part of the request, so the page has
        // to take its language from the screen it is pushed over.
        ASSERT_TRUE(harness->load(QStringLiteral("Item { objectName: \"screen\"; anchors.fill: parent; "
                                                 "property string wording: \"%1\" }")
                                      .arg(wording),
                                  {480, 860}, look))
            << harness->errors().toStdString();
        QPointer<QQuickItem> screen = harness->find(QStringLiteral("screen"));
        // Filled by position, so the order must follow the fields of Request.
        HandoverFlow::Request request{std::move(handover), delivery(), std::move(paid), std::move(withBill),
                                      false};
        // Started but not awaited: the task ends only when the page closes, and the test has to
        // use the page before that. Only the direct call is given the test's timers; the installed
        // opener has no parameter for them.
        result = harlune::ui::testing::startTask(
            installed ? HandoverFlow::open(screen, std::move(request))
                      : openHandoverFlowPage(screen, std::move(request), &timers));
        // The page is pushed asynchronously, so a press before the title shows could find nothing.
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("handover-title")));
    }
    QQuickItem* shown(const QString& name) { return harlune::ui::testing::shown(*harness, name); }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    // The marker for a hidden item keeps it apart from an item that is shown with empty text.
    QString textOf(const QString& name) {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<not shown>");
    }
    // Looks the key up without asking whether it is shown. A missing key counts as not enabled.
    bool keyEnabled(const QString& name) {
        QQuickItem* key = harlune::ui::testing::findItem(harness->window()->contentItem(), name);
        return key && key->isEnabled();
    }
    // Each digit is a press on its own key: "4821" presses keypad-4, keypad-8, keypad-2 and
    // keypad-1.
    void typeCode(const QString& digits) {
        for (const QChar digit : digits)
            ASSERT_TRUE(press(QStringLiteral("keypad-") + digit));
    }
    // Runs the event loop while waiting, which the page's tasks need to move on. Ten seconds is
    // the limit, not the usual wait; it returns as soon as the condition holds.
    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }
    // Pictures are written for people to look at. The test checks that saving worked and compares
    // no pixels.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }
    QString boxDigit(const char* box) {
        QQuickItem* item =
            harlune::ui::testing::findItem(harness->window()->contentItem(), QString::fromLatin1(box));
        return item ? item->property("digit").toString() : QStringLiteral("<none>");
    }
    // Scene coordinates are the same for all items, so positions can be compared across different
    // parents and in a mirrored layout.
    qreal sceneX(const QString& name) {
        QQuickItem* item = shown(name);
        return item ? item->mapToScene(QPointF(0, 0)).x() : -1;
    }

    door_testing::DoorHooksKept hooks;
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<ViewHarness> harness;
    // Holds the answer once the page has closed: true after a delivery, false after leaving by the
    // back arrow.
    Started<std::optional<bool>> result;
};

TEST_F(FlowViewTest, ArrivingThenTheCodeShowsDeliveredAndClosesWithTrue) {
    open(code(), payment(QStringLiteral("paid"), 0, QStringLiteral("PAID")));
    EXPECT_EQ(textOf(QStringLiteral("handover-title")), QStringLiteral("Hand over · #1042 · Ann Lee"));
    EXPECT_TRUE(shown(QStringLiteral("handover-door")));
    // The keypad is there from the start but locked until the driver has arrived.
    EXPECT_FALSE(keyEnabled(QStringLiteral("keypad-1")));
    EXPECT_FALSE(shown(QStringLiteral("handover-take-payment")));
    savePng(QStringLiteral("flow_code_light"));

    ASSERT_TRUE(press(QStringLiteral("handover-arrived")));
    // The keys open only after the arrival has gone through, so typing has to wait for that.
    ASSERT_TRUE(waitFor([this] { return keyEnabled(QStringLiteral("keypad-1")); }));
    EXPECT_FALSE(shown(QStringLiteral("handover-arrived")));
    typeCode(QStringLiteral("4821"));
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("handover-done")) != nullptr; }));
    EXPECT_FALSE(shown(QStringLiteral("handover-problem")));
    savePng(QStringLiteral("flow_done_light"));
    const Json proofs = cloud->control("GET", "/_standin/driver/proofs")["proofs"];
    // Arriving leaves the first proof and the code the second, so the code's is at index 1.
    ASSERT_EQ(proofs.size(), 2u);
    EXPECT_EQ(proofs[1]["kind"], "pin");

    // Delivered stays on screen for a while first. The clock is moved before the timers are fired,
    // because a timer not yet due would not run.
    EXPECT_FALSE(result.done());
    clock.advance(std::chrono::seconds(2));
    timers.fireDue();
    ASSERT_TRUE(waitFor([this] { return result.done(); }));
    EXPECT_EQ(**result.result, std::optional<bool>(true));
}

TEST_F(FlowViewTest, AWrongCodeShowsTheLineAndEmptiesTheBoxes) {
    open(code(), payment(QStringLiteral("paid"), 0, QStringLiteral("PAID")));
    ASSERT_TRUE(press(QStringLiteral("handover-arrived")));
    ASSERT_TRUE(waitFor([this] { return keyEnabled(QStringLiteral("keypad-1")); }));
    platform::testing::CloudStandin::Fault fault;
    fault.kind = platform::testing::CloudStandin::FaultKind::answer;
    fault.method = "POST";
    fault.path = kFlowViewProofPath;
    fault.status = 422;
    fault.body = R"({"error":{"code":"incorrect_pin","message":"Incorrect PIN."}})";
    fault.count = 1;
    cloud->fault(fault);
    typeCode(QStringLiteral("1111"));
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("handover-error")) != nullptr; }));
    // The page shows its own wording for "incorrect_pin", not the message from the answer's body.
    EXPECT_EQ(textOf(QStringLiteral("handover-error")),
              QStringLiteral("That code didn’t match. Ask the customer to read it again."));
    // The keys must open again after the error, or the driver could not try another code.
    ASSERT_TRUE(waitFor([this] { return keyEnabled(QStringLiteral("keypad-1")); }));
    // The border is an object of its own behind a property, so its colour takes two steps to read.
    // A missing box gives an invalid colour.
    const auto borderOf = [this](const char* box) {
        QQuickItem* item =
            harlune::ui::testing::findItem(harness->window()->contentItem(), QString::fromLatin1(box));
        QObject* pen = item ? item->property("border").value<QObject*>() : nullptr;
        return pen ? pen->property("color").value<QColor>() : QColor();
    };
    // The first box waits for a digit again: its border is the accent's, the others' the line colour.
    EXPECT_NE(borderOf("code-box-0"), borderOf("code-box-1"));
    EXPECT_EQ(borderOf("code-box-1"), borderOf("code-box-2"));
    savePng(QStringLiteral("flow_wrong_code_light"));
}

TEST_F(FlowViewTest, TheDeleteKeyTakesTheLastDigit) {
    open(code(), payment(QStringLiteral("paid"), 0, QStringLiteral("PAID")));
    ASSERT_TRUE(press(QStringLiteral("handover-arrived")));
    ASSERT_TRUE(waitFor([this] { return keyEnabled(QStringLiteral("keypad-1")); }));
    typeCode(QStringLiteral("72"));
    ASSERT_TRUE(press(QStringLiteral("keypad-back")));
    EXPECT_EQ(boxDigit("code-box-0"), QStringLiteral("7"));
    EXPECT_EQ(boxDigit("code-box-1"), QString());
    // Two digits typed and one removed never make a full code, so nothing beyond the arrival may
    // be sent.
    EXPECT_TRUE(cloud->control("GET", "/_standin/driver/proofs")["proofs"].size() == 1u)
        << "only the arrival";
}

TEST_F(FlowViewTest, AFiveDigitPasteIsRefusedWithALineAndSendsNothing) {
    open(code(), payment(QStringLiteral("paid"), 0, QStringLiteral("PAID")));
    ASSERT_TRUE(press(QStringLiteral("handover-arrived")));
    ASSERT_TRUE(waitFor([this] { return keyEnabled(QStringLiteral("keypad-1")); }));
    QGuiApplication::clipboard()->setText(QStringLiteral("48213"));
    QQuickItem* keypad = shown(QStringLiteral("handover-keypad"));
    ASSERT_TRUE(keypad);
    // The paste and the later key press go to the item with focus, so the keypad must have it
    // first.
    keypad->forceActiveFocus();
    QTest::keySequence(harness->window(), QKeySequence::Paste);
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("code-message")) != nullptr; }));
    EXPECT_EQ(textOf(QStringLiteral("code-message")), QStringLiteral("A code is exactly 4 digits, 0 to 9."));
    // The paste is refused whole: "48213" is not cut to 4821, which would fill the boxes and send
    // a code nobody entered.
    EXPECT_EQ(boxDigit("code-box-0"), QString());
    // Typed digits on the keyboard go in one by one.
    QTest::keyClick(harness->window(), Qt::Key_5);
    EXPECT_EQ(boxDigit("code-box-0"), QStringLiteral("5"));
    EXPECT_EQ(cloud->control("GET", "/_standin/driver/proofs")["proofs"].size(), 1u) << "only the arrival";
}

TEST_F(FlowViewTest, TheInstalledOpenerPushesThePageAndTheBackArrowAnswersFalse) {
    // The destructor puts the opener back even when a failed ASSERT leaves the test early, so
    // later tests do not find the installed one.
    struct OpenerKept {
        HandoverFlow::Opener before = HandoverFlow::open;
        ~OpenerKept() { HandoverFlow::open = before; }
    } kept;
    installHandoverFlow();
    open(code(), payment(QStringLiteral("paid"), 0, QStringLiteral("PAID")), std::nullopt,
         QStringLiteral("en"), {}, true);
    ASSERT_TRUE(press(QStringLiteral("handover-back")));
    ASSERT_TRUE(waitFor([this] { return result.done(); }));
    // Leaving by the arrow is a definite false, not an empty answer.
    EXPECT_EQ(**result.result, std::optional<bool>(false));
}

TEST_F(FlowViewTest, NoShownScreenOpensNothing) {
    HandoverFlow::Request request{
        code(), delivery(), payment(QStringLiteral("paid"), 0, QStringLiteral("PAID")), std::nullopt, false};
    // With no screen to push over, the task must end by itself with false. No harness is made
    // here, so there is no page that could close it.
    const std::optional<bool> answer =
        platform::testing::runTask(openHandoverFlowPage(QPointer<QQuickItem>(), std::move(request), &timers));
    EXPECT_EQ(answer, std::optional<bool>(false));
}

// The bill makes the difference: the button shows for an unpaid order that comes with one. The
// first Look value asks for dark, the second for right to left.
TEST_F(FlowViewTest, UnpaidWithABillOffersTakePaymentWhichShowsThePaymentStep) {
    open(code(), payment(QStringLiteral("unpaid"), 0, QStringLiteral("NOT PAID")), bill(),
         QStringLiteral("en"), Look{true, false});
    ASSERT_TRUE(shown(QStringLiteral("handover-payment")));
    ASSERT_TRUE(shown(QStringLiteral("handover-take-payment")));
    savePng(QStringLiteral("flow_unpaid_dark"));
    ASSERT_TRUE(press(QStringLiteral("handover-take-payment")));
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("collect-step")) != nullptr; }));
    // The payment step takes the place of the keypad, the badge and the button, so a code cannot
    // be typed while collecting.
    EXPECT_FALSE(shown(QStringLiteral("handover-payment")));
    EXPECT_FALSE(shown(QStringLiteral("handover-keypad")));
    EXPECT_FALSE(shown(QStringLiteral("handover-take-payment")));
}

TEST_F(FlowViewTest, TheDoorstepViewShowsTheEarlierPhotoAndFinishes) {
    open(doorstep(flowViewPicture()),
         payment(QStringLiteral("platform_paid"), 0, QStringLiteral("PAID ONLINE")), std::nullopt,
         QStringLiteral("en"), Look{true, false});
    EXPECT_TRUE(shown(QStringLiteral("doorstep-earlier-photo")));
    EXPECT_FALSE(shown(QStringLiteral("handover-keypad")));
    QQuickItem* photo = shown(QStringLiteral("doorstep-photo"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->property("label").toString(), QStringLiteral("Photo kept · add another"));
    savePng(QStringLiteral("flow_doorstep_dark"));
    // The earlier photo is enough, and this view needs no arrival or code before finishing.
    ASSERT_TRUE(press(QStringLiteral("handover-finish")));
    ASSERT_TRUE(waitFor([this] { return shown(QStringLiteral("handover-done")) != nullptr; }));
    EXPECT_FALSE(shown(QStringLiteral("handover-done-note")));
}

TEST_F(FlowViewTest, PersianReadsRightToLeftWithTheKeypadLeftToRight) {
    open(code(), payment(QStringLiteral("unpaid"), 0, QStringLiteral("NOT PAID")), std::nullopt,
         QStringLiteral("faDigits"), Look{false, true});
    EXPECT_EQ(textOf(QStringLiteral("handover-title")).left(5), QStringLiteral("تحویل"));
    // Digits read left to right in Persian too, so the keypad and the code boxes must keep their
    // order while the rest of the page is mirrored.
    EXPECT_LT(sceneX(QStringLiteral("keypad-1")), sceneX(QStringLiteral("keypad-3")));
    EXPECT_LT(sceneX(QStringLiteral("code-box-0")), sceneX(QStringLiteral("code-box-3")));
    QQuickItem* back = shown(QStringLiteral("handover-back"));
    ASSERT_TRUE(back);
    // 240 is half of the 480 wide window that open asks for, so a greater x means the right half.
    EXPECT_GT(back->mapToScene(QPointF(0, 0)).x(), 240) << "the back arrow sits at the right";
    savePng(QStringLiteral("flow_code_persian"));
}

} // namespace
} // namespace brenvik
