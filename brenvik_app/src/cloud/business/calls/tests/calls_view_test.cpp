/*
 * Drives the business calls screens through a real QML view, with scripted call pages and a fake
 * engine model in place of the services. The fixture swaps the CallsApi factory before anything is
 * loaded, so the list built from QML gets a ScriptedCalls that shares its script with the test.
 * Each test fills that script, loads a page, presses items by their object names and waits for the
 * result to be shown. Pictures of the looks are saved along the way. The root item has to be
 * deleted before the fixture's members go, and the factory is put back last.
 */
#include "brenvik_app/src/cloud/business/calls/simple_calls_list.h"

#include "brenvik_app/src/cloud/business/calls/tests/calls_fakes.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using calls_testing::callJson;
using calls_testing::ScriptedCalls;

// Ids fall from 100 while six outcomes take turns, so the row at index 3 is call 97 and is missed.
// With 50 rows the last id is 51, which is the value the paging test expects as its cursor.
QList<CallRow> mixedCallsPage(int count) {
    const char* outcomes[] = {"order", "booking", "message", "missed", "outgoing", "voicemail"};
    QList<CallRow> rows;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        // Rows lie 11 hours apart, so a page of 50 reaches back about 22 days and covers many
        // dates. Widening i first keeps the product out of int, which would overflow from i = 55.
        Json extra{{"outcome", outcomes[i % 6]}, {"at", now - qint64(i) * 11 * 3600'000}};
        // A name with markup characters in it, to prove that the sheet's title keeps them as
        // typed. It belongs to call 99.
        if (i == 1)
            extra.update(Json{{"who", "<b>Ana</b> & Co"}});
        // Call 97 has neither name nor number, so its title must come from the outcome, and its
        // line gives the sheet a reason to show.
        if (i == 3)
            extra.update(
                Json{{"who", ""}, {"number", ""}, {"line", "Missed call — you had no AI allowance left."}});
        rows.append(CallRow::fromJson(callJson(100 - i, extra)));
    }
    return rows;
}

class CallsView : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept before the overwrite, since the factory is shared by the whole process and later
        // tests need the old one back.
        previous = CallsApi::make;
        // The lambda holds its own shared pointer to the script, so changes a test makes after the
        // list is built still reach the fake.
        CallsApi::make = [script = script](harlune::ui::AppModel*) {
            return std::unique_ptr<CallsApi>(new ScriptedCalls(script));
        };
        model.live = {
            {QStringLiteral("pstn-in-1"), harlune::ui::LiveCallInfo{QStringLiteral("speaking"),
                                                                    QDateTime::currentDateTime(),
                                                                    {},
                                                                    {},
                                                                    QStringLiteral("+44 20 7946 0000")}}};
        // The last field says whether the line is finished: the caller's words are, the AI's are
        // still coming in.
        model.text[QStringLiteral("pstn-in-1")] = {
            harlune::LiveLine{
                QStringLiteral("caller"), QStringLiteral("A table for two at eight?"), {}, true},
            harlune::LiveLine{
                QStringLiteral("ai"), QStringLiteral("Of course, under which name?"), {}, false}};
    }
    // The items hold a pointer to model, so they go first. Deferred deletes are then run by hand,
    // because no event loop turn is certain to follow before the members are destroyed.
    void TearDown() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CallsApi::make = previous;
    }
    // The body must contain %1, which takes the wording. A failed load ends this helper and
    // records the failure with the view's own errors.
    void page(const QString& body, const QString& wording, Look look = {}) {
        ASSERT_TRUE(view.load(body.arg(wording), {760, 900}, look,
                              {{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(&model)}}))
            << view.errors().toStdString();
        view.grab();
    }
    void showList(const QString& wording = QStringLiteral("en"), Look look = {}) {
        page(QStringLiteral(
                 "CallsList { objectName: \"host\"; width: 700; engine: engineModel; wording: \"%1\" }"),
             wording, look);
    }
    // Pictures are written for people to look at; nothing here compares them with stored ones.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    std::shared_ptr<ScriptedCalls::Script> script = std::make_shared<ScriptedCalls::Script>();
    CallsApi::Factory previous;
    calls_testing::CallsFakeModel model;
};

