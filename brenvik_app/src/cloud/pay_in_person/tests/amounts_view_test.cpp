/*
 * Drives the pay-in-person amount and confirm dialogs through a loaded QML page, with typed keys,
 * pastes and button presses. A test first calls page(), which loads the view and sets the item
 * that dialogs open from. It then starts a dialog as a task, finds its items by object name, acts
 * on them and waits with finished() before reading the answer. An answer of nullopt means the
 * dialog was left without one, which differs from zero or empty text. The last test walks the look
 * table and saves a picture of each dialog in light, dark and Persian.
 */
#include "brenvik_app/src/cloud/pay_in_person/bill_confirms.h"
#include "brenvik_app/src/cloud/pay_in_person/change_bill_amount_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_link_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"
#include "brenvik_app/src/cloud/pay_in_person/refund_amount_dialog.h"
#include "brenvik_app/src/cloud/pay_in_person/tip_amount_dialog.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik::amounts_view_cases {
namespace {

using namespace harlune::ui::testing;

// One row of the look table. The name goes into the failure trace and the picture's file name, the
// wording is set on the page, and the look is passed to the view when the page loads.
struct Shown {
    const char* name;
    const char* wording;
    Look look;
};

// Light, dark and Persian right to left (with Persian digits).
const Shown looks[] = {
    {"light", "en", {}},
    {"dark", "en", {.dark = true}},
    {"fa", "faDigits", {.rtl = true}},
};

// Holds the view and the item that dialogs are opened from. A test must call page() before it uses
// context, which is null until then. The helpers that use ASSERT_ macros return void because those
// macros leave the function with a plain return.
class AmountDialogs : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the page goes while the view harness still exists.
    // Objects given to deleteLater() wait for a DeferredDelete event, and sending those events
    // here clears them before the next test starts.
    ~AmountDialogs() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The page a dialog is opened from: its wording is the nearest `wording` above the asking item.
    void page(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // Removes the page of an earlier call, as the look test loads one per look. From here
        // until the find below, context still holds the old address and must not be used.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The asker sits inside the item that carries the wording, so a dialog opened from it
        // finds that wording one step up. With "faDigits" as the argument, the %1 makes the
        // property "faDigits".
        const QString body =
            QStringLiteral("Item { width: parent.width; height: 560; property string wording: \"%1\"\n"
                           " Item { objectName: \"asker\"; width: 10; height: 10 } }")
                .arg(wording);
        ASSERT_TRUE(view.load(body, {640, 620}, look)) << view.errors().toStdString();
        context = view.find(QStringLiteral("asker"));
        ASSERT_TRUE(context);
    }
    // An item that is not shown gives an invalid QVariant, which reads as empty text or false. An
    // expected empty text therefore also matches a missing item, so check that the item is shown
    // when the difference matters.
    QVariant shownProperty(const QString& name, const char* property) {
        QQuickItem* item = shown(view, name);
        return item ? item->property(property) : QVariant();
    }
    QString shownText(const QString& name) { return shownProperty(name, "text").toString(); }
    // Replaces a field's text as a person would: select everything, then type (or delete).
    void retype(const QString& name, const QString& text) {
        // The item is handled as a plain QQuickItem, so selectAll is called by name through the
        // meta-object.
        QQuickItem* item = shown(view, name);
        ASSERT_TRUE(item) << name.toStdString();
        item->forceActiveFocus();
        QMetaObject::invokeMethod(item, "selectAll");
        // Typing an empty string would send no key and leave the old text selected, so Backspace
        // deletes the selection instead.
        if (text.isEmpty())
            pressKey(view.window(), Qt::Key_Backspace);
        else
            typeInto(view.window(), item, text);
        view.grab();
    }
    // Pastes at the caret and does not select the old text, so empty the field first when the
    // paste should stand alone. The text also stays on the clipboard afterwards.
    void paste(const QString& name, const QString& text) {
        QQuickItem* item = shown(view, name);
        ASSERT_TRUE(item) << name.toStdString();
        item->forceActiveFocus();
        QGuiApplication::clipboard()->setText(text);
        QMetaObject::invokeMethod(item, "paste");
        view.grab();
    }
    // Keeps the event loop running while it polls, which lets the dialog handle its events. It
    // returns false when the default wait runs out. Read the task's result only after this has
    // returned true, as the tests do by wrapping it in ASSERT_TRUE.
    template <typename T>
    bool finished(const Started<T>& started) {
        return QTest::qWaitFor([&] { return started.done(); });
    }
    // A dialog can still be on screen for a while after its task has answered. Waiting here before
    // opening the same dialog again keeps a lookup by name from finding the one that is closing.
    bool gone(const QString& name) {
        return QTest::qWaitFor([&] { return !shown(view, name); });
    }
    // Creating a folder that already exists succeeds, so this can run for every picture. The
    // result of mkpath is not looked at; a folder that could not be made shows up as a failed
    // save. That is an EXPECT, so the rest of the test still runs.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(view.grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                     name + QStringLiteral(".png")));
    }

    // PAGE_QML_MODULE, like PAGE_PNG_DIR above, must be defined by the build as a string literal,
    // because QStringLiteral accepts nothing else.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)}};
    // Belongs to the loaded page and not to the fixture. It is valid from a successful page()
    // until the next page() or the end of the test.
    QQuickItem* context = nullptr;
};

