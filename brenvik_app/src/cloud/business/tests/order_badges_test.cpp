/*
 * Checks what an order's badges say, first as plain values and then as drawn views. Order JSON
 * goes through MarketOrder::fromJson, and tables compare the cancelled and refunded rules, the
 * badge list and the refund label with expected results. The view tests hand the same kind of
 * order to QML items, find badges by the object names the badge list gives them, and read back
 * their text and position. Loading a body replaces the view before it, so lookups belong to the
 * latest load. Pictures are saved along the way but compared with nothing.
 */
#include "brenvik_app/src/cloud/business/orders/order_badges.h"
#include "brenvik_app/src/cloud/business/orders/refund_steps.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_tasks.h"

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;

// A payment record the wire reader takes as valid.
Json paidRecord() {
    // The amounts agree with each other: 1200 due, 1200 paid, 0 left and nothing refunded. A
    // record holding only `state` gets the fallback badge instead.
    return Json{{"state", "paid"},   {"label", "PAID"},    {"currency", "gbp"}, {"method", "card"},
                {"due_pence", 1200}, {"paid_pence", 1200}, {"left_pence", 0},   {"refunded_pence", 0}};
}

// The money has gone back but `paid_pence` stays 1200; the refund shows in `refunded_pence` and in
// the state, which is what suppresses a separate refund badge.
Json refundedRecord() {
    return Json{{"state", "refunded"}, {"label", "REFUNDED"}, {"currency", "gbp"}, {"method", "card"},
                {"due_pence", 1200},   {"paid_pence", 1200},  {"left_pence", 0},   {"refunded_pence", 1200}};
}

// Given fields are laid over the default id 41 and win over it, so a case can bring its own id, as
// the view test does with "o-7".
Json badgeOrder(Json fields) {
    Json made = Json{{"id", 41}};
    made.update(fields);
    return made;
}

