/*
 * Drives the confirm and text dialogs as a person would and checks the answer each one hands back.
 * A test loads a page, starts askConfirm or askText as a task from the asker item, waits until the
 * dialog is shown, presses or types, and waits for the task before it reads the result. The order
 * matters, because the task moves on only while the event loop runs and its result is read only
 * once it is done. A confirm answers true or false; a text question answers an optional string,
 * which has no value when the person leaves without sending.
 */
#include "brenvik_app/src/views/dialogs.h"

#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/theme/hl_colors.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;

class Dialogs : public ::testing::Test {
protected:
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views")}};
    // Belongs to the scene loaded last: page() sets it anew each time, and it is null until the
    // first call.
    QQuickItem* context = nullptr;

    // The page the dialog is asked from: its wording is the nearest `wording` above the asking view.
    void page(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The wording is a property of the outer Item, one level above asker, so a dialog finds it
        // only by looking upward. Direction and colours come separately through look: Persian
        // wording alone does not mirror the page.
        const QString body =
            QStringLiteral("Item { width: parent.width; height: 440; property string wording: \"%1\"\n"
                           " Item { objectName: \"asker\"; width: 10; height: 10 } }")
                .arg(wording);
        ASSERT_TRUE(view.load(body, {640, 480}, look)) << view.errors().toStdString();
        context = view.find(QStringLiteral("asker"));
        ASSERT_TRUE(context);
    }
    QString label(const char* name) {
        // An item that shown() does not find gives an empty string, so a comparison with real text
        // fails without a null pointer being followed.
        QQuickItem* item = shown(view, QString::fromLatin1(name));
        return item ? item->property("label").toString() : QString();
    }
    QString text(const char* name) {
        QQuickItem* item = shown(view, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }
    void pressOutside() {
        // Renders the dialog first, so the click meets it in its place. The point (6, 6) counts as
        // outside only as long as no dialog reaches that close to the corner of the 640 by 480
        // window.
        view.grab();
        QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(6, 6));
    }
    // Every way a person leaves a dialog without confirming: its refusing button, a press outside, Escape.
    std::vector<std::function<void()>> closers(const QString& refuseKey) {
        // The first closer copies refuseKey, because the functions are called after closers() has
        // returned, when the caller's temporary string may be gone.
        return {
            [this, refuseKey] { ASSERT_TRUE(press(view, refuseKey)); },
            [this] { pressOutside(); },
            [this] { pressKey(view.window(), Qt::Key_Escape); },
        };
    }
    // Runs the event loop until the task is done and returns false if Qt's default waiting time
    // passes first. Callers assert on it before they read the result.
    template <typename T>
    bool finished(const Started<T>& started) {
        return QTest::qWaitFor([&] { return started.done(); });
    }
};

TEST_F(Dialogs, ConfirmIsTrueOnlyOnTheConfirmingButton) {
    page();
    for (const auto& close : closers(QStringLiteral("confirm-no"))) {
        // One dialog is asked for each way of leaving, and each has to answer false, not merely
        // finish.
        auto refused =
            startTask(askConfirm(context, QStringLiteral("Sign out on all devices?"),
                                 QStringLiteral("Sign out everywhere"), QStringLiteral("Sign out")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("confirm-yes")));
        close();
        ASSERT_TRUE(finished(refused));
        EXPECT_FALSE(refused.result->value());
        // The answer may arrive before the dialog has left the screen. Without this wait the next
        // round could find the old dialog's confirm-yes and act on the wrong one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(view, QStringLiteral("confirm-dialog")); }));
    }
    auto confirmed =
        startTask(askConfirm(context, QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("Yes")));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-yes")));
    ASSERT_TRUE(finished(confirmed));
    EXPECT_TRUE(confirmed.result->value());
}

// No refusing label is passed, so the text of confirm-no has to come from the page's wording:
// Cancel for en, and the same Persian word for both fa and faDigits.
TEST_F(Dialogs, ConfirmShowsItsTextsAndTheDefaultRefusal) {
    struct {
        const char* wording;
        QString no;
    } const cases[] = {
        {"en", "Cancel"}, {"fa", QStringLiteral("انصراف")}, {"faDigits", QStringLiteral("انصراف")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wording);
        // faDigits also begins with fa, so it is mirrored like fa; only en is laid out left to
        // right.
        page(QString::fromLatin1(c.wording), {.rtl = QByteArray(c.wording).startsWith("fa")});
        auto asked = startTask(askConfirm(context, QStringLiteral("Remove this account from the device?"),
                                          QStringLiteral("Remove account"), QStringLiteral("Remove"),
                                          {.yesKey = QStringLiteral("confirm-account-remove")}));
        // The yesKey replaces confirm-yes as the name the confirming button is found by, while the
        // refusing button keeps confirm-no.
        ASSERT_TRUE(waitShown(view, QStringLiteral("confirm-account-remove")));
        EXPECT_EQ(label("confirm-no"), c.no);
        EXPECT_EQ(label("confirm-account-remove"), QStringLiteral("Remove"));
        EXPECT_EQ(text("dialog-title-text"), QStringLiteral("Remove account"));
        EXPECT_EQ(text("confirm-body-text"), QStringLiteral("Remove this account from the device?"));
        // Not dangerous: the theme's filled button.
        EXPECT_EQ(shown(view, QStringLiteral("confirm-account-remove"))->property("kind").toString(),
                  QStringLiteral("primary"));
        view.savePng(QStringLiteral("dialog-confirm-") + QString::fromLatin1(c.wording));
        ASSERT_TRUE(press(view, QStringLiteral("confirm-no")));
        ASSERT_TRUE(finished(asked));
    }
}

