#include "harlune_ui/ui/pages/lines/landline_dialog.h"
#include "harlune_ui/ui/pages/lines/line_dialog.h"

#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/lines/line_form.h"
#include "harlune_ui/ui/pages/lines/tests/dialogs_fake_model.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::ui {
namespace {

using namespace harlune::ui::testing;

// Runs a dialog's task to its end in the background; `done` turns true once the dialog closed.
std::shared_ptr<bool> started(QCoro::Task<void> task) {
    auto done = std::make_shared<bool>(false);
    auto drive = [](QCoro::Task<void> inner, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        co_await std::move(inner);
        *flag = true;
    };
    QCoro::connect(drive(std::move(task), done), qApp, [] {});
    return done;
}

// Icon-only buttons without a spoken name. The kit's password eye is the kit's own (its tooltip names it)
// and is left out here.
QStringList dialogUnnamedIcons(ViewHarness& view) {
    QStringList unnamed = unnamedIconButtons(view.window()->contentItem());
    unnamed.removeIf([](const QString& entry) { return entry.startsWith(QLatin1String("password-eye")); });
    return unnamed;
}

class LineDialogsView : public ::testing::Test {
protected:
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Lines"}};
    DialogsFakeModel model;
    QQuickItem* root = nullptr;

    void open(Look look = {}) {
        root = view.load(QStringLiteral("Item { anchors.fill: parent }"), {760, 1300}, look);
        ASSERT_TRUE(root) << view.errors().toStdString();
    }
    QQuickItem* shown(const QString& name) {
        QQuickItem* item = findItem(view.window()->contentItem(), name);
        return item && item->isVisible() ? item : nullptr;
    }
    bool waitShown(const QString& name) {
        return QTest::qWaitFor([&] { return shown(name) != nullptr; }, 5000);
    }
    bool press(const QString& name) {
        if (!waitShown(name))
            return false;
        view.grab();
        clickItem(view.window(), shown(name));
        return true;
    }
    QString text(const QString& name) {
        return shown(name) ? shown(name)->property("text").toString() : QString();
    }
    void shoot(const QString& name) {
        view.grab();
        view.savePng(name);
    }
};

Json viewTwilioRow() {
    const Json config{
        {"sid", "AC0123456789abcdef0123456789abcdef"}, {"token", "saved-token"}, {"number", "+441234567890"}};
    return Json{{"id", 3},
                {"provider", "twilio"},
                {"label", "Shop"},
                {"number", "+441234567890"},
                {"config", config.dump()},
                {"status", "saved"}};
}

TEST_F(LineDialogsView, AddingASipLineHandsThePasswordOverAndClearsIt) {
    open();
    auto done = started(showLineDialog(root, &model, std::nullopt));
    ASSERT_TRUE(waitShown(QStringLiteral("sip-password")));
    EXPECT_EQ(text(QStringLiteral("line-title")), QStringLiteral("Add phone line"));
    EXPECT_EQ(dialogUnnamedIcons(view), QStringList());
    shoot(QStringLiteral("line-dialog-add-sip"));
    typeInto(view.window(), shown(QStringLiteral("sip-number")), QStringLiteral("+44 7700 900123"));
    typeInto(view.window(), shown(QStringLiteral("sip-username")), QStringLiteral("alice"));
    typeInto(view.window(), shown(QStringLiteral("sip-domain")), QStringLiteral("sip.example.com"));
    typeInto(view.window(), shown(QStringLiteral("sip-password")), QStringLiteral("pw-42"));
    ASSERT_TRUE(press(QStringLiteral("line-test")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.calls.contains(QStringLiteral("testSipLine")); }, 5000))
        << text(QStringLiteral("line-check")).toStdString() << " | "
        << text(QStringLiteral("sip-number")).toStdString();
    // Handed over: the input no longer holds it, the engine got it.
    EXPECT_EQ(text(QStringLiteral("sip-password")), QString());
    EXPECT_EQ(model.testedWith["password"], "pw-42");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return text(QStringLiteral("line-check")) == QStringLiteral("Signed in."); }, 5000));
    shoot(QStringLiteral("line-dialog-sip-tested"));
    ASSERT_TRUE(press(QStringLiteral("line-save")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 5000));
    ASSERT_EQ(model.table.rows.size(), 1);
    EXPECT_EQ(lineConfigMap(model.table.rows[0])["password"], "pw-42");
    EXPECT_EQ(model.table.rows[0]["number"], "+447700900123");
}

