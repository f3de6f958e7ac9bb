/*
 * Checks when a payment may be taken for an order, what the request then carries and how it
 * reaches the page. takePaymentRequest() decides and builds the request, and openTakePayment()
 * hands it to the opener set with setTakePaymentOpener(), which here only records it. That opener
 * is shared by the whole process, so the fixture has to clear it after each test. The last test
 * loads the QML button without a session.
 */
#include "brenvik_app/src/cloud/business/orders/take_order_payment.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/workspace.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;

OrderPayment paymentFromJson(Json state) {
    return OrderPayment::fromJson(state);
}

// Amounts are in pence and are taken as given. Nothing checks that due less paid equals left, so
// each case must state figures that fit together, such as 1200 due, 900 paid and 300 left.
Json paymentRecord(const char* state, const char* label, qint64 due, qint64 paid, qint64 left,
                   qint64 refunded = 0) {
    return Json{{"state", state},   {"label", label},     {"currency", "gbp"},  {"method", "card"},
                {"due_pence", due}, {"paid_pence", paid}, {"left_pence", left}, {"refunded_pence", refunded}};
}

// Without `permissions` the role's defaults decide: an owner may take payments, an admin or a
// member may not. A given set decides for itself, as with the cashier, who is a member with
// "payments".
Workspace paymentWorkspace(const char* role, std::optional<QSet<QString>> permissions = std::nullopt) {
    Workspace made;
    made.id = QStringLiteral("t-1");
    made.role = QString::fromLatin1(role);
    made.permissions = std::move(permissions);
    return made;
}