// Zero is a real answer here, while Cancel gives no answer at all. The caller can tell "no tip"
// from "did not decide" only while these two stay apart.
TEST_F(AmountDialogs, TheTipDialogRefusesLettersAndAddsZero) {
    page();
    auto asked = startTask(TipAmountDialog::show(context, QStringLiteral("eur")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("tip-amount")));
    EXPECT_EQ(shownText(QStringLiteral("tip-amount-dialog-title")), QStringLiteral("Tip"));
    // The sign follows the currency code given to show(), and the prefix ends in a space that
    // belongs to the text.
    EXPECT_EQ(shownText(QStringLiteral("tip-amount-prefix")), QStringLiteral("€ "));
    EXPECT_TRUE(shownProperty(QStringLiteral("tip-amount"), "activeFocus").toBool());
    retype(QStringLiteral("tip-amount"), QStringLiteral("abc"));
    ASSERT_TRUE(press(view, QStringLiteral("tip-ok")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("tip-amount-error")));
    EXPECT_EQ(shownText(QStringLiteral("tip-amount-error")),
              QStringLiteral("Enter a valid tip of zero or more."));
    // A refused amount must leave the task waiting; otherwise the caller would go on while the
    // error is still on screen.
    EXPECT_FALSE(asked.done());
    // Typing clears the error.
    retype(QStringLiteral("tip-amount"), QStringLiteral("0"));
    EXPECT_FALSE(shown(view, QStringLiteral("tip-amount-error")));
    ASSERT_TRUE(press(view, QStringLiteral("tip-ok")));
    ASSERT_TRUE(finished(asked));
    // The optional holds 0, which does not compare equal to nullopt.
    EXPECT_EQ(asked.result->value(), std::optional<qint64>(0));
    EXPECT_TRUE(gone(QStringLiteral("tip-amount-dialog")));

    auto cancelled = startTask(TipAmountDialog::show(context, QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("tip-amount")));
    // A valid amount is typed before cancelling, which shows that Cancel drops it rather than
    // answering 200.
    retype(QStringLiteral("tip-amount"), QStringLiteral("2"));
    ASSERT_TRUE(press(view, QStringLiteral("tip-cancel")));
    ASSERT_TRUE(finished(cancelled));
    EXPECT_EQ(cancelled.result->value(), std::nullopt);
}

// The limit is passed twice: as ready-made text for the help and error lines, and as 1250 pence,
// which fills the field as "12.50". A caller has to keep the two in step.
TEST_F(AmountDialogs, TheRefundDialogOpensWithTheMostAndTakesUpToIt) {
    page();
    auto asked = startTask(RefundAmountDialog::show(context, QStringLiteral("cash"), QStringLiteral("£12.50"),
                                                    1250, QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("refund-amount")));
    EXPECT_EQ(shownText(QStringLiteral("refund-amount")), QStringLiteral("12.50"));
    EXPECT_EQ(shownText(QStringLiteral("refund-amount-dialog-title")),
              QStringLiteral("Refund this cash payment?"));
    EXPECT_EQ(shownText(QStringLiteral("refund-amount-help")),
              QStringLiteral("Up to £12.50 including any tip."));
    // One penny over the limit, 1251 against 1250, so this catches a check that is off by one.
    retype(QStringLiteral("refund-amount"), QStringLiteral("12.51"));
    ASSERT_TRUE(press(view, QStringLiteral("refund-confirm")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("refund-amount-error")));
    EXPECT_EQ(shownText(QStringLiteral("refund-amount-error")),
              QStringLiteral("Enter an amount greater than zero, up to £12.50."));
    retype(QStringLiteral("refund-amount"), QStringLiteral("5"));
    ASSERT_TRUE(press(view, QStringLiteral("refund-confirm")));
    ASSERT_TRUE(finished(asked));
    // A number without a decimal point is read as whole pounds, so "5" becomes 500 pence.
    EXPECT_EQ(asked.result->value(), std::optional<qint64>(500));

    // The field opens already filled with a valid amount, so Back has to answer nothing even
    // though confirming would have worked.
    auto back = startTask(RefundAmountDialog::show(context, QStringLiteral("card"), QStringLiteral("£1"), 100,
                                                   QStringLiteral("gbp")));
    ASSERT_TRUE(press(view, QStringLiteral("refund-back")));
    ASSERT_TRUE(finished(back));
    EXPECT_EQ(back.result->value(), std::nullopt);
}