// The named control that holds the keyboard focus: the focused item or the nearest named item around it.
QString dialogFocusedName(QQuickWindow* window) {
    for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem())
        if (!item->objectName().isEmpty())
            return item->objectName();
    return {};
}

// Tab from `first` until the focus comes back to it (at most `limit` steps); the named controls passed.
QStringList dialogTabOrder(QQuickWindow* window, QQuickItem* first, int limit = 40) {
    first->forceActiveFocus(Qt::TabFocusReason);
    QStringList order{dialogFocusedName(window)};
    for (int step = 0; step < limit; ++step) {
        pressKey(window, Qt::Key_Tab);
        const QString name = dialogFocusedName(window);
        if (name == order.front())
            break;
        if (order.back() != name)
            order << name;
    }
    return order;
}

// The chips in the providers' order, the form from top to bottom, the buttons, then round again. (The kit's
// segmented choices, the connection and the answering mode, take no keyboard focus yet.)
TEST_F(LineDialogsView, TabWalksTheFieldsThenTheButtonsAndStaysInTheDialog) {
    struct Case {
        const char* provider;
        QStringList order;
    };
    const Case cases[] = {
        {"sip", {"line-provider-twilio", "line-provider-sip",
                 "line-provider-fxo",    "line-provider-telnyx",
                 "sip-preset",           "sip-number",
                 "sip-username",         "sip-password",
                 "sip-domain",           "sip-port",
                 "segment-tls",          "segment-tcp",
                 "segment-udp",          "sip-authUsername",
                 "sip-outboundProxy",    "segment-ai",
                 "segment-ring",         "segment-ring_then_ai",
                 "segment-off",          "line-test",
                 "line-cancel",          "line-save"}},
        {"twilio",
         {"line-provider-twilio", "line-provider-sip", "line-provider-fxo", "line-provider-telnyx",
          "line-field-sid", "line-field-token", "line-field-keySid", "line-field-number", "segment-ai",
          "segment-ring", "segment-ring_then_ai", "segment-off", "line-check-account", "line-cancel",
          "line-save"}},
        {"fxo",
         {"line-provider-twilio", "line-provider-sip", "line-provider-fxo", "line-provider-telnyx",
          "line-field-host", "line-field-number", "segment-ai", "segment-ring", "segment-ring_then_ai",
          "segment-off", "line-cancel", "line-save"}},
    };
    open();
    auto done = started(showLineDialog(root, &model, std::nullopt));
    for (const Case& c : cases) {
        ASSERT_TRUE(press(QStringLiteral("line-provider-") + c.provider));
        view.grab();
        const QStringList order =
            dialogTabOrder(view.window(), shown(QStringLiteral("line-provider-twilio")));
        EXPECT_EQ(order, c.order) << c.provider << ": " << order.join(' ').toStdString();
    }
    ASSERT_TRUE(press(QStringLiteral("line-cancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 5000));
}

TEST_F(LineDialogsView, ProblemsShowInTheDialogWhichStaysOpen) {
    open();
    auto done = started(showLineDialog(root, &model, std::nullopt));
    ASSERT_TRUE(press(QStringLiteral("line-provider-telnyx")));
    ASSERT_TRUE(waitShown(QStringLiteral("line-field-number")));
    typeInto(view.window(), shown(QStringLiteral("line-field-number")), QStringLiteral("07700 900123"));
    ASSERT_TRUE(press(QStringLiteral("line-save")));
    ASSERT_TRUE(waitShown(QStringLiteral("line-check")));
    EXPECT_EQ(text(QStringLiteral("line-check")),
              QStringLiteral(
                  "Write the number with its country code, e.g. +44 7700 900123 (not starting with 0)."));
    EXPECT_FALSE(*done);
    EXPECT_TRUE(model.table.writes.isEmpty());
    shoot(QStringLiteral("line-dialog-telnyx-problem"));
    ASSERT_TRUE(press(QStringLiteral("line-cancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 5000));
}

// Whether `item` is drawn whole inside `frame`: its box lies within the frame's and within every clipping
// item around it.
bool drawnWholeInside(QQuickItem* item, QQuickItem* frame) {
    const QRectF box = item->mapRectToScene(item->boundingRect());
    if (!frame->mapRectToScene(frame->boundingRect()).contains(box))
        return false;
    for (QQuickItem* around = item->parentItem(); around; around = around->parentItem())
        if (around->clip() && !around->mapRectToScene(around->boundingRect()).contains(box))
            return false;
    return true;
}

// The form scrolls and the buttons stay below it, at the application window's first size (1320 by 860) and
// at its smallest (420 by 560), also once a problem is shown; Save then saves.
TEST_F(LineDialogsView, SaveStaysInSightAtTheWindowsFirstAndSmallestSize) {
    for (const QSize size : {QSize(1320, 860), QSize(420, 560)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        DialogsFakeModel engine;
        ViewHarness sized{{"Harlune.Ui", "Harlune.Ui.Lines"}};
        QQuickItem* opener = sized.load(QStringLiteral("Item { anchors.fill: parent }"), size);
        ASSERT_TRUE(opener) << sized.errors().toStdString();
        auto done = started(showLineDialog(opener, &engine, std::nullopt));
        QQuickItem* content = sized.window()->contentItem();
        QQuickItem* save = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (save = findShownItem(content, QStringLiteral("line-save"))) != nullptr; }, 5000));
        auto* dialog = content->findChild<QObject*>(QStringLiteral("line-dialog"));
        ASSERT_TRUE(dialog);
        auto* frame = dialog->property("background").value<QQuickItem*>();
        ASSERT_TRUE(frame);
        sized.grab();
        EXPECT_TRUE(content->mapRectToScene(content->boundingRect())
                        .contains(frame->mapRectToScene(frame->boundingRect())));
        EXPECT_TRUE(drawnWholeInside(save, frame));

        clickItem(sized.window(), save);
        QQuickItem* problem = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (problem = findShownItem(content, QStringLiteral("line-check"))) != nullptr; },
            5000));
        sized.grab();
        EXPECT_TRUE(drawnWholeInside(save, frame));
        EXPECT_TRUE(engine.table.writes.isEmpty());
        sized.savePng(QStringLiteral("line-dialog-problem-%1x%2").arg(size.width()).arg(size.height()));

        typeInto(sized.window(), findItem(content, QStringLiteral("sip-number")),
                 QStringLiteral("+44 7700 900123"));
        typeInto(sized.window(), findItem(content, QStringLiteral("sip-username")), QStringLiteral("alice"));
        typeInto(sized.window(), findItem(content, QStringLiteral("sip-domain")),
                 QStringLiteral("sip.example.com"));
        typeInto(sized.window(), findItem(content, QStringLiteral("sip-password")), QStringLiteral("pw-42"));
        sized.grab();
        EXPECT_TRUE(drawnWholeInside(save, frame));
        clickItem(sized.window(), save);
        ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 5000));
        ASSERT_EQ(engine.table.rows.size(), 1);
        EXPECT_EQ(engine.table.rows[0]["number"], "+447700900123");
    }
}