// Status matching ignores case but not a trailing space: "Cancelled" counts and "Cancelled " does
// not. A refund shows from a refunded status, from the payment status or from pence alone. Pence
// become pounds with two decimals, so 1250 reads £12.50 and 1 reads £0.01, while other currencies
// put their code in front, as in USD 12.50.
TEST(OrderBadgeRules, CancelledRefundedAndTheRefundText) {
    struct {
        const char* name;
        Json order;
        bool cancelled;
        bool refunded;
        bool showsRefund;
        // Compared even when showsRefund is false: refundBadgeText then still answers "Part
        // refunded", so the text alone does not tell whether a badge is due.
        QString refundText;
    } const cases[] = {
        {"a capital letter", badgeOrder({{"status", "Cancelled"}}), true, false, false, "Part refunded"},
        {"a trailing space becomes _", badgeOrder({{"status", "Cancelled "}}), false, false, false,
         "Part refunded"},
        {"cancelling", badgeOrder({{"status", "cancelling"}}), true, false, false, "Part refunded"},
        {"american spelling", badgeOrder({{"status", "CANCELED"}}), true, false, false, "Part refunded"},
        {"refunded status", badgeOrder({{"status", "Refunded"}}), false, true, true, "Refunded"},
        {"refunded payment", badgeOrder({{"payment_status", "refunded"}, {"refunded_pence", 1250}}), false,
         true, true, "Refunded £12.50"},
        {"part refunded without pence", badgeOrder({{"payment_status", "part_refunded"}}), false, false, true,
         "Part refunded"},
        {"pence alone", badgeOrder({{"refunded_pence", 350}}), false, false, true, "Part refunded £3.50"},
        {"one penny", badgeOrder({{"refunded_pence", 1}}), false, false, true, "Part refunded £0.01"},
        {"dollars", badgeOrder({{"refunded_pence", 1250}, {"currency", "usd"}}), false, false, true,
         "Part refunded USD 12.50"},
        {"euros refunded",
         badgeOrder({{"status", "refunded"}, {"refunded_pence", 1200}, {"currency", "eur"}}), false, true,
         true, "Refunded EUR 12.00"},
        {"pence as text are none", badgeOrder({{"refunded_pence", "350"}}), false, false, false,
         "Part refunded"},
        {"not an object", Json("nope"), false, false, false, "Part refunded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case passes a bare JSON string; reading it must still give an order, with the
        // three rules false.
        const MarketOrder read = MarketOrder::fromJson(c.order);
        EXPECT_EQ(isCancelled(read), c.cancelled);
        EXPECT_EQ(isRefunded(read), c.refunded);
        EXPECT_EQ(showsRefund(read), c.showsRefund);
        EXPECT_EQ(refundBadgeText(read), c.refundText);
    }
}

// Each expected badge holds its text, its colour and an object name ending in the order id. In the
// refunded payment case 1200 pence came back, yet there is one badge, because the payment badge
// already reads REFUNDED. In Persian the amount sits between U+2066 and U+2069, which keep it left
// to right inside the sentence.
TEST(OrderBadges, PaymentThenCancelledThenRefundUnlessThePaymentSaysSo) {
    // Shared by two cases: a payment state that is absent, and one that is present but incomplete.
    const QString fallback = QStringLiteral("NOT PAID / check payment");
    struct {
        const char* name;
        const char* wording;
        Json order;
        // Compared as a whole vector, so a missing, extra or swapped badge fails the case.
        std::vector<OrderBadge> badges;
    } const cases[] = {
        {"no payment state: the fallback, amber",
         "en",
         badgeOrder(Json::object()),
         {{fallback, "amber", "order-payment-41"}}},
        {"a broken payment state",
         "en",
         badgeOrder({{"payment_state", {{"state", "paid"}}}}),
         {{fallback, "amber", "order-payment-41"}}},
        {"paid is green",
         "en",
         badgeOrder({{"payment_state", paidRecord()}}),
         {{"PAID", "green", "order-payment-41"}}},
        {"cancelled and part refunded",
         "en",
         badgeOrder({{"status", "Cancelled"}, {"refunded_pence", 350}, {"payment_state", paidRecord()}}),
         {{"PAID", "green", "order-payment-41"},
          {"Cancelled", "red", "order-cancelled-41"},
          {"Part refunded £3.50", "amber", "order-refund-41"}}},
        {"a refunded payment needs no second refund badge",
         "en",
         badgeOrder({{"status", "refunded"}, {"refunded_pence", 1200}, {"payment_state", refundedRecord()}}),
         {{"REFUNDED", "amber", "order-payment-41"}}},
        {"persian",
         "fa",
         badgeOrder({{"status", "cancelled"}, {"refunded_pence", 350}}),
         {{QStringLiteral("پرداخت نشده / بررسی کنید"), "amber", "order-payment-41"},
          {QStringLiteral("لغوشده"), "red", "order-cancelled-41"},
          {QStringLiteral("بازپرداخت جزئی \u2066£۳٫۵۰\u2069"), "amber", "order-refund-41"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orderBadges(QString::fromLatin1(c.wording), MarketOrder::fromJson(c.order)), c.badges);
    }
}

// The edges are 99, which still shows a percentage, and 100, which is a full refund; 150 and -5
// check values outside 0 to 100. The "fa" wording keeps Latin digits in the percentage, and
// "faDigits" turns 50 into ۵۰.
TEST(RefundWhilePreparingLabel, FullAboveNinetyNineThePercentAboveNothingElseNone) {
    struct {
        const char* wording;
        int percent;
        QString label;
    } const cases[] = {
        {"en", 100, QStringLiteral("Full refund")},
        {"en", 150, QStringLiteral("Full refund")},
        {"en", 99, QStringLiteral("99% of what you paid")},
        {"en", 50, QStringLiteral("50% of what you paid")},
        {"en", 1, QStringLiteral("1% of what you paid")},
        {"en", 0, QStringLiteral("No refund")},
        {"en", -5, QStringLiteral("No refund")},
        {"fa", 100, QStringLiteral("بازپرداخت کامل")},
        {"fa", 0, QStringLiteral("بدون بازپرداخت")},
        {"fa", 50, QStringLiteral("50٪ از مبلغ پرداختی")},
        {"faDigits", 50, QStringLiteral("۵۰٪ از مبلغ پرداختی")},
    };
    for (const auto& c : cases) {
        // These cases have no name, so wording and percent together identify a failing one.
        SCOPED_TRACE(std::string(c.wording) + " " + std::to_string(c.percent));
        EXPECT_EQ(refundWhilePreparingLabel(QString::fromLatin1(c.wording), c.percent), c.label);
    }
}

class OrderBadgeViews : public ::testing::Test {
protected:
    // Returns void because gtest's fatal assertions need that; a failed one leaves load, not the
    // calling test. The old root goes first, so a case never finds items of the case before it.
    void load(const QString& body, const QVariantMap& context, Look look = {}) {
        delete view.root();
        ASSERT_TRUE(view.load(body, {520, 240}, look, context)) << view.errors().toStdString();
        // The picture is dropped; a frame is drawn before the caller reads texts and positions.
        view.grab();
    }
    // A missing badge or label gives an empty string, so the comparison with the expected text
    // fails without touching a null item.
    QString labelOf(const QString& key) {
        QQuickItem* badge = view.find(key);
        if (!badge)
            return {};
        // Looks at direct children only, so a label moved deeper inside the badge would no longer
        // be found.
        for (QQuickItem* child : badge->childItems()) {
            if (child->objectName() == u"order-badge-label")
                return child->property("text").toString();
        }
        return {};
    }
    // Takes a fresh picture at the moment of the call. The folder is created when needed, and a
    // later run writes over a file of the same name.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }

    // The bodies given to load carry no import lines; the modules their types come from are named
    // here.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
};

TEST_F(OrderBadgeViews, TheBadgesOfAnOrderAndItsKindInEachLook) {
    // No payment state is set, so the payment badge shows the fallback wording. The text id "o-7"
    // replaces 41 and ends the object names looked up below.
    const QVariantMap record =
        platform::toVariant(badgeOrder({{"status", "Cancelled"}, {"refunded_pence", 350}, {"id", "o-7"}}))
            .toMap();
    struct {
        const char* name;
        const char* wording;
        Look look;
        QString payment;
        QString kind;
    } const cases[] = {
        {"light", "en", {}, QStringLiteral("NOT PAID / check payment"), QStringLiteral("Delivery")},
        {"dark",
         "en",
         {.dark = true},
         QStringLiteral("NOT PAID / check payment"),
         QStringLiteral("Delivery")},
        {"persian",
         "faDigits",
         {.rtl = true},
         QStringLiteral("پرداخت نشده / بررسی کنید"),
         QStringLiteral("ارسال")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One arg call fills both %1 places, so badges and kind share a wording. `record` in the
        // body is the context property passed beside it.
        load(QStringLiteral("Column { spacing: 8; width: 400\n"
                            " BusinessOrderBadges { objectName: \"badges\"; width: 400; order: record;"
                            " wording: \"%1\" }\n"
                            " BusinessOrderKind { kindLabel: \"Delivery\"; iconName: \"local_shipping\";"
                            " wording: \"%1\" } }")
                 .arg(QString::fromLatin1(c.wording)),
             {{QStringLiteral("record"), record}}, c.look);
        EXPECT_EQ(labelOf(QStringLiteral("order-payment-o-7")), c.payment);
        // Six points between badges, in reading order.
        QQuickItem* payment = view.find(QStringLiteral("order-payment-o-7"));
        QQuickItem* cancelled = view.find(QStringLiteral("order-cancelled-o-7"));
        ASSERT_TRUE(payment && cancelled);
        // Scene coordinates put both left edges on one scale, whatever the badges' parents are.
        const qreal paymentLeft = payment->mapToScene({0, 0}).x();
        const qreal cancelledLeft = cancelled->mapToScene({0, 0}).x();
        // Right to left, payment is the rightmost badge, so the gap runs from the right edge of
        // cancelled to the left edge of payment. With cancelled at 100 and 60 wide, payment must
        // start at 166.
        if (c.look.rtl)
            EXPECT_DOUBLE_EQ(paymentLeft - (cancelledLeft + cancelled->width()), 6);
        else
            EXPECT_DOUBLE_EQ(cancelledLeft - (paymentLeft + payment->width()), 6);
        // The object name keeps the untranslated kind label, so "order-kind-Delivery" is found in
        // Persian too, while the pill's text is translated.
        QQuickItem* kind = view.find(QStringLiteral("order-kind-Delivery"));
        ASSERT_TRUE(kind);
        QQuickItem* pillLabel = findItem(kind, QStringLiteral("pill-label"));
        ASSERT_TRUE(pillLabel);
        EXPECT_EQ(pillLabel->property("text").toString(), c.kind);
        savePng(QStringLiteral("order-badges-") + QString::fromLatin1(c.name));
    }
}

// Takes 50, 0 and 100 percent through the view, one for each branch of the label, and changes the
// look with each load.
TEST_F(OrderBadgeViews, TheRefundStepsShowTheMiddleStepsRefund) {
    load(QStringLiteral("BusinessRefundSteps { width: 400; whilePreparingPercent: 50; wording: \"en\" }"),
         {});
    EXPECT_EQ(view.property(QStringLiteral("refund-while-preparing"), "text").toString(),
              QStringLiteral("50% of what you paid"));
    savePng(QStringLiteral("refund-steps-light"));
    load(QStringLiteral("BusinessRefundSteps { width: 400; whilePreparingPercent: 0; wording: \"en\" }"), {},
         {.dark = true});
    EXPECT_EQ(view.property(QStringLiteral("refund-while-preparing"), "text").toString(),
              QStringLiteral("No refund"));
    savePng(QStringLiteral("refund-steps-dark"));
    // A full refund has no number in its label, so the digit wording shows no digits here.
    load(QStringLiteral(
             "BusinessRefundSteps { width: 400; whilePreparingPercent: 100; wording: \"faDigits\" }"),
         {}, {.rtl = true});
    EXPECT_EQ(view.property(QStringLiteral("refund-while-preparing"), "text").toString(),
              QStringLiteral("بازپرداخت کامل"));
    savePng(QStringLiteral("refund-steps-persian"));
}

} // namespace
} // namespace brenvik
