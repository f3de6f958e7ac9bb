/*
 * Loads the calls and home pages against a scripted data source and a fake app model, then clicks
 * and tabs through them to check spoken names, tab order, host gating and the plain-text alert.
 * The fixture owns the model, the data and the refused keys, and load hands them to a page and
 * waits until its queries are answered, so state that shapes a page is set before that call. Later
 * steps find items by object name, dialogs included, from the window's content item. The last test
 * needs no window and only checks what the page registry holds.
 */
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/calls/calls_pages.h"
#include "harlune_ui/ui/pages/calls/home_page_model.h"
#include "harlune_ui/ui/pages/calls/rows.h"
#include "harlune_ui/ui/pages/calls/tests/calls_fixture.h"
#include "harlune_ui/ui/shell/page_registry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

Json storedCall(int id) {
    Json row{{"id", id},          {"direction", "incoming"}, {"name", "Sam"},
             {"line", "Office"},  {"outcome", "Answered"},   {"summary", "Asked about opening hours"},
             {"started_at", 1000}};
    // The column holds the turns as JSON text inside a string, not as a nested array.
    row["transcript"] = R"([{"who":"them","text":"Open on Sunday?"},{"who":"ai","text":"Yes.","ms":800}])";
    row["recording"] = "/calls/1.wav";
    return row;
}

// The named control that holds the keyboard focus: the focused item or the nearest named item around it.
QString focusedName(QQuickWindow* window) {
    // The walk starts at the focused item itself, so a named inner item wins over its named
    // container: the switch inside record-calls is reported as "switch". With no focus, or no name
    // up to the top, the result is empty.
    for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem())
        if (!item->objectName().isEmpty())
            return item->objectName();
    return {};
}

// Tab from `first` until the focus comes back to it; the named controls passed, in order.
QStringList tabOrder(QQuickWindow* window, QQuickItem* first, int limit = 30) {
    // `first` must not be null. The name reported once it has the focus starts the list, and
    // meeting that name again ends the walk.
    first->forceActiveFocus(Qt::TabFocusReason);
    QStringList order{focusedName(window)};
    // The limit keeps a focus that never returns from looping for good; the names gathered so far
    // then go to the comparison.
    for (int step = 0; step < limit; ++step) {
        QTest::keyClick(window, Qt::Key_Tab);
        const QString name = focusedName(window);
        if (name == order.front())
            break;
        // Neighbouring stops inside one named control report the same name and are listed once. A
        // name that returns after a different one is listed again.
        if (order.back() != name)
            order << name;
    }
    return order;
}

class CallsA11y : public ::testing::Test {
protected:
    CallsFakeModel model;
    ScriptedData data;
    UiExtras host;
    QStringList refused;
    // The view is given raw pointers to the model and the host, so it is declared after them and
    // destroyed before them.
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Extras", "Harlune.Ui.Calls"}};
    QQuickItem* root = nullptr;