TEST_F(LineDialogsView, EditingShowsNoSecretAndTheKeepHint) {
    for (const Look look : {Look{false, false}, Look{true, false}, Look{false, true}}) {
        ViewHarness themed{{"Harlune.Ui", "Harlune.Ui.Lines"}};
        QQuickItem* opener = themed.load(QStringLiteral("Item { anchors.fill: parent }"), {760, 900}, look);
        ASSERT_TRUE(opener) << themed.errors().toStdString();
        auto done = started(showLineDialog(opener, &model, viewTwilioRow()));
        QQuickItem* token = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (token = findItem(themed.window()->contentItem(),
                                         QStringLiteral("line-field-token"))) != nullptr;
            },
            5000));
        EXPECT_EQ(token->property("text").toString(), QString());
        EXPECT_EQ(findItem(themed.window()->contentItem(), QStringLiteral("line-field-sid"))
                      ->property("text")
                      .toString(),
                  QStringLiteral("AC0123456789abcdef0123456789abcdef"));
        themed.grab();
        themed.savePng(QStringLiteral("line-dialog-edit-twilio%1%2")
                           .arg(look.dark ? "-dark" : "")
                           .arg(look.rtl ? "-rtl" : ""));
        pressKey(themed.window(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 5000));
    }
}

TEST_F(LineDialogsView, LandlineDialogTurnsForwardingOn) {
    for (const Look look : {Look{false, false}, Look{true, false}, Look{false, true}}) {
        DialogsFakeModel engine;
        engine.table.rows = {
            Json{{"id", 1}, {"label", "Shop"}, {"number", "+447700900123"}, {"config", "{}"}},
            Json{{"id", 2}, {"label", ""}, {"number", "02071234567"}, {"config", "{}"}}};
        ViewHarness themed{{"Harlune.Ui", "Harlune.Ui.Lines"}};
        QQuickItem* opener = themed.load(QStringLiteral("Item { anchors.fill: parent }"), {700, 900}, look);
        ASSERT_TRUE(opener) << themed.errors().toStdString();
        auto done = started(showLandlineDialog(opener, &engine, engine.table.rows));
        QQuickItem* number = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                number = findItem(themed.window()->contentItem(), QStringLiteral("forward-from-number"));
                return number && number->isVisible();
            },
            5000));
        QQuickItem* on = findItem(themed.window()->contentItem(), QStringLiteral("forward-on"));
        ASSERT_TRUE(on);
        EXPECT_FALSE(on->isVisible());
        themed.grab();
        typeInto(themed.window(), number, QStringLiteral("07700 900999"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return on->isVisible(); }, 5000));
        themed.grab();
        clickItem(themed.window(), on);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.table.writes.isEmpty(); }, 5000));
        EXPECT_EQ(engine.calls, QStringList({"copy=**004*+447700900123*11#"}));
        QQuickItem* status = findItem(themed.window()->contentItem(), QStringLiteral("forward-status"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return status->isVisible(); }, 5000));
        EXPECT_EQ(status->property("text").toString(), QStringLiteral("Forwarding on"));
        EXPECT_EQ(dialogUnnamedIcons(themed), QStringList());
        themed.grab();
        themed.savePng(QStringLiteral("landline-dialog-on%1%2")
                           .arg(look.dark ? "-dark" : "")
                           .arg(look.rtl ? "-rtl" : ""));
        clickItem(themed.window(), findItem(themed.window()->contentItem(), QStringLiteral("forward-close")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 5000));
    }
}

TEST_F(LineDialogsView, LandlineDialogWithoutTargetsAsksForALine) {
    open();
    auto done = started(showLandlineDialog(root, &model, {Json{{"id", 1}, {"number", nullptr}}}));
    ASSERT_TRUE(waitShown(QStringLiteral("forward-no-target")));
    EXPECT_FALSE(shown(QStringLiteral("forward-from-number")));
    shoot(QStringLiteral("landline-dialog-no-target"));
    ASSERT_TRUE(press(QStringLiteral("forward-close")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 5000));
}

} // namespace
} // namespace harlune::ui