TEST_F(Dialogs, DangerPaintsTheConfirmingButtonRedAndOwnLabelsWin) {
    page(QStringLiteral("fa"), {.dark = true});
    auto asked =
        startTask(askConfirm(context, QStringLiteral("b"), QStringLiteral("Delete"), QStringLiteral("Delete"),
                             {.no = QStringLiteral("Keep"), .danger = true}));
    ASSERT_TRUE(waitShown(view, QStringLiteral("confirm-yes")));
    // The page is worded in Persian, so Keep can only come from the label passed in, which goes
    // before the default refusal.
    EXPECT_EQ(label("confirm-no"), QStringLiteral("Keep"));
    QQuickItem* yes = shown(view, QStringLiteral("confirm-yes"));
    const QImage frame = view.grab();
    // Samples the fill 4 pixels in from the button's left edge at half its height, away from a
    // label in the middle. The point is mapped to the scene because the grabbed image covers the
    // whole window.
    const QPointF inside = yes->mapToScene({4, yes->height() / 2});
    EXPECT_EQ(frame.pixelColor(inside.toPoint()), QColor(0xE5, 0x48, 0x4D));
    view.savePng(QStringLiteral("dialog-confirm-danger-dark"));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-yes")));
    ASSERT_TRUE(finished(asked));
    EXPECT_TRUE(asked.result->value());
}

TEST_F(Dialogs, ViewsReplaceTitleAndBody) {
    page();
    // Both components are made with the harness's own engine, so the dialog can create them inside
    // its scene. They are handed over by pointer and are declared before the task, so they outlive
    // it.
    QQmlComponent title(&view.engine());
    title.setData("import QtQuick\nText { objectName: \"own-title\"; text: \"Publish?\" }", QUrl());
    QQmlComponent body(&view.engine());
    body.setData(
        "import QtQuick\nRectangle { objectName: \"own-body\"; width: 200; height: 40; color: \"gold\" }",
        QUrl());
    // setData compiles the inline QML at once, as it loads nothing from the network, so readiness
    // can be asserted here without waiting.
    ASSERT_TRUE(title.isReady() && body.isReady());
    auto asked = startTask(askConfirm(context, QStringLiteral("unused body"), QStringLiteral("unused title"),
                                      QStringLiteral("Publish"), {.titleView = &title, .bodyView = &body}));
    ASSERT_TRUE(waitShown(view, QStringLiteral("own-body")));
    EXPECT_TRUE(shown(view, QStringLiteral("own-title")));
    // The plain title and body strings were passed as well, so finding neither text item shows
    // that the views replace them and are not added beside them.
    EXPECT_FALSE(shown(view, QStringLiteral("confirm-body-text")));
    EXPECT_FALSE(shown(view, QStringLiteral("dialog-title-text")));
    ASSERT_TRUE(press(view, QStringLiteral("confirm-no")));
    ASSERT_TRUE(finished(asked));
    EXPECT_FALSE(asked.result->value());
}

// No page is loaded and nothing is pressed, yet both tasks have to finish by themselves. They give
// the same answers as a dialog that was left: false, and a string without a value.
TEST_F(Dialogs, WithoutAShownViewNothingIsAsked) {
    auto confirm =
        startTask(askConfirm(nullptr, QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("y")));
    ASSERT_TRUE(finished(confirm));
    EXPECT_FALSE(confirm.result->value());
    auto text =
        startTask(askText(nullptr, QStringLiteral("h"), 10, QStringLiteral("Send"), QStringLiteral("t")));
    ASSERT_TRUE(finished(text));
    EXPECT_FALSE(text.result->value().has_value());
}

