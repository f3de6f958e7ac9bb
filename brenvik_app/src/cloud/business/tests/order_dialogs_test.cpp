/*
 * Checks the dialogs for declining an order and for deciding a cancellation, both as bare state
 * objects and as shown windows. A view test loads a page, starts a dialog as a task from an item
 * on that page, waits until it is shown, then types and presses like a user. The task finishes
 * once the dialog is answered, and its result is read only after that. Tests that open several
 * dialogs wait for one to disappear before asking for the next, because object names repeat
 * between them. The state tests cover the rules for blank reasons, double answers and currency
 * labels without a window.
 */
#include "brenvik_app/src/cloud/business/orders/cancellation_dialogs.h"
#include "brenvik_app/src/cloud/business/orders/decline_reason.h"

#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;

// Titles and told text are supplied by the caller and must appear in the dialog exactly as given,
// curly apostrophe included.
const QString bookingTitle = QStringLiteral("Decline this booking?");
const QString orderTitle = QStringLiteral("Decline this order?");
const QString toldText = QStringLiteral("The customer is told you can’t take it.");

// The usual order is page(), startTask, waitShown, some input, finished() and then the result.
// page() has to come first because it sets the item the dialogs are asked from.
class OrderDialogs : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the page and objects waiting on deleteLater go
    // while the view harness still exists. The null receiver means deferred deletes of any object
    // are handled.
    ~OrderDialogs() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The page the dialog is asked from: its wording is the nearest `wording` above the asking view.
    void page(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The wording sits on the root and `asker` is its child, so a dialog finds its language by
        // looking upwards from the asking item.
        const QString body =
            QStringLiteral("Item { width: parent.width; height: 520; property string wording: \"%1\"\n"
                           " Item { objectName: \"asker\"; width: 10; height: 10 } }")
                .arg(wording);
        ASSERT_TRUE(view.load(body, {640, 600}, look)) << view.errors().toStdString();
        // The page owns this item; the pointer holds only until the root is deleted, and the next
        // page() sets it anew.
        context = view.find(QStringLiteral("asker"));
        ASSERT_TRUE(context);
    }
    // An item that is not shown gives an invalid QVariant, which reads as an empty string, false
    // or 0. Wait for the dialog first, or a check for an empty or false value would pass with
    // nothing on screen.
    QVariant shownProperty(const QString& name, const char* property) {
        QQuickItem* item = shown(view, name);
        return item ? item->property(property) : QVariant();
    }
    // Also false when the button is not shown, so a check that it is disabled relies on an earlier
    // waitShown.
    bool enabled(const QString& name) { return shownProperty(name, "enabled").toBool(); }
    // What a person types replaces the field's text.
    void setText(const QString& name, const QString& text) {
        QQuickItem* item = shown(view, name);
        ASSERT_TRUE(item) << name.toStdString();
        // Writes the property directly, without key events, and so replaces the whole text in one
        // step.
        item->setProperty("text", text);
        view.grab();
    }
    // Types like a person, into a field shown anywhere in the window (dialogs included).
    void typeShown(const QString& name, const QString& text) {
        QQuickItem* item = shown(view, name);
        ASSERT_TRUE(item) << name.toStdString();
        typeInto(view.window(), item, text);
        view.grab();
    }
    QString shownText(const QString& name) { return shownProperty(name, "text").toString(); }
    // Runs the event loop until the task is done, and gives false if the wait times out. Assert it
    // before reading `result`.
    template <typename T>
    bool finished(const Started<T>& started) {
        return QTest::qWaitFor([&] { return started.done(); });
    }
    // A finished task does not mean the dialog has left the screen. Waiting here keeps the next
    // lookup of the same object name from finding the old dialog.
    bool gone(const QString& name) {
        return QTest::qWaitFor([&] { return !shown(view, name); });
    }
    // Writes to the same folder as the badge tests, so picture names must differ across both
    // files.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    // Null until page() has run; not owned by the fixture.
    QQuickItem* context = nullptr;
};