TEST(TakePaymentRequest, ShownForPeopleWhoTakePaymentsWhileSomethingIsLeftToTake) {
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const Workspace owner = paymentWorkspace("owner");
    const Workspace cashier = paymentWorkspace("member", QSet<QString>{QStringLiteral("payments")});
    // An admin's defaults leave out payments.
    const Workspace admin = paymentWorkspace("admin");
    const Workspace member = paymentWorkspace("member");
    // The two part refunded rows share state and label, so only the amounts separate them: 0 left
    // hides the request, 300 left shows it. The rows about people use an unknown payment, which an
    // owner could take, so the refusal there comes from the workspace alone.
    struct {
        const char* name;
        const Workspace* workspace;
        OrderPayment payment;
        bool shown;
    } const cases[] = {
        {"no payment state reads as not paid", &owner, paymentFromJson(Json()), true},
        {"a payment state that is not a record", &owner, paymentFromJson(Json("PAID")), true},
        {"not paid", &cashier, paymentFromJson(paymentRecord("not_paid", "NOT PAID: collect", 1200, 0, 1200)),
         true},
        {"part paid", &owner, paymentFromJson(paymentRecord("part_paid", "PART PAID", 1200, 500, 700)), true},
        {"paid", &owner, paymentFromJson(paymentRecord("paid", "PAID", 1200, 1200, 0)), false},
        {"refunded", &owner, paymentFromJson(paymentRecord("refunded", "REFUNDED", 1200, 1200, 0, 1200)),
         false},
        {"part refunded with nothing left", &owner,
         paymentFromJson(paymentRecord("part_refunded", "PART REFUNDED: £2.00", 1200, 1200, 0, 200)), false},
        {"part refunded with pence left", &owner,
         paymentFromJson(paymentRecord("part_refunded", "PART REFUNDED: £2.00", 1200, 900, 300, 200)), true},
        {"a member without payments", &member, OrderPayment::unknown(), false},
        {"an admin without payments", &admin, OrderPayment::unknown(), false},
        {"no workspace", nullptr, OrderPayment::unknown(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TakePaymentRequest> request =
            takePaymentRequest(c.workspace, &api, 3, 41, c.payment, QStringLiteral("#41 Sam"));
        EXPECT_EQ(request.has_value(), c.shown);
    }
    // The owner and the payment would both do here; the missing API alone refuses the request.
    EXPECT_FALSE(takePaymentRequest(&owner, nullptr, 3, 41, OrderPayment::unknown(), {}).has_value());
}

class TakePaymentOpening : public ::testing::Test {
protected:
    // The recording opener holds a pointer to this fixture. Left in place, it would be called by a
    // later test after the fixture is gone.
    ~TakePaymentOpening() override { setTakePaymentOpener({}); }

    struct Opened {
        QQuickItem* context = nullptr;
        TakePaymentRequest request{};
    };
    std::vector<Opened> opened{};
    // A separate step and not part of the set-up, so that a test can first open a payment while no
    // opener is set.
    void record() {
        setTakePaymentOpener([this](QQuickItem* context, const TakePaymentRequest& request) {
            // The request is copied, because the reference is only sure to last for the call. The
            // context stays a plain pointer and is only compared.
            opened.push_back({context, request});
        });
    }
};

TEST_F(TakePaymentOpening, ThePageGetsTheOrderBothChannelsAndTheDurationUnchanged) {
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const Workspace owner = paymentWorkspace("owner");
    record();
    QQuickItem row;
    // Runs once with app 3 and once with none, so opened[0] holds the 3 and opened[1] an empty app
    // id.
    for (const std::optional<qint64> app : {std::optional<qint64>(3), std::optional<qint64>()}) {
        const std::optional<TakePaymentRequest> request =
            takePaymentRequest(&owner, &api, app, 41, OrderPayment::unknown(), QStringLiteral("#41 Sam"));
        ASSERT_TRUE(request);
        openTakePayment(&row, *request);
    }
    // Stops the test before the indexing below if a request did not arrive.
    ASSERT_EQ(opened.size(), 2u);
    const TakePaymentRequest& first = opened[0].request;
    EXPECT_EQ(opened[0].context, &row);
    EXPECT_EQ(first.api, &api);
    EXPECT_EQ(first.tenant, QStringLiteral("t-1"));
    EXPECT_EQ(first.appId, 3);
    EXPECT_EQ(first.orderId, 41);
    EXPECT_EQ(first.title, QStringLiteral("#41 Sam"));
    EXPECT_TRUE(first.offerRefunds);
    EXPECT_EQ(first.duration, std::chrono::seconds(2));
    EXPECT_EQ(first.androidChannel, QStringLiteral("brenvik/android-tap-to-pay"));
    EXPECT_EQ(first.iosChannel, QStringLiteral("brenvik/ios-tap-to-pay"));
    EXPECT_EQ(opened[1].request.appId, std::nullopt);
}

TEST_F(TakePaymentOpening, WithoutAnOpenerOrASessionNothingOpens) {
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const Workspace owner = paymentWorkspace("owner");
    const std::optional<TakePaymentRequest> request =
        takePaymentRequest(&owner, &api, 3, 41, OrderPayment::unknown(), {});
    ASSERT_TRUE(request);
    // No opener is set yet, so there is nothing to record; the step passes if the call simply
    // returns.
    openTakePayment(nullptr, *request);

    record();
    // The state knows its order but has no session. It must stay hidden, and open() must not reach
    // the opener that is now set.
    TakeOrderPaymentState state;
    state.setOrderId(41);
    EXPECT_FALSE(state.shown());
    state.open(nullptr);
    EXPECT_TRUE(opened.empty());
}

TEST(TakeOrderPaymentButton, HiddenWithoutASessionAndItsKeyNamesTheOrder) {
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    ASSERT_TRUE(view.load(QStringLiteral("TakeOrderPaymentButton { orderId: 41; title: \"#41\" }")))
        << view.errors().toStdString();
    view.grab();
    // The order number is part of the object name, so buttons of several orders can be told apart.
    // A hidden button still exists, which is why it can be found and its label read.
    QQuickItem* button = view.find(QStringLiteral("take-order-payment-41"));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(button->property("label").toString(), QStringLiteral("Take payment"));
}

} // namespace
} // namespace brenvik