// Spaces at both ends and a line break must survive. Sending an empty field is still an answer:
// the result has a value, and that value is an empty string, which differs from cancelling.
TEST_F(Dialogs, TextComesBackExactlyAsTyped) {
    page();
    struct {
        QString typed;
        QString given;
    } const cases[] = {
        {"", ""}, {"  Thanks for coming! ", "  Thanks for coming! "}, {"two\nlines", "two\nlines"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The last two arguments name the field and the sending button, which is how this test
        // finds both.
        auto asked = startTask(askText(context, QStringLiteral("Your answer"), 200, QStringLiteral("Send"),
                                       QStringLiteral("Answer the review"), QStringLiteral("review-answer"),
                                       QStringLiteral("review-answer-send")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("review-answer")));
        view.grab();
        if (!c.typed.isEmpty())
            typeInto(view.window(), shown(view, QStringLiteral("review-answer")), c.typed);
        ASSERT_TRUE(press(view, QStringLiteral("review-answer-send")));
        ASSERT_TRUE(finished(asked));
        ASSERT_TRUE(asked.result->value().has_value());
        EXPECT_EQ(*asked.result->value(), c.given);
    }
}

// Text is typed before each way of leaving, so an empty result shows that the typed text is
// dropped and not that there was nothing to send.
TEST_F(Dialogs, CancelAndDismissGiveNothing) {
    page();
    for (const auto& close : closers(QStringLiteral("ask-text-cancel"))) {
        auto asked = startTask(askText(context, QStringLiteral("192.168.1.50"), 64, QStringLiteral("Save"),
                                       QStringLiteral("Printer address"), QStringLiteral("printer-address")));
        ASSERT_TRUE(waitShown(view, QStringLiteral("printer-address")));
        view.grab();
        typeInto(view.window(), shown(view, QStringLiteral("printer-address")), QStringLiteral("10.0.0.9"));
        EXPECT_EQ(label("ask-text-cancel"), QStringLiteral("Cancel"));
        close();
        ASSERT_TRUE(finished(asked));
        EXPECT_FALSE(asked.result->value().has_value());
    }
}

TEST_F(Dialogs, InputPastMaxLengthIsRefused) {
    page();
    auto asked =
        startTask(askText(context, QStringLiteral("h"), 5, QStringLiteral("Send"), QStringLiteral("Code")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("ask-text-field")));
    view.grab();
    // Eight letters are typed against a limit of 5: abcde stays, fgh is turned away, and the
    // counter reads 5/5.
    typeInto(view.window(), shown(view, QStringLiteral("ask-text-field")), QStringLiteral("abcdefgh"));
    EXPECT_EQ(text("ask-text-field"), QStringLiteral("abcde"));
    EXPECT_EQ(text("ask-text-counter"), QStringLiteral("5/5"));
    // A paste past the limit is cut as well.
    shown(view, QStringLiteral("ask-text-field"))->setProperty("text", QStringLiteral("123456789"));
    // The field still holds the earlier abcde and not 12345: with nine characters assigned, the
    // former text remains.
    EXPECT_EQ(text("ask-text-field"), QStringLiteral("abcde"));
    ASSERT_TRUE(press(view, QStringLiteral("ask-text-send")));
    ASSERT_TRUE(finished(asked));
    // value_or turns a missing answer into an empty string, so that case fails the comparison and
    // is not dereferenced.
    EXPECT_EQ(asked.result->value().value_or(QString()), QStringLiteral("abcde"));
}

TEST_F(Dialogs, PersianCounterUsesPersianDigits) {
    page(QStringLiteral("fa"), {.rtl = true});
    auto asked = startTask(askText(context, QStringLiteral("پاسخ شما"), 40, QStringLiteral("ارسال"),
                                   QStringLiteral("پاسخ به نظر")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("ask-text-field")));
    view.grab();
    typeInto(view.window(), shown(view, QStringLiteral("ask-text-field")), QStringLiteral("abc"));
    // Both numbers are written in Persian digits, 3 typed and 40 allowed, although the typed
    // letters are Latin: the page's wording decides, not the text.
    EXPECT_EQ(text("ask-text-counter"), QStringLiteral("۳/۴۰"));
    EXPECT_EQ(label("ask-text-cancel"), QStringLiteral("انصراف"));
    view.savePng(QStringLiteral("dialog-text-persian"));
    // Escape ends the question, and the task is awaited, before page() below replaces the scene
    // the dialog was asked from.
    pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(finished(asked));

    // The same three letters and limit under the default English wording, so only the digits of
    // the counter differ.
    page();
    auto english = startTask(askText(context, QStringLiteral("Your answer"), 40, QStringLiteral("Send"),
                                     QStringLiteral("Answer the review")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("ask-text-field")));
    view.grab();
    typeInto(view.window(), shown(view, QStringLiteral("ask-text-field")), QStringLiteral("abc"));
    EXPECT_EQ(text("ask-text-counter"), QStringLiteral("3/40"));
    view.savePng(QStringLiteral("dialog-text-light"));
    pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(finished(english));
}

} // namespace
} // namespace brenvik