// The +44 is shown apart from the field, so the field holds just the part after it. The test
// follows one dialog from the filled-in number through typing and pasting to the answer, and each
// step starts from the text the last one left.
TEST_F(AmountDialogs, ALeadingZeroNeverShowsInThePayLinkNumberAndTheCaretStays) {
    page();
    auto asked =
        startTask(PayLinkDialog::show(context, QStringLiteral("£12.50"), QStringLiteral("+447700900123")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("pay-link-number")));
    QQuickItem* field = shown(view, QStringLiteral("pay-link-number"));
    // The given number +447700900123 loses its +44 on the way into the field.
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number")), QStringLiteral("7700900123"));
    EXPECT_EQ(shownText(QStringLiteral("pay-link-dialog-title")),
              QStringLiteral("Text a link to pay £12.50"));
    EXPECT_TRUE(field->property("activeFocus").toBool());

    retype(QStringLiteral("pay-link-number"), QStringLiteral("0"));
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number")), QString());
    // Spaces typed between the digits stay as they are. This text is 9 characters long, so the
    // caret position 9 set further down is its end.
    typeInto(view.window(), field, QStringLiteral("7700 9001"));
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number")), QStringLiteral("7700 9001"));
    // A 0 typed at the front leaves at once, and the caret stays before the 7.
    field->setProperty("cursorPosition", 0);
    typeInto(view.window(), field, QStringLiteral("0"));
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number")), QStringLiteral("7700 9001"));
    // Taking the 0 out must also undo the caret's step to the right. Left at 1, the caret would
    // put the next digit after the first 7.
    EXPECT_EQ(field->property("cursorPosition").toInt(), 0);
    field->setProperty("cursorPosition", 9);
    typeInto(view.window(), field, QStringLiteral("2"));
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number")), QStringLiteral("7700 90012"));

    // A pasted number with +44 loses it the moment it lands.
    retype(QStringLiteral("pay-link-number"), QString());
    paste(QStringLiteral("pay-link-number"), QStringLiteral("+44 7700 900123"));
    // Just the +44 is taken off, so the space after it stays at the front. That makes 1 + 4 + 1 +
    // 6 = 12 characters, and the caret at 12 is at the end, where a paste normally leaves it.
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number")), QStringLiteral(" 7700 900123"));
    EXPECT_EQ(field->property("cursorPosition").toInt(), 12);
    pressKey(view.window(), Qt::Key_Return);
    ASSERT_TRUE(finished(asked));
    // The answer is put back into full form: the spaces go and +44 returns, so " 7700 900123"
    // becomes +447700900123.
    EXPECT_EQ(asked.result->value(), std::optional<QString>(QStringLiteral("+447700900123")));
}

// With no number to start from, the field opens empty beside its +44 prefix. The number is judged
// on sending, and the refusal keeps the dialog open.
TEST_F(AmountDialogs, APayLinkToALandlineShowsTheErrorUntilTheNumberChanges) {
    page();
    auto asked = startTask(PayLinkDialog::show(context, QStringLiteral("£3"), std::nullopt));
    ASSERT_TRUE(waitShown(view, QStringLiteral("pay-link-number")));
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number")), QString());
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number-prefix")), QStringLiteral("+44 "));
    typeInto(view.window(), shown(view, QStringLiteral("pay-link-number")), QStringLiteral("0161 496 0000"));
    ASSERT_TRUE(press(view, QStringLiteral("pay-link-send")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("pay-link-number-error")));
    EXPECT_EQ(shownText(QStringLiteral("pay-link-number-error")),
              QStringLiteral("That doesn't look like a mobile number"));
    // One more digit does not turn this into a mobile number. The error goes because the text
    // changed, and the next send would judge it afresh.
    typeInto(view.window(), shown(view, QStringLiteral("pay-link-number")), QStringLiteral("1"));
    EXPECT_FALSE(shown(view, QStringLiteral("pay-link-number-error")));
    ASSERT_TRUE(press(view, QStringLiteral("pay-link-cancel")));
    ASSERT_TRUE(finished(asked));
    EXPECT_EQ(asked.result->value(), std::nullopt);
}