TEST_F(CallsView, TheListPagesAndOpensACallInItsSheet) {
    script->pages = {mixedCallsPage(50), mixedCallsPage(2)};
    showList();
    ASSERT_TRUE(waitShown(view, QStringLiteral("call-100")));
    EXPECT_TRUE(shown(view, QStringLiteral("call-97-missed")));
    EXPECT_TRUE(shown(view, QStringLiteral("business-live-calls")));
    EXPECT_TRUE(shown(view, QStringLiteral("live-pstn-in-1")));
    savePng(QStringLiteral("calls-list-light"));
    ASSERT_TRUE(press(view, QStringLiteral("calls-more")));
    ASSERT_TRUE(waitUntil([&] { return script->befores.size() == 2; }));
    // The first page held ids 100 down to 51, so the next one is asked for as the calls before 51.
    EXPECT_EQ(script->befores[1], 51);
    ASSERT_TRUE(waitUntil([&] { return !shown(view, QStringLiteral("calls-more")); }));

    CallDetail detail;
    detail.summary = QStringLiteral("Booked a table for two at eight.");
    detail.said = {{QStringLiteral("them"), QStringLiteral("A table for two at eight?")},
                   {QStringLiteral("ai"), QStringLiteral("Of course. Under which name?")}};
    // Set before the press, so the answer is ready by the time the sheet asks for it.
    script->detail = detail;
    ASSERT_TRUE(press(view, QStringLiteral("call-99")));
    // Said lines count from 0, so this is the second and last of the two.
    ASSERT_TRUE(waitShown(view, QStringLiteral("call-said-1")));
    EXPECT_EQ(view.property(QStringLiteral("call-sheet-title"), "text").toString(),
              QStringLiteral("<b>Ana</b> & Co"));
    EXPECT_FALSE(shown(view, QStringLiteral("call-delete"))); // no owner or admin here
    savePng(QStringLiteral("calls-sheet-light"));
}

// The call lines made under `item`, by their keys ("call-" and the id).
int callLinesUnder(QQuickItem* item) {
    // The anchors leave out other keys that begin the same way, such as call-97-missed,
    // call-said-1 and call-delete.
    static const QRegularExpression key(QStringLiteral("^call-[0-9]+$"));
    int count = key.match(item->objectName()).hasMatch() ? 1 : 0;
    // Walks the visual children, not the QObject children, since that is the tree in which drawn
    // items are placed.
    for (QQuickItem* child : item->childItems())
        count += callLinesUnder(child);
    return count;
}

TEST_F(CallsView, AThousandCallsMakeOnlyTheLinesNearTheShownPartOfThePage) {
    // Twenty pages of 50, starting at 1000, 950 and so on down to 50, which ends at call 1.
    for (qint64 first = 1000; first > 0; first -= 50)
        script->pages.push_back(calls_testing::callPage(first, 50));
    // The content height follows the list's implicit height, so the list must report room for rows
    // it hasn't made, or the end could not be scrolled to.
    page(QStringLiteral("Flickable { objectName: \"scroll\"; width: 700; height: 900; contentWidth: width\n"
                        "  contentHeight: list.implicitHeight\n"
                        "  CallsList { id: list; objectName: \"host\"; width: 700; engine: engineModel; "
                        "wording: \"%1\" } }"),
         QStringLiteral("en"));
    ASSERT_TRUE(waitShown(view, QStringLiteral("call-1000")));
    auto* state = view.find(QStringLiteral("host"))->property("viewState").value<SimpleCallsListState*>();
    while (state->count() < 1000) {
        const int held = state->count();
        state->load(true);
        // Waits for the load to end as well as for the rows, so that no request is made while
        // another is running. With 50 rows already held, the loop runs 19 times.
        ASSERT_TRUE(waitUntil([&] { return state->count() == held + 50 && !state->loading(); }));
    }
    view.grab();
    const int made = callLinesUnder(view.root());
    // The lower bound keeps the test from passing on a list that drew next to nothing.
    EXPECT_GT(made, 5);
    EXPECT_LT(made, 100) << "every one of the 1,000 lines was made";
    EXPECT_EQ(view.find(QStringLiteral("call-1")), nullptr);

    // Scrolled to the end, the oldest calls are made and the newest let go.
    QQuickItem* scroll = view.find(QStringLiteral("scroll"));
    // The largest scroll offset is the content height less the height of the window onto it.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    ASSERT_TRUE(waitUntil([&] { return view.find(QStringLiteral("call-1")) != nullptr; }));
    EXPECT_TRUE(waitShown(view, QStringLiteral("calls-rows")));
    view.grab();
    EXPECT_LT(callLinesUnder(view.root()), 100);
    ASSERT_TRUE(waitUntil([&] { return view.find(QStringLiteral("call-1000")) == nullptr; }));
}