    CallsA11y() {
        model.dataService = &data;
        model.userValue = User{1, QStringLiteral("Ann Lee"), QStringLiteral("ann"), Role::owner};
        // The gate reads `refused` at each call, so a test changes the answer by changing the
        // list. An empty optional gives no verdict, and the tests expect such keys to behave as
        // allowed.
        host.gate = [this](const QString& key) -> std::optional<bool> {
            if (refused.contains(key))
                return false;
            return std::nullopt;
        };
        data.tables[QStringLiteral("calls")] = {storedCall(1), storedCall(2)};
        data.tables[QStringLiteral("lines")] = {Json{{"id", 1}, {"status", "connected"}}};
        // The id reappears in the object names request-7 and mark-done-7, and the markup in the
        // summary lets a test tell literal text from rendered text.
        data.tables[QStringLiteral("requests")] = {Json{{"id", 7},
                                                        {"kind", "order"},
                                                        {"name", "Ann"},
                                                        {"summary", "Two pizzas, <b>no</b> olives"},
                                                        {"status", "new"},
                                                        {"created_at", 1000}}};
    }
    void load(const char* page) {
        const QString body =
            QStringLiteral("Item { width: parent.width; height: 1300; UiExtras.extras: host\n"
                           " %1 { objectName: \"page\"; width: parent.width; height: 1300; model: app } }")
                .arg(QLatin1String(page));
        // The counter keeps growing over several loads in one test, and queries may be answered
        // while the view is still loading, so it is read before that starts.
        const int before = data.answered;
        root = view.load(
            body, {900, 1300}, {},
            {{"app", QVariant::fromValue<QObject*>(&model)}, {"host", QVariant::fromValue<QObject*>(&host)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [this, before] {
                // With no lists found yet the check over them is true at once, so at least two new
                // answers are required as well: if `before` was 3, the wait goes on until 5.
                const QList<Rows*> lists = root->findChildren<Rows*>();
                // Every list the page asked for has its rows (lists without a model ask nothing).
                return std::all_of(lists.begin(), lists.end(),
                                   [](Rows* rows) { return !rows->modelObject() || rows->loaded(); }) &&
                       data.answered >= before + 2;
            },
            3000))
            << view.errors().toStdString() << " answered " << data.answered;
        view.grab();
    }
    QQuickItem* content() const { return view.window()->contentItem(); }
    QQuickItem* inWindow(const QString& name) const { return findItem(content(), name); }
    // A missing item counts as not shown, and so does one whose parent is hidden, because
    // isVisible gives the effective visibility.
    bool shownInWindow(const QString& name) const {
        QQuickItem* item = inWindow(name);
        return item && item->isVisible();
    }
    void openDetail() {
        view.click(view.find("call-tile-1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow(QStringLiteral("detail-close")); }, 3000));
        view.grab();
    }
};

TEST_F(CallsA11y, EveryIconOnlyControlHasASpokenName) {
    for (const char* page : {"CallsPage", "HomePage"}) {
        SCOPED_TRACE(page);
        load(page);
        EXPECT_EQ(unnamedIconButtons(content()), QStringList{});
        // The names are checked a second time with the detail open, since its buttons are not on
        // show before.
        openDetail();
        EXPECT_EQ(unnamedIconButtons(content()), QStringList{});
        // Closing through the button and waiting for it to go means the next page starts without
        // an open detail.
        view.click(inWindow(QStringLiteral("detail-close")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shownInWindow(QStringLiteral("detail-close")); }, 3000));
    }
}

// The call settings in reading order, the request's button, the segments, then round again; the detail's
// buttons left to right, and the focus stays in the dialog.
TEST_F(CallsA11y, TabWalksTheSettingsAndTheDetailButtonsInOrder) {
    load("CallsPage");
    QQuickItem* record = findItem(view.find("record-calls"), "switch");
    ASSERT_TRUE(record);
    const QStringList page = tabOrder(view.window(), record);
    EXPECT_EQ(page, (QStringList{"switch", "calls-at-once", "mark-done-7", "segment-all", "segment-incoming",
                                 "segment-outgoing", "segment-test"}))
        << page.join(u',').toStdString();

    openDetail();
    // The walk covers whatever takes the focus, so a Tab that left the dialog would put a page
    // control's name into the list and fail the comparison.
    const QStringList detail = tabOrder(view.window(), inWindow(QStringLiteral("detail-play")));
    EXPECT_EQ(detail, (QStringList{"detail-play", "detail-copy", "detail-delete", "detail-close"}))
        << detail.join(u',').toStdString();
}

TEST_F(CallsA11y, TheHostGateHidesHomeBlocksAndLocksTheAnsweringSwitch) {
    struct Case {
        const char* key;
        const char* hidden; // the block that goes; none for the switch
    };
    for (const Case& c : {Case{"home.status", "home-status"}, Case{"home.live", nullptr},
                          Case{"home.calls", "home-calls"}, Case{"answering", nullptr}}) {
        SCOPED_TRACE(c.key);
        refused = {QString::fromLatin1(c.key)};
        load("HomePage");
        const QString key = QString::fromLatin1(c.key);
        // Each expectation is tied to the key in turn, so a case also proves that the other three
        // stay untouched: refusing home.calls must leave the status shown, the live block active
        // and the switch enabled.
        EXPECT_EQ(shownInWindow(QStringLiteral("home-status")), key != u"home.status");
        EXPECT_EQ(shownInWindow(QStringLiteral("home-calls")), key != u"home.calls");
        EXPECT_EQ(view.property("home-live", "active").toBool(), key != u"home.live");
        EXPECT_EQ(view.property("home-answering", "enabled").toBool(), key != u"answering");
        if (c.hidden) {
            EXPECT_FALSE(shownInWindow(QString::fromLatin1(c.hidden)));
        }
    }
    // Refused, the switch still shows the engine's value and a tap changes nothing.
    refused = {QStringLiteral("answering")};
    model.answeringValue = true;
    load("HomePage");
    EXPECT_TRUE(view.property("home-answering", "checked").toBool());
    view.click(view.find("home-answering"));
    // Pending events get a turn first, so a change set off by the tap would be recorded before the
    // check.
    QTest::qWait(0);
    // The value starts as true, so a tap that got through would ask for false, recorded with a 0.
    EXPECT_FALSE(model.calls.contains(QStringLiteral("setAnswering=0")));
}

TEST_F(CallsA11y, TappingARequestShowsItsSummaryAsPlainTextUntilOk) {
    load("CallsPage");
    // Loaded rows do not yet mean that the tile exists, so the test waits for the item before
    // clicking it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.find("request-7"); }, 3000));
    view.click(view.find("request-7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownInWindow(QStringLiteral("text-alert-ok")); }, 3000));
    QQuickItem* text = inWindow(QStringLiteral("text-alert-text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Two pizzas, <b>no</b> olives"));
    EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(text->property("selectByMouse").toBool());
    view.savePng(QStringLiteral("calls-request-alert"));
    view.click(inWindow(QStringLiteral("text-alert-ok")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownInWindow(QStringLiteral("text-alert-ok")); }, 3000));
}

TEST(CallsPages, TheCallLogScrollsItselfAndTheOtherPagesAreShellScrolled) {
    registerCallsPages();
    struct Case {
        PageId page;
        const char* source;
        bool fullHeight;
    };
    for (const Case& c : {Case{PageId::calls, "qrc:/Harlune/Ui/Calls/CallsPage.qml", true},
                          Case{PageId::home, "qrc:/Harlune/Ui/Calls/HomePage.qml", false},
                          Case{PageId::outbound, "qrc:/Harlune/Ui/Calls/OutboundPage.qml", false}}) {
        const std::optional<PageView> view = builtInPage(c.page);
        ASSERT_TRUE(view) << c.source;
        EXPECT_EQ(view->source, QUrl(QString::fromLatin1(c.source)));
        EXPECT_EQ(view->fullHeight, c.fullHeight) << c.source;
    }
    // The registry outlives this test, so the pages registered at the top are taken out again.
    for (PageId page : {PageId::calls, PageId::home, PageId::outbound})
        unregisterBuiltInPage(page);
}

} // namespace
} // namespace harlune::ui::testing