// The bill stands at 2000 pence and 500 is the least it may become. The reason field depends on
// the typed amount being below 2000, whether or not that amount could be saved.
TEST_F(AmountDialogs, TheReasonFieldComesAndGoesWithTheNewAmount) {
    page();
    // The dialog does not read amounts by itself: the opener passes the function that turns text
    // into pence.
    auto asked = startTask(ChangeBillAmountDialog::show(
        context, 2000, 500, [](const QString& text) { return PaymentAmount::parsePence(text); },
        QStringLiteral("gbp")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("bill-new-amount")));
    EXPECT_EQ(shownText(QStringLiteral("bill-new-amount")), QStringLiteral("20.00"));
    EXPECT_FALSE(shown(view, QStringLiteral("bill-change-reason")));
    // No counter in English.
    retype(QStringLiteral("bill-new-amount"), QStringLiteral("4.99"));
    // 4.99 is 499 pence, below the current 2000, so the reason is asked for even though the amount
    // is also under the least of 500. Saving then reports the amount.
    ASSERT_TRUE(shown(view, QStringLiteral("bill-change-reason")));
    EXPECT_FALSE(shown(view, QStringLiteral("bill-change-reason-counter")));
    ASSERT_TRUE(press(view, QStringLiteral("bill-save-amount")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("bill-new-amount-error")));
    EXPECT_EQ(shownText(QStringLiteral("bill-new-amount-error")),
              QStringLiteral("Enter at least £5.00, up to £10,000.00."));
    // 2500 is above the current amount, so the reason field goes, and typing has already cleared
    // the amount error without another save.
    retype(QStringLiteral("bill-new-amount"), QStringLiteral("25"));
    EXPECT_FALSE(shown(view, QStringLiteral("bill-change-reason")));
    EXPECT_FALSE(shown(view, QStringLiteral("bill-new-amount-error")));
    // 1500 lies within the limits but below 2000, so the missing reason is now what stops the
    // save. Return in the amount field acts like the save button.
    retype(QStringLiteral("bill-new-amount"), QStringLiteral("15"));
    pressKey(view.window(), Qt::Key_Return);
    ASSERT_TRUE(waitShown(view, QStringLiteral("bill-change-reason-error")));
    EXPECT_EQ(shownText(QStringLiteral("bill-change-reason-error")), QStringLiteral("Add a short reason."));
    typeInto(view.window(), shown(view, QStringLiteral("bill-change-reason")),
             QStringLiteral(" Wrong item "));
    EXPECT_FALSE(shown(view, QStringLiteral("bill-change-reason-error")));
    // Enter in the reason saves rather than starting a line.
    pressKey(view.window(), Qt::Key_Return);
    ASSERT_TRUE(finished(asked));
    // "15" is read as 1500 pence, and the spaces around the reason are trimmed off.
    EXPECT_EQ(asked.result->value(),
              (std::optional<BillAmountChange>(BillAmountChange{1500, QStringLiteral("Wrong item")})));

    auto cancelled = startTask(ChangeBillAmountDialog::show(
        context, 2000, 0, [](const QString& text) { return PaymentAmount::parsePence(text); },
        QStringLiteral("gbp")));
    ASSERT_TRUE(press(view, QStringLiteral("bill-amount-cancel")));
    ASSERT_TRUE(finished(cancelled));
    EXPECT_EQ(cancelled.result->value(), std::nullopt);
}