// Blank means empty once trimmed, so spaces, tabs and line breaks do not count as a reason. When a
// reason is optional, blank text is accepted as well.
TEST(DeclineReasonState, DeclineNeedsANonBlankReasonOnlyWhenRequired) {
    struct {
        bool required;
        const char* typed;
        bool canDecline;
    } const cases[] = {
        {true, "", false},   {true, "   ", false}, {true, "\n\t ", false},
        {true, " x ", true}, {false, "", true},    {false, "  ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.required ? "required " : "optional ") + "'" + c.typed + "'");
        // A new state for each case, because a state keeps its first answer.
        DeclineReasonState state(toldText, c.required, orderTitle, QStringLiteral("en"));
        QSignalSpy answered(&state, &DeclineReasonState::answered);
        state.reason()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(state.canDecline(), c.canDecline);
        // Called even when declining is not allowed: the state itself must refuse, with no signal
        // and no result, and not rely on a disabled button.
        state.decline();
        EXPECT_EQ(answered.count(), c.canDecline ? 1 : 0);
        EXPECT_EQ(state.result().has_value(), c.canDecline);
        if (c.canDecline) {
            // " x " comes back as "x". The optional "  " comes back as an empty string that is
            // present, which differs from having no result.
            EXPECT_EQ(*state.result(), QString::fromLatin1(c.typed).trimmed());
        }
    }
}

// The text changes between the two calls, so a second answer would show in the result and not only
// in the signal count.
TEST(OrderDialogStates, ADoubleClickAnswersOnceWithTheFirstChoice) {
    DeclineReasonState decline(toldText, true, bookingTitle, QStringLiteral("en"));
    QSignalSpy declined(&decline, &DeclineReasonState::answered);
    decline.reason()->setText(QStringLiteral("Fully booked"));
    decline.decline();
    decline.reason()->setText(QStringLiteral("Closed"));
    decline.decline();
    EXPECT_EQ(declined.count(), 1);
    EXPECT_EQ(decline.result(), std::optional<QString>(QStringLiteral("Fully booked")));

    // The same rule for the refund: 4.20 becomes 420 pence and stays, where a second answer would
    // have made it 999.
    CancellationDecisionState refund(true, QStringLiteral("gbp"), QStringLiteral("en"));
    QSignalSpy reviewed(&refund, &CancellationDecisionState::answered);
    refund.refund()->setText(QStringLiteral("4.20"));
    refund.review();
    refund.refund()->setText(QStringLiteral("9.99"));
    refund.review();
    EXPECT_EQ(reviewed.count(), 1);
    // Stops the test before the dereference below if there is no result.
    ASSERT_TRUE(refund.result().has_value());
    EXPECT_EQ(refund.result()->refundPence, 420);
}

TEST_F(OrderDialogs, ABookingIsDeclinedOnlyWithAReasonAndTheReasonComesBackTrimmed) {
    page();
    // The task is left open while the dialog waits for an answer, and the test goes on beside it.
    auto asked = startTask(askDeclineReason(context, toldText, true, bookingTitle));
    // The confirm button being shown stands for the whole dialog being ready; the property reads
    // below need that.
    ASSERT_TRUE(waitShown(view, QStringLiteral("decline-confirm")));
    EXPECT_EQ(shownProperty(QStringLiteral("decline-reason-label"), "text").toString(),
              QStringLiteral("Reason"));
    EXPECT_EQ(shownProperty(QStringLiteral("decline-reason"), "placeholderText").toString(),
              QStringLiteral("e.g. Too busy"));
    EXPECT_EQ(shownProperty(QStringLiteral("decline-reason-text"), "text").toString(), toldText);
    EXPECT_EQ(shownProperty(QStringLiteral("order-dialog-title"), "text").toString(), bookingTitle);
    EXPECT_EQ(shownProperty(QStringLiteral("decline-confirm"), "label").toString(),
              QStringLiteral("Decline"));
    EXPECT_EQ(shownProperty(QStringLiteral("decline-confirm"), "kind").toString(), QStringLiteral("danger"));
    EXPECT_EQ(shownProperty(QStringLiteral("decline-cancel"), "label").toString(), QStringLiteral("Cancel"));
    // A reason is required and none has been typed yet.
    EXPECT_FALSE(enabled(QStringLiteral("decline-confirm")));

    // Three spaces go in through real typing, so the button's state has to follow the field as the
    // user types.
    typeShown(QStringLiteral("decline-reason"), QStringLiteral("   "));
    EXPECT_FALSE(enabled(QStringLiteral("decline-confirm")));
    // Pressing the disabled button answers nothing.
    ASSERT_TRUE(press(view, QStringLiteral("decline-confirm")));
    // press() returned true on a disabled button, so it reports the press and not its effect; only
    // done() tells whether an answer was given.
    EXPECT_FALSE(asked.done());

    // The trailing space checks trimming. Whether or not the three earlier blanks are still in the
    // field, trimming both ends leaves "Fully booked".
    typeShown(QStringLiteral("decline-reason"), QStringLiteral("Fully booked "));
    EXPECT_TRUE(enabled(QStringLiteral("decline-confirm")));
    // Saved before the press, while the dialog is still open.
    savePng(QStringLiteral("decline-reason-booking-light"));
    ASSERT_TRUE(press(view, QStringLiteral("decline-confirm")));
    ASSERT_TRUE(finished(asked));
    EXPECT_EQ(asked.result->value(), std::optional<QString>(QStringLiteral("Fully booked")));
    EXPECT_TRUE(gone(QStringLiteral("decline-reason-dialog")));
}

// With an optional reason the button works from the start, and the label says that the field may
// stay empty.
TEST_F(OrderDialogs, AnOrderMayBeDeclinedWithoutAReason) {
    page();
    auto asked = startTask(askDeclineReason(context, toldText, false, orderTitle));
    ASSERT_TRUE(waitShown(view, QStringLiteral("decline-confirm")));
    EXPECT_EQ(shownProperty(QStringLiteral("decline-reason-label"), "text").toString(),
              QStringLiteral("Reason (optional)"));
    EXPECT_TRUE(enabled(QStringLiteral("decline-confirm")));
    ASSERT_TRUE(press(view, QStringLiteral("decline-confirm")));
    ASSERT_TRUE(finished(asked));
    // An empty reason is still an answer: the optional holds a value, where Cancel leaves it
    // without one.
    ASSERT_TRUE(asked.result->value().has_value());
    EXPECT_EQ(*asked.result->value(), QString());
}

// Three ways to end without an answer, each giving nullopt, which callers must tell apart from the
// empty reason of a real decline.
TEST_F(OrderDialogs, CancelEscapeAndNoShownViewGiveNoReason) {
    page();
    auto cancelled = startTask(askDeclineReason(context, toldText, false, orderTitle));
    ASSERT_TRUE(waitShown(view, QStringLiteral("decline-reason")));
    // A reason is typed first to show that Cancel throws it away.
    typeShown(QStringLiteral("decline-reason"), QStringLiteral("Closing early"));
    ASSERT_TRUE(press(view, QStringLiteral("decline-cancel")));
    ASSERT_TRUE(finished(cancelled));
    EXPECT_EQ(cancelled.result->value(), std::nullopt);
    // The next dialog uses the same object names, so this one must be off the screen first.
    ASSERT_TRUE(gone(QStringLiteral("decline-reason-dialog")));

    auto escaped = startTask(askDeclineReason(context, toldText, false, orderTitle));
    ASSERT_TRUE(waitShown(view, QStringLiteral("decline-reason")));
    view.grab();
    // Sent to the window rather than to a field, so it is the dialog that has to react to Escape.
    pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(finished(escaped));
    EXPECT_EQ(escaped.result->value(), std::nullopt);

    // With no view to ask from, the task ends by itself with no reason, so there is no dialog to
    // wait for.
    auto unshown = startTask(askDeclineReason(nullptr, toldText, false, orderTitle));
    ASSERT_TRUE(finished(unshown));
    EXPECT_EQ(unshown.result->value(), std::nullopt);
}

// Title and told text are passed in Persian by the caller, while labels, placeholder and buttons
// follow the page's wording. Neither wording puts a digit in these texts, so both expect the same
// ones.
TEST_F(OrderDialogs, TheDeclineDialogInPersianRightToLeft) {
    struct {
        const char* wording;
        QString optionalLabel;
    } const cases[] = {{"fa", QStringLiteral("دلیل (اختیاری)")},
                       {"faDigits", QStringLiteral("دلیل (اختیاری)")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wording);
        // Loaded again for each wording, since the dialog takes it from the page.
        page(QString::fromLatin1(c.wording), {.rtl = true});
        auto asked = startTask(
            askDeclineReason(context, QStringLiteral("به مشتری اطلاع داده می‌شود."),
                             false, QStringLiteral("این سفارش رد شود؟")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("decline-confirm")));
        EXPECT_EQ(shownProperty(QStringLiteral("decline-reason-label"), "text").toString(), c.optionalLabel);
        EXPECT_EQ(shownProperty(QStringLiteral("decline-reason"), "placeholderText").toString(),
                  QStringLiteral("مثلاً آشپزخانه شلوغ است"));
        EXPECT_EQ(shownProperty(QStringLiteral("decline-confirm"), "label").toString(),
                  QStringLiteral("رد کردن"));
        EXPECT_EQ(shownProperty(QStringLiteral("decline-cancel"), "label").toString(),
                  QStringLiteral("انصراف"));
        // Right to left: Decline, the last button, sits at the left.
        QQuickItem* decline = shown(view, QStringLiteral("decline-confirm"));
        QQuickItem* cancel = shown(view, QStringLiteral("decline-cancel"));
        // Compares left edges in scene coordinates, so the two buttons need not share a parent.
        EXPECT_LT(decline->mapToScene({0, 0}).x(), cancel->mapToScene({0, 0}).x());
        savePng(QStringLiteral("decline-reason-persian-") + QString::fromLatin1(c.wording));
        ASSERT_TRUE(press(view, QStringLiteral("decline-cancel")));
        ASSERT_TRUE(finished(asked));
        ASSERT_TRUE(gone(QStringLiteral("decline-reason-dialog")));
        // Deleted only after the dialog is gone, clearing the way for the next page. `context`
        // pointed into this tree and must not be used until page() sets it again.
        delete view.root();
    }
}

// Opens three dialogs one after another on a single page, cancelling each, mainly to picture them
// in dark colours.
TEST_F(OrderDialogs, TheDialogsInTheDarkLook) {
    page(QStringLiteral("en"), {.dark = true});
    auto declining = startTask(askDeclineReason(context, toldText, true, bookingTitle));
    ASSERT_TRUE(waitShown(view, QStringLiteral("decline-confirm")));
    typeShown(QStringLiteral("decline-reason"), QStringLiteral("Fully booked"));
    savePng(QStringLiteral("decline-reason-booking-dark"));
    ASSERT_TRUE(press(view, QStringLiteral("decline-cancel")));
    ASSERT_TRUE(finished(declining));
    ASSERT_TRUE(gone(QStringLiteral("decline-reason-dialog")));

    auto refunding = startTask(cancellationDecisionDialog(context, true, QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-review")));
    // Not an amount written in plain digits, and as a number, 1000000000, it is also far above the
    // limit of 21474836.47.
    setText(QStringLiteral("cancellation-refund"), QStringLiteral("1e9"));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-review")));
    EXPECT_TRUE(shown(view, QStringLiteral("cancellation-refund-error")));
    savePng(QStringLiteral("cancellation-refund-error-dark"));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-back")));
    ASSERT_TRUE(finished(refunding));
    // Going back after a refused amount gives no choice at all, not a refund of zero.
    EXPECT_FALSE(refunding.result->value().has_value());
    ASSERT_TRUE(gone(QStringLiteral("cancellation-decision-dialog")));

    // The confirmation takes finished text, so pence and currency are turned into wording before
    // it opens.
    const QString refund = refundMoneyText(QStringLiteral("en"), 1250, QStringLiteral("gbp"));
    auto confirming = startTask(confirmCancellationDialog(context, true, refund));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-confirm")));
    savePng(QStringLiteral("cancellation-confirm-dark"));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-no")));
    ASSERT_TRUE(finished(confirming));
}

TEST_F(OrderDialogs, TheRefundDialogKeepsBadAmountsWithTheirErrorAndGivesPence) {
    page();
    auto asked = startTask(cancellationDecisionDialog(context, true, QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-review")));
    EXPECT_EQ(shownProperty(QStringLiteral("order-dialog-title"), "text").toString(),
              QStringLiteral("Approve cancellation"));
    // Approving starts from a refund of nothing; the amount has to be entered on purpose.
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-refund"), "text").toString(),
              QStringLiteral("0.00"));
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-reason-counter"), "text").toString(),
              QStringLiteral("0/300"));
    // The note belongs to declining and the error to a refused review, so neither is shown yet.
    EXPECT_FALSE(shown(view, QStringLiteral("cancellation-decline-note")));
    EXPECT_FALSE(shown(view, QStringLiteral("cancellation-refund-error")));

    // Three decimals, nothing at all, one penny over the limit, and a word. The limit is
    // 2147483647 pence, the largest signed 32-bit number, so 21474836.48 is the first amount that
    // no longer fits.
    for (const char* bad : {"12.345", "", "21474836.48", "ten"}) {
        SCOPED_TRACE(bad);
        setText(QStringLiteral("cancellation-refund"), QString::fromLatin1(bad));
        ASSERT_TRUE(press(view, QStringLiteral("cancellation-review")));
        EXPECT_EQ(
            shownProperty(QStringLiteral("cancellation-refund-error"), "text").toString(),
            QStringLiteral("Enter an amount from 0.00 to 21474836.47, with at most two decimal places."));
        // A refused review leaves the task open and the dialog in place, which lets the next
        // amount be tried in the same dialog.
        EXPECT_FALSE(asked.done());
        EXPECT_TRUE(shown(view, QStringLiteral("cancellation-decision-dialog")));
    }
    savePng(QStringLiteral("cancellation-refund-error-light"));

    // Spaces around the amount are ignored and a single decimal is enough: " 12.5 " becomes 1250
    // pence.
    setText(QStringLiteral("cancellation-refund"), QStringLiteral(" 12.5 "));
    setText(QStringLiteral("cancellation-reason"), QStringLiteral("Tips and delivery"));
    // "Tips and delivery" is 17 characters long, spaces included.
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-reason-counter"), "text").toString(),
              QStringLiteral("17/300"));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-review")));
    ASSERT_TRUE(finished(asked));
    const std::optional<CancellationChoice>& choice = asked.result->value();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->refundPence, 1250);
    EXPECT_EQ(choice->reason, QStringLiteral("Tips and delivery"));
    EXPECT_TRUE(gone(QStringLiteral("cancellation-decision-dialog")));
}

// Declining shows no amount field; a note states the zero refund instead, and the choice carries 0
// pence.
TEST_F(OrderDialogs, DecliningACancellationNeedsAReasonAndRefundsNothing) {
    page();
    auto asked = startTask(cancellationDecisionDialog(context, false, QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-review")));
    EXPECT_EQ(shownProperty(QStringLiteral("order-dialog-title"), "text").toString(),
              QStringLiteral("Decline cancellation"));
    EXPECT_FALSE(shown(view, QStringLiteral("cancellation-refund")));
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-decline-note"), "text").toString(),
              QStringLiteral("The order remains active. Refund: GBP 0.00."));

    // Unlike the dialog for declining an order, the button can be pressed here with a blank
    // reason, and the press brings up the error.
    setText(QStringLiteral("cancellation-reason"), QStringLiteral("   "));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-review")));
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-reason-error"), "text").toString(),
              QStringLiteral("Say why you are declining."));
    EXPECT_FALSE(asked.done());
    savePng(QStringLiteral("cancellation-decline-light"));

    // The outer spaces are dropped from the reason that comes back; those between the words stay.
    setText(QStringLiteral("cancellation-reason"), QStringLiteral("  Already on its way "));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-review")));
    ASSERT_TRUE(finished(asked));
    const std::optional<CancellationChoice>& choice = asked.result->value();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->refundPence, 0);
    EXPECT_EQ(choice->reason, QStringLiteral("Already on its way"));
}