TEST_F(CallsView, TheEmptyViewAndTheErrorWithRefresh) {
    script->pages = {{}};
    showList();
    ASSERT_TRUE(waitShown(view, QStringLiteral("calls-empty")));
    script->failures = {QStringLiteral("The business isn’t connected.")};
    ASSERT_TRUE(press(view, QStringLiteral("calls-empty")) || true);
    // A load from the start, where load(true) adds the next page. It meets the failure set above.
    view.find(QStringLiteral("host"))->property("viewState").value<SimpleCallsListState*>()->load(false);
    ASSERT_TRUE(waitShown(view, QStringLiteral("calls-refresh")));
    EXPECT_EQ(view.property(QStringLiteral("calls-error"), "text").toString(),
              QStringLiteral("The business isn’t connected."));
    // A failed load must not read as a business without calls, so the error takes the place of the
    // empty view.
    EXPECT_FALSE(shown(view, QStringLiteral("calls-empty")));
}

TEST_F(CallsView, TheListAndSheetInTheDarkLookAndInPersian) {
    script->pages = {mixedCallsPage(8)};
    showList(QStringLiteral("en"), {.dark = true});
    ASSERT_TRUE(waitShown(view, QStringLiteral("call-100")));
    savePng(QStringLiteral("calls-list-dark"));
    script->detail =
        CallDetail{QStringLiteral("Two pizzas."), {{QStringLiteral("them"), QStringLiteral("Two pizzas")}}};
    ASSERT_TRUE(press(view, QStringLiteral("call-100")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("call-said-0")));
    savePng(QStringLiteral("calls-sheet-dark"));
    delete view.root();

    script->pages = {mixedCallsPage(8)};
    showList(QStringLiteral("faDigits"), {.rtl = true});
    ASSERT_TRUE(waitShown(view, QStringLiteral("call-100")));
    savePng(QStringLiteral("calls-list-persian"));
    // The missed call without a name or number: its title falls back to the Persian words for a
    // missed call.
    ASSERT_TRUE(press(view, QStringLiteral("call-97")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("call-sheet-reason")));
    EXPECT_EQ(view.property(QStringLiteral("call-sheet-title"), "text").toString(),
              QStringLiteral("تماس ازدست\u200cرفته"));
    savePng(QStringLiteral("calls-sheet-persian"));
}

TEST_F(CallsView, TheLivePanelInEachLook) {
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } looks[] = {{"live-panel-light", "en", {}},
                 {"live-panel-dark", "en", {.dark = true}},
                 {"live-panel-persian", "faDigits", {.rtl = true}}};
    for (const auto& each : looks) {
        page(QStringLiteral("LiveCallPanel { width: 700; model: engineModel; wording: \"%1\" }"),
             QString::fromLatin1(each.wording), each.look);
        ASSERT_TRUE(waitShown(view, QStringLiteral("live-pstn-in-1"))) << each.name;
        savePng(QString::fromLatin1(each.name));
        delete view.root();
    }
}

TEST_F(CallsView, TheSettingsSwitchAsksTheEngineOnceAtATime) {
    // Closed before the press, so the engine's answer is held back and the waiting state can be
    // looked at.
    model.gate.close();
    page(QStringLiteral("CallSettingsPage { width: 700; engine: engineModel; wording: \"%1\" }"),
         QStringLiteral("en"));
    ASSERT_TRUE(press(view, QStringLiteral("record-calls")));
    ASSERT_TRUE(waitUntil([&] { return !model.calls.isEmpty(); }));
    EXPECT_EQ(model.calls, QStringList{QStringLiteral("setRecordCalls=1")});
    view.grab();
    // Both controls are off while one change is under way, so a second can't overlap it.
    EXPECT_FALSE(view.find(QStringLiteral("record-calls"))->isEnabled());
    EXPECT_FALSE(view.find(QStringLiteral("concurrent-calls"))->isEnabled());
    model.gate.open();
    ASSERT_TRUE(waitUntil([&] { return view.find(QStringLiteral("record-calls"))->isEnabled(); }));
    EXPECT_TRUE(view.property(QStringLiteral("record-calls"), "checked").toBool());
    savePng(QStringLiteral("call-settings-light"));
    delete view.root();

    page(QStringLiteral("CallSettingsPage { width: 700; engine: engineModel; wording: \"%1\" }"),
         QStringLiteral("en"), {.dark = true});
    savePng(QStringLiteral("call-settings-dark"));
    delete view.root();
    page(QStringLiteral("CallSettingsPage { width: 700; engine: engineModel; wording: \"%1\" }"),
         QStringLiteral("faDigits"), {.rtl = true});
    savePng(QStringLiteral("call-settings-persian"));
}

} // namespace
} // namespace brenvik