// An empty reason is allowed, so the dialog has to keep "confirmed without a reason" apart from
// "went back". The first is an optional holding empty text, the second is nullopt.
TEST_F(AmountDialogs, ClosingShortAnswersAnEmptyReasonButBackAnswersNothing) {
    page();
    auto empty = startTask(askShortReason(context, QStringLiteral("£4.50")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("short-reason")));
    EXPECT_EQ(shownText(QStringLiteral("short-reason-dialog-title")),
              QStringLiteral("Close with £4.50 not paid?"));
    EXPECT_EQ(shownText(QStringLiteral("short-reason-counter")), QStringLiteral("0/600"));
    ASSERT_TRUE(press(view, QStringLiteral("short-confirm")));
    ASSERT_TRUE(finished(empty));
    EXPECT_EQ(empty.result->value(), std::optional<QString>(QString()));
    ASSERT_TRUE(gone(QStringLiteral("short-reason-dialog")));

    auto typed = startTask(askShortReason(context, QStringLiteral("£4.50")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("short-reason")));
    typeInto(view.window(), shown(view, QStringLiteral("short-reason")), QStringLiteral("Left early "));
    // "Left early " has 4 + 1 + 5 + 1 = 11 characters: the counter includes the space at the end.
    // The answer below keeps that space too, unlike the reason in the bill amount dialog, which is
    // trimmed.
    EXPECT_EQ(shownText(QStringLiteral("short-reason-counter")), QStringLiteral("11/600"));
    ASSERT_TRUE(press(view, QStringLiteral("short-confirm")));
    ASSERT_TRUE(finished(typed));
    EXPECT_EQ(typed.result->value(), std::optional<QString>(QStringLiteral("Left early ")));
    ASSERT_TRUE(gone(QStringLiteral("short-reason-dialog")));

    // A long paste keeps its first 600 characters.
    auto back = startTask(askShortReason(context, QStringLiteral("£4.50")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("short-reason")));
    // 700 characters are pasted, so the last 100 must be dropped, and the counter must agree with
    // what was kept.
    paste(QStringLiteral("short-reason"), QString(700, u'x'));
    EXPECT_EQ(shownText(QStringLiteral("short-reason")).size(), 600);
    EXPECT_EQ(shownText(QStringLiteral("short-reason-counter")), QStringLiteral("600/600"));
    ASSERT_TRUE(press(view, QStringLiteral("short-back")));
    ASSERT_TRUE(finished(back));
    EXPECT_EQ(back.result->value(), std::nullopt);

    // Without an item to open from, the task still ends and answers nothing, so a caller awaiting
    // it is not left hanging.
    auto unshown = startTask(askShortReason(nullptr, QStringLiteral("£4.50")));
    ASSERT_TRUE(finished(unshown));
    EXPECT_EQ(unshown.result->value(), std::nullopt);
}

// The answer is a plain bool, so Back and Escape both have to come out as false. Only a press on
// the confirm button gives true.
TEST_F(AmountDialogs, ACardOnAnotherMachineIsRecordedOnlyWhenApproved) {
    page();
    auto approved = startTask(confirmCardElsewhere(context, QStringLiteral("£12.50")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("elsewhere-confirm")));
    EXPECT_EQ(shownText(QStringLiteral("elsewhere-dialog-title")),
              QStringLiteral("Card £12.50 on another machine?"));
    ASSERT_TRUE(press(view, QStringLiteral("elsewhere-confirm")));
    ASSERT_TRUE(finished(approved));
    EXPECT_TRUE(approved.result->value());
    ASSERT_TRUE(gone(QStringLiteral("elsewhere-dialog")));

    auto back = startTask(confirmCardElsewhere(context, QStringLiteral("£12.50")));
    ASSERT_TRUE(press(view, QStringLiteral("elsewhere-back")));
    ASSERT_TRUE(finished(back));
    EXPECT_FALSE(back.result->value());
    ASSERT_TRUE(gone(QStringLiteral("elsewhere-dialog")));

    auto escaped = startTask(confirmCardElsewhere(context, QStringLiteral("£12.50")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("elsewhere-confirm")));
    view.grab();
    pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(finished(escaped));
    EXPECT_FALSE(escaped.result->value());
}