TEST_F(OrderDialogs, TheReasonStopsAt300CharactersAndBackGivesNone) {
    page();
    auto asked = startTask(cancellationDecisionDialog(context, true, QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-reason")));
    // One character too many, set through the property: the limit cuts text set by code as well,
    // and the counter follows the shortened text.
    setText(QStringLiteral("cancellation-reason"), QString(301, u'a'));
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-reason"), "text").toString(), QString(300, u'a'));
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-reason-counter"), "text").toString(),
              QStringLiteral("300/300"));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-back")));
    ASSERT_TRUE(finished(asked));
    // The reason filled in above is dropped; Back gives no choice.
    EXPECT_FALSE(asked.result->value().has_value());
}

// First approves with an amount in Persian digits, then declines without a reason to see the error
// in Persian.
TEST_F(OrderDialogs, TheRefundDialogInPersianRightToLeft) {
    page(QStringLiteral("faDigits"), {.rtl = true});
    auto approving = startTask(cancellationDecisionDialog(context, true, QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-review")));
    EXPECT_EQ(shownProperty(QStringLiteral("order-dialog-title"), "text").toString(),
              QStringLiteral("تأیید لغو سفارش"));
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-reason-counter"), "text").toString(),
              QStringLiteral("۰/۳۰۰"));
    // The amount reads left to right inside the right-to-left dialog.
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-refund"), "effectiveHorizontalAlignment").toInt(),
              int(Qt::AlignLeft));
    // Persian digits and the Persian decimal sign are read like 12.5, giving 1250 pence.
    setText(QStringLiteral("cancellation-refund"), QStringLiteral("۱۲٫۵"));
    savePng(QStringLiteral("cancellation-refund-persian"));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-review")));
    ASSERT_TRUE(finished(approving));
    ASSERT_TRUE(approving.result->value().has_value());
    EXPECT_EQ(approving.result->value()->refundPence, 1250);
    // Both decisions use the same dialog name and review button, so the approving one must be gone
    // before the declining one is asked for.
    ASSERT_TRUE(gone(QStringLiteral("cancellation-decision-dialog")));

    auto declining = startTask(cancellationDecisionDialog(context, false, QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-review")));
    // Pressed with the reason field untouched, which is refused like a blank one.
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-review")));
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-reason-error"), "text").toString(),
              QStringLiteral("بگویید چرا درخواست را رد می‌کنید."));
    savePng(QStringLiteral("cancellation-decline-persian"));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-back")));
    ASSERT_TRUE(finished(declining));
    EXPECT_FALSE(declining.result->value().has_value());
}

// English wording names the currency by its code, GBP, and both Persian wordings by its sign, £.
TEST(CancellationDecisionState, TheRefundLabelNamesTheCurrencyByTheWording) {
    struct {
        const char* wording;
        QString label;
    } const cases[] = {{"en", QStringLiteral("Refund amount (GBP)")},
                       {"fa", QStringLiteral("مبلغ بازپرداخت (£)")},
                       {"faDigits", QStringLiteral("مبلغ بازپرداخت (£)")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wording);
        // The label depends only on what the constructor is given, so no view or answer is needed.
        const CancellationDecisionState state(true, QStringLiteral("gbp"), QString::fromLatin1(c.wording));
        EXPECT_EQ(state.refundLabel(), c.label);
    }
}

// The result is a plain bool, so going back reads as false and there is no separate value for an
// unanswered dialog.
TEST_F(OrderDialogs, TheConfirmationIsTrueOnlyOnConfirm) {
    page();
    // English text for 1250 pence is "GBP 12.50", which the dialog places into its sentence
    // unchanged.
    const QString refund = refundMoneyText(QStringLiteral("en"), 1250, QStringLiteral("gbp"));
    auto backed = startTask(confirmCancellationDialog(context, true, refund));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-confirm")));
    EXPECT_EQ(shownProperty(QStringLiteral("dialog-title-text"), "text").toString(),
              QStringLiteral("Confirm cancellation decision"));
    EXPECT_EQ(shownProperty(QStringLiteral("confirm-body-text"), "text").toString(),
              QStringLiteral("Approve cancellation · Refund: GBP 12.50 to the original payment method."));
    EXPECT_EQ(shownProperty(QStringLiteral("confirm-no"), "label").toString(), QStringLiteral("Back"));
    EXPECT_EQ(shownProperty(QStringLiteral("cancellation-confirm"), "label").toString(),
              QStringLiteral("Confirm"));
    savePng(QStringLiteral("cancellation-confirm-light"));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-no")));
    ASSERT_TRUE(finished(backed));
    EXPECT_FALSE(backed.result->value());
    ASSERT_TRUE(gone(QStringLiteral("confirm-dialog")));

    // The flag changes only the first half of the sentence, to "Keep the order active"; the refund
    // text still appears as it was passed in. The result stays true on Confirm whichever decision
    // is being confirmed.
    auto confirmed = startTask(confirmCancellationDialog(context, false, refund));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-confirm")));
    EXPECT_EQ(shownProperty(QStringLiteral("confirm-body-text"), "text").toString(),
              QStringLiteral("Keep the order active · Refund: GBP 12.50 to the original payment method."));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-confirm")));
    ASSERT_TRUE(finished(confirmed));
    EXPECT_TRUE(confirmed.result->value());
}

TEST_F(OrderDialogs, TheConfirmationInPersian) {
    page(QStringLiteral("faDigits"), {.rtl = true});
    // The amount comes wrapped in U+2066 and U+2069, which hold the pound sign and digits left to
    // right inside the Persian sentence. They are part of the text, so the expected body below has
    // to contain them.
    const QString refund = refundMoneyText(QStringLiteral("faDigits"), 1250, QStringLiteral("gbp"));
    auto asked = startTask(confirmCancellationDialog(context, true, refund));
    ASSERT_TRUE(waitShown(view, QStringLiteral("cancellation-confirm")));
    EXPECT_EQ(shownProperty(QStringLiteral("confirm-body-text"), "text").toString(),
              QStringLiteral("تأیید لغو سفارش ، بازپرداخت: \u2066£۱۲٫۵۰\u2069 به روش پرداخت اصلی."));
    EXPECT_EQ(shownProperty(QStringLiteral("confirm-no"), "label").toString(), QStringLiteral("بازگشت"));
    savePng(QStringLiteral("cancellation-confirm-persian"));
    ASSERT_TRUE(press(view, QStringLiteral("cancellation-confirm")));
    ASSERT_TRUE(finished(asked));
    EXPECT_TRUE(asked.result->value());
}

} // namespace
} // namespace brenvik
