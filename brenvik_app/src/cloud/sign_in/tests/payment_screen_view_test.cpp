#include "brenvik_app/src/cloud/sign_in/tests/payment_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"

#include <QFileInfo>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::payment_testing {
namespace {

class PaymentView : public PaymentTest {
protected:
    QQuickItem* focused() { return view.window()->activeFocusItem(); }
    void press(Qt::Key key) { QTest::keyClick(view.window(), key); }
    // An absent item and a hidden one both give false, so a negative expectation holds whether the
    // view leaves the item out or only hides it.
    bool shown(const char* key) {
        QQuickItem* item = view.find(QLatin1String(key));
        return item && item->isVisible();
    }
    QString label(const char* key) { return view.property(QLatin1String(key), "label").toString(); }

    // Saves the screen as `name` in every look; the Persian one mirrored, with its Persian heading.
    void shootEachLook(const QString& name, const QString& persianTitle) {
        for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
            SCOPED_TRACE(shot.name);
            delete view.root();
            const QString locale = QString::fromLatin1(shot.locale);
            // ASSERT leaves only this helper: the remaining looks are skipped, but the calling
            // test goes on after the call.
            ASSERT_NE(mount(shot.look, locale), nullptr);
            if (locale == u"fa") {
                EXPECT_EQ(view.property(QStringLiteral("late-title"), "text").toString(), persianTitle);
            }
            const QString path = savePng(name + u'-' + QString::fromLatin1(shot.name));
            // QFileInfo gives size 0 for a file that does not exist, so this covers an unsaved
            // picture as well as an empty one.
            EXPECT_GT(QFileInfo(path).size(), 0);
        }
    }
};

TEST_F(PaymentView, TheOwnersPayViewInFocusOrderWithItsLabels) {
    inPayment(lapsed, archived);
    ASSERT_NE(mount(), nullptr);
    EXPECT_EQ(view.property(QStringLiteral("late-title"), "text").toString(),
              QStringLiteral("Your account was archived"));
    const struct {
        const char* key;
        const char* label;
    } order[] = {
        {"pay", "Pay now"},
        {"update-payment", "Update card or Direct Debit"},
        {"paid", "I’ve paid — continue"},
        {"other-workspace", "Other workspace"},
        {"payment-sign-out", "Sign out"},
    };
    // Focus is set by hand on the first control only; from there on each Tab must land on the next
    // row of the table. The loop checks before it presses, so where the last Tab goes is not
    // checked.
    view.find(QStringLiteral("pay"))->forceActiveFocus(Qt::TabFocusReason);
    for (const auto& control : order) {
        SCOPED_TRACE(control.key);
        EXPECT_EQ(focused(), view.find(QLatin1String(control.key)));
        EXPECT_EQ(label(control.key), QString::fromUtf8(control.label));
        press(Qt::Key_Tab);
    }
    EXPECT_FALSE(shown("payment-message"));
    EXPECT_FALSE(shown("order-food")) << "no customer side without a mode controller";
}

TEST_F(PaymentView, OneManagedWorkspaceLeavesOnlyTheWayOut) {
    seedAttic(Json{{"paymentProblem", Json{{"restoring", true}}}});
    inPayment(atticOwner, attic);
    ASSERT_NE(mount(), nullptr);
    EXPECT_EQ(view.property(QStringLiteral("late-title"), "text").toString(),
              QStringLiteral("Restoring your data"));
    EXPECT_FALSE(shown("pay"));
    EXPECT_FALSE(shown("update-payment"));
    EXPECT_FALSE(shown("other-workspace"));
    EXPECT_TRUE(shown("payment-sign-out"));
    EXPECT_EQ(label("paid"), QStringLiteral("Check again"));
}

TEST_F(PaymentView, AFailedCheckShowsASnackBarAndNoLine) {
    inPayment(lapsed, archived);
    ASSERT_NE(mount(), nullptr);
    // Set after mounting, so the refusal meets the check that the click starts.
    cloud->fault(
        answerWith(billingPath(archived), 409,
                   Json{{"error", Json{{"code", "billing_busy"}, {"message", "Billing is resting."}}}}));
    view.click(QStringLiteral("paid"));
    // The state in flight: this and the label have to be read before waitState, which returns once
    // checking() is false.
    EXPECT_FALSE(view.find(QStringLiteral("paid"))->isEnabled()) << "disabled while checking";
    EXPECT_EQ(label("paid"), QStringLiteral("Checking…"));
    ASSERT_TRUE(waitState(*viewState, [&] { return !viewState->checking(); }));
    view.grab();
    EXPECT_TRUE(shown("snack-bar"));
    EXPECT_EQ(view.property(QStringLiteral("payment-host"), "text").toString(),
              QStringLiteral("Billing is resting."));
    EXPECT_TRUE(view.find(QStringLiteral("paid"))->isEnabled());
    EXPECT_FALSE(shown("payment-message"));
    // A failed check is no verdict on the payment, so the session stays where it was.
    EXPECT_EQ(session->stage(), CloudStage::payment);
}

TEST_F(PaymentView, ACheckThatFindsNothingShowsTheLineUnderTheButton) {
    inPayment(lapsed, archived);
    ASSERT_NE(mount(), nullptr);
    // No fault here: the check is answered, but the account is still archived. That is the
    // difference from a refused check, which uses the snack bar.
    view.click(QStringLiteral("paid"));
    ASSERT_TRUE(waitState(*viewState, [&] { return !viewState->checking(); }));
    view.grab();
    ASSERT_TRUE(shown("payment-message"));
    EXPECT_EQ(
        view.property(QStringLiteral("payment-message"), "text").toString(),
        QStringLiteral("We haven’t received the payment yet. It can take a minute (a Direct Debit a few "
                       "days); try again shortly."));
    EXPECT_FALSE(shown("snack-bar"));
}

TEST_F(PaymentView, PicturesOfThePayViewLightDarkAndPersian) {
    inPayment(lapsed, archived);
    shootEachLook(QStringLiteral("payment-pay"), QStringLiteral("حساب شما بایگانی شد"));
}

TEST_F(PaymentView, PicturesOfTheRestoringViewLightDarkAndPersian) {
    seedAttic(Json{{"paymentProblem", Json{{"restoring", true}}}});
    inPayment(atticOwner, attic);
    shootEachLook(QStringLiteral("payment-restoring"),
                  QStringLiteral("در حال بازگرداندن داده‌های شما"));
}

} // namespace
} // namespace brenvik::payment_testing