// Opens the dialogs one after another on a single page per look, saves a picture and closes each
// with Escape. Waiting for every task to finish before the next dialog opens keeps one dialog from
// covering another in the pictures.
TEST_F(AmountDialogs, EachDialogInLightDarkAndPersian) {
    for (const Shown& look : looks) {
        SCOPED_TRACE(look.name);
        const QString wording = QString::fromLatin1(look.wording);
        const QString suffix = u'-' + QString::fromLatin1(look.name);
        // Taken from the layout direction, so a new right-to-left row in the table would also have
        // to expect the Persian texts below.
        const bool persian = look.look.rtl;
        // In English this returns "£12.50" unchanged. In Persian it gives Persian digits between
        // the marks U+2066 and U+2069, which keep the amount left to right inside a right-to-left
        // sentence.
        const QString amount = isolateLtrIn(wording, QStringLiteral("£12.50"));
        page(wording, look.look);

        auto tip = startTask(TipAmountDialog::show(context, QStringLiteral("gbp")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("tip-amount")));
        // A letter is refused, so the saved picture includes the error line.
        retype(QStringLiteral("tip-amount"), QStringLiteral("x"));
        ASSERT_TRUE(press(view, QStringLiteral("tip-ok")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("tip-amount-error")));
        if (persian) {
            EXPECT_EQ(shownProperty(QStringLiteral("tip-ok"), "label").toString(), QStringLiteral("افزودن"));
        }
        savePng(QStringLiteral("tip-amount-dialog") + suffix);
        pressKey(view.window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(tip));

        auto refund = startTask(
            RefundAmountDialog::show(context, QStringLiteral("card"), amount, 1250, QStringLiteral("gbp")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("refund-amount")));
        if (persian) {
            EXPECT_TRUE(
                shownText(QStringLiteral("refund-amount-dialog-title")).contains(QStringLiteral("کارتی")));
            // The dialog has to carry the isolated amount into its sentence with both marks
            // intact. The decimal sign is the Persian ٫ and not a point.
            EXPECT_TRUE(shownText(QStringLiteral("refund-amount-help"))
                            .contains(QStringLiteral("\u2066£۱۲٫۵۰\u2069")))
                << shownText(QStringLiteral("refund-amount-help")).toStdString();
        }
        savePng(QStringLiteral("refund-amount-dialog") + suffix);
        pressKey(view.window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(refund));

        auto link = startTask(PayLinkDialog::show(context, amount, std::nullopt));
        ASSERT_TRUE(waitShown(view, QStringLiteral("pay-link-number")));
        if (persian) {
            EXPECT_EQ(shownProperty(QStringLiteral("pay-link-number"), "placeholderText").toString(),
                      QStringLiteral("۷۷۰۰ ۹۰۰۱۲۳"));
        }
        savePng(QStringLiteral("pay-link-dialog") + suffix);
        pressKey(view.window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(link));

        auto change = startTask(ChangeBillAmountDialog::show(
            context, 2000, 500, [](const QString& text) { return PaymentAmount::parsePence(text); },
            QStringLiteral("gbp")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("bill-new-amount")));
        // "4" is 400 pence, below both the current 2000 and the least of 500. That brings up the
        // reason field and the amount error together, so the picture shows both and the counter
        // can be checked.
        retype(QStringLiteral("bill-new-amount"), QStringLiteral("4"));
        ASSERT_TRUE(press(view, QStringLiteral("bill-save-amount")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("bill-new-amount-error")));
        // The Persian counter only in Persian.
        EXPECT_EQ(shown(view, QStringLiteral("bill-change-reason-counter")) != nullptr, persian);
        if (persian) {
            // The dialog builds this amount itself from the 500 pence it was given, so it must do
            // its own isolating and digit change.
            EXPECT_TRUE(shownText(QStringLiteral("bill-new-amount-error"))
                            .contains(QStringLiteral("\u2066£۵٫۰۰\u2069")));
        }
        savePng(QStringLiteral("change-bill-amount-dialog") + suffix);
        pressKey(view.window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(change));

        auto reason = startTask(askShortReason(context, amount));
        ASSERT_TRUE(waitShown(view, QStringLiteral("short-reason")));
        // The counter counts in Persian digits in Persian.
        EXPECT_EQ(shownText(QStringLiteral("short-reason-counter")).contains(u'0'), !persian);
        // The check above also passes in Persian when the counter is missing, since empty text
        // holds no '0'. This line rules that case out.
        EXPECT_FALSE(shownText(QStringLiteral("short-reason-counter")).isEmpty());
        savePng(QStringLiteral("short-reason-dialog") + suffix);
        pressKey(view.window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(reason));

        auto elsewhere = startTask(confirmCardElsewhere(context, amount));
        ASSERT_TRUE(waitShown(view, QStringLiteral("elsewhere-confirm")));
        savePng(QStringLiteral("card-elsewhere-dialog") + suffix);
        pressKey(view.window(), Qt::Key_Escape);
        ASSERT_TRUE(finished(elsewhere));
    }
}

} // namespace
} // namespace brenvik::amounts_view_cases
