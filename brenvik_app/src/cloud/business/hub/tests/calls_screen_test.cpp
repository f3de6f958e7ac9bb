/*
 * Checks which tabs the calls screen offers, how it learns that the phone is ready, and what its
 * calls list and settings do. The tab cases drive a bare CallsScreen object; the others load the
 * view with a gate and a cloud session, and the list cases add an engine model. The order of
 * set-up matters: sign in, lay the phone numbers or faults, then show the screen, because showing
 * it starts the first check. Results arrive later, so the cases wait on the state or on visible
 * items.
 */
#include "brenvik_app/src/cloud/business/hub/calls_screen.h"

#include "brenvik_app/src/cloud/business/hub/tests/calls_fixture.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/state/data_api.h"

#include <QCoreApplication>
#include <QQmlComponent>

#include <gtest/gtest.h>

namespace brenvik::calls_testing {
namespace {

// The first three keys open tabs: Calls, Make a call, and with "tab.numbers" both Lines and
// Messages. "page.lines" opens no tab; it allows the activate button.
const QSet<QString> kEveryTab{QStringLiteral("calls.history"), QStringLiteral("page.outbound"),
                              QStringLiteral("tab.numbers"), QStringLiteral("page.lines")};

// Keeps the order of the tabs, so a comparison also fails when the right tabs come in the wrong
// order.
QStringList labelsOf(const QVariantList& tabs) {
    QStringList labels;
    for (const QVariant& tab : tabs)
        labels << tab.toMap().value(QStringLiteral("label")).toString();
    return labels;
}

class CallsScreenTest : public CallsTest {
protected:
    // The screen of the bakery's owner under the gate; the phone is ready through an active bought number.
    CallsScreen* showScreen(const QSet<QString>& allowed, int initialTab = 0, bool ready = true,
                            const QString& wording = QStringLiteral("en"), Look look = {}) {
        // A case that must act between signing in and the first check signs in itself beforehand;
        // a second session here would replace the one it prepared.
        if (!session)
            enterAs(QStringLiteral("acct_owner"));
        // Laid before the view is loaded, so the first check already finds it. The empty array
        // means no numbers at all, whereas null would bring back the stored ones.
        layNumbers(ready ? Json::array({boughtNumber("n1", "+447700900001", "active", "line-1")})
                         : Json::array());
        harlune::ui::UiExtras* gate = gateOf(allowed);
        QQuickItem* view =
            showView(QStringLiteral("CallsScreen"), QStringLiteral("initialTab: %1").arg(initialTab), wording,
                     look, {820, 900}, [gate](QQuickItem* shown) {
                         // Set before the view gets its session, so the screen never works with
                         // the session while it has no gate.
                         shown->property("state").value<CallsScreen*>()->setExtras(gate);
                     });
        EXPECT_TRUE(view);
        CallsScreen* state = stateOf<CallsScreen>();
        EXPECT_TRUE(state);
        if (state) {
            // An answer is known after a failed check too, so callers still have to look at
            // ready() or checkFailed().
            EXPECT_TRUE(waitOn(*state, [state] { return state->readyKnown(); }));
        }
        return state;
    }
};

TEST(CallsScreenTabs, TheTabAskedForShowsWhenOfferedElseTheFirstOfferedOne) {
    // Tabs are numbered by a fixed index: 0 Calls, 1 Make a call, 2 Lines, 3 Messages. The
    // expected shown tab is such an index, not a position among the offered tabs, and -1 when none
    // is offered.
    struct Case {
        const char* name;
        QSet<QString> allowed;
        int initialTab;
        int shown;
        QStringList labels;
    };
    // With only the numbers allowed and tab 1 asked for, tab 1 is refused; 2 and 3 are offered, so
    // 2 shows.
    const std::vector<Case> cases{
        {"lines refused, calls allowed", {QStringLiteral("calls.history")}, 2, 0, {QStringLiteral("Calls")}},
        {"every tab, messages asked",
         kEveryTab,
         3,
         3,
         {QStringLiteral("Calls"), QStringLiteral("Make a call"), QStringLiteral("Lines"),
          QStringLiteral("Messages")}},
        {"only the numbers",
         {QStringLiteral("tab.numbers")},
         1,
         2,
         {QStringLiteral("Lines"), QStringLiteral("Messages")}},
        {"only outbound", {QStringLiteral("page.outbound")}, 0, 1, {QStringLiteral("Make a call")}},
        {"nothing", {}, 0, -1, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        harlune::ui::UiExtras extras;
        extras.gate = [&item](const QString& key) -> std::optional<bool> {
            return item.allowed.contains(key);
        };
        CallsScreen screen;
        screen.setExtras(&extras);
        screen.setInitialTab(item.initialTab);
        EXPECT_EQ(screen.shownTab(), item.shown);
        EXPECT_EQ(labelsOf(screen.tabs()), item.labels);
        EXPECT_EQ(screen.noAccess(), item.shown < 0);
        // A refused tab cannot be chosen; an offered one can.
        screen.chooseTab(2);
        // tab() keeps what was asked for, even when refused, while shownTab() gives what can be
        // seen. In the first case tab 2 is asked for at the start and refused, so tab() is 2
        // although tab 0 shows; hence the second half of the condition.
        EXPECT_EQ(screen.tab() == 2,
                  item.allowed.contains(QStringLiteral("tab.numbers")) || item.initialTab == 2);
    }
}

TEST(CallsScreenTabs, PersianTabLabels) {
    // No gate is set on this record, and that refuses nothing: all four tabs are offered.
    harlune::ui::UiExtras extras;
    CallsScreen screen;
    screen.setExtras(&extras);
    screen.setWording(QStringLiteral("fa"));
    EXPECT_EQ(labelsOf(screen.tabs()),
              (QStringList{QStringLiteral("تماس‌ها"), QStringLiteral("تماس گرفتن"),
                           QStringLiteral("خطوط تلفن"), QStringLiteral("پیام‌ها")}));
    EXPECT_EQ(screen.words().value(QStringLiteral("callSettings")).toString(),
              QStringLiteral("تنظیمات تماس"));
    // The wording changes on the same object, so the words must be made anew and not kept from the
    // first call.
    screen.setWording(QStringLiteral("en"));
    EXPECT_EQ(screen.words().value(QStringLiteral("callSettings")).toString(),
              QStringLiteral("Call settings"));
}

TEST_F(CallsScreenTest, OpenedAtTheLinesTabWithoutNumbersAccessShowsTheCallsTab) {
    CallsScreen* state = showScreen({QStringLiteral("calls.history")}, 2);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->ready());
    ASSERT_TRUE(waitVisible(QStringLiteral("calls-tabs")));
    EXPECT_TRUE(shownItem(QStringLiteral("segment-0")));
    // The refused tab has no segment at all, not a disabled one.
    EXPECT_FALSE(shownItem(QStringLiteral("segment-2")));
    EXPECT_TRUE(waitVisible(QStringLiteral("calls-list")));
    // Without "page.lines" there is nothing to activate; the call settings are always offered.
    EXPECT_FALSE(shownItem(QStringLiteral("calls-activate")));
    ASSERT_TRUE(shownItem(QStringLiteral("calls-settings")));
}

TEST_F(CallsScreenTest, WithoutAnyCallsTabOnlyTheNoAccessStateShows) {
    // The one key given would allow activating, but without a tab it must not open the screen.
    CallsScreen* state = showScreen({QStringLiteral("page.lines")});
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitVisible(QStringLiteral("calls-no-access")));
    EXPECT_EQ(shownItem(QStringLiteral("calls-no-access"))->property("title").toString(),
              QStringLiteral("No calls access"));
    EXPECT_EQ(shownItem(QStringLiteral("calls-no-access"))->property("text").toString(),
              QStringLiteral("Ask the owner for access."));
    // Even the call settings, which need no key beside an allowed tab, must be gone here.
    for (const char* name : {"calls-tabs", "calls-activate", "calls-intro", "calls-settings"})
        EXPECT_FALSE(shownItem(QLatin1String(name))) << name;
}

TEST_F(CallsScreenTest, ActivateOpensTheGuideAndChecksAgainWhenItCloses) {
    CallsScreen* state = showScreen(kEveryTab);
    ASSERT_TRUE(state && state->ready());
    ASSERT_TRUE(pressShown(QStringLiteral("calls-activate")));
    EXPECT_EQ(openedTitles(), QStringList{QStringLiteral("Call centre setup")});
    const QVariantMap given = harness->property(QStringLiteral("host"), "lastProperties").toMap();
    EXPECT_EQ(given.value(QStringLiteral("buy")), QVariant(false));
    // Signing in cleared the recorded requests, so this one is the screen's first check. Opening
    // the guide must not send another.
    EXPECT_EQ(countOf("GET", kNumbersPath), 1);

    // The number went away meanwhile, and without an engine link the check cannot ask for lines.
    layNumbers(Json::array());
    // Runs the callback that the screen handed over with the page, as a real host would on
    // closing; that callback starts the second check.
    closeLastPage();
    // The phone was ready before, so this also shows that an earlier good answer does not outlive
    // a failed check.
    ASSERT_TRUE(waitOn(*state, [state] { return state->checkFailed(); }));
    EXPECT_FALSE(state->ready());
    EXPECT_EQ(countOf("GET", kNumbersPath), 2);
    EXPECT_TRUE(waitVisible(QStringLiteral("calls-intro")));
}

TEST_F(CallsScreenTest, SetUpOpensTheSameGuideAndAReadyPhoneShowsTheTabsAfterIt) {
    CallsScreen* state = showScreen(kEveryTab, 0, false);
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitVisible(QStringLiteral("calls-setup-panel")));
    // The same button serves both states: its label is "Set up" until the phone is ready and
    // "Activate" afterwards.
    EXPECT_EQ(shownText(QStringLiteral("calls-activate")), QStringLiteral("Set up"));
    ASSERT_TRUE(pressShown(QStringLiteral("calls-activate")));
    EXPECT_EQ(openedTitles(), QStringList{QStringLiteral("Call centre setup")});
    EXPECT_FALSE(state->ready());

    // The number has to be laid before the page closes, because closing starts the check that
    // should find it.
    layNumbers(Json::array({boughtNumber("n1", "+447700900001", "active", "line-1")}));
    closeLastPage();
    ASSERT_TRUE(waitOn(*state, [state] { return state->ready(); }));
    EXPECT_FALSE(state->checkFailed());
    EXPECT_TRUE(waitVisible(QStringLiteral("calls-tabs")));
    EXPECT_EQ(shownText(QStringLiteral("calls-activate")), QStringLiteral("Activate"));
}

TEST_F(CallsScreenTest, AFailedCheckShowsTheFailureLineUntilTryAgainAnswers) {
    // Signing in first lets the fault be in place before showScreen starts the first check.
    // showScreen still lays the active number; the fault hides it until it is cleared, and then
    // trying again finds it.
    enterAs(QStringLiteral("acct_owner"));
    cloud->fault(
        answerWith(kNumbersPath, 500, Json{{"error", {{"code", "server_error"}, {"message", "Down."}}}}));
    CallsScreen* state = showScreen(kEveryTab);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->checkFailed());
    ASSERT_TRUE(waitVisible(QStringLiteral("calls-check-failed")));
    EXPECT_EQ(shownText(QStringLiteral("calls-check-failed")),
              QStringLiteral("Could not check your phone connection. Try again."));
    EXPECT_FALSE(shownItem(QStringLiteral("calls-tabs")));
    // The failure line replaces the waiting state; seeing both would leave the owner unsure
    // whether a check still runs.
    EXPECT_FALSE(shownItem(QStringLiteral("calls-checking")));

    cloud->clearFaults();
    ASSERT_TRUE(pressShown(QStringLiteral("calls-try-again")));
    ASSERT_TRUE(waitOn(*state, [state] { return state->ready(); }));
    EXPECT_FALSE(state->checkFailed());
    EXPECT_TRUE(waitVisible(QStringLiteral("calls-tabs")));
}

TEST_F(CallsScreenTest, OnlyTheLatestOfOverlappingChecksIsShown) {
    CallsScreen* state = showScreen(kEveryTab);
    ASSERT_TRUE(state && state->ready());
    // The requests sent so far: the slow check will stand at this index in the record and the
    // quick one right after it.
    const int before = countOf("GET", kNumbersPath);
    // A slow check that will find the number ready...
    CloudStandin::Fault slow = holdAnswers(kNumbersPath, std::chrono::milliseconds(1500));
    // Used up by one request, so that the second check is not held as well.
    slow.count = 1;
    cloud->fault(slow);
    state->check();
    // The slow request must have taken its fault before the failing one is laid; otherwise the two
    // checks could take each other's answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countOf("GET", kNumbersPath) == before + 1; }, 10'000));
    // ...then a quick one that fails.
    CloudStandin::Fault down =
        answerWith(kNumbersPath, 500, Json{{"error", {{"code", "server_error"}, {"message", "Down."}}}});
    down.count = 1;
    cloud->fault(down);
    state->check();
    ASSERT_TRUE(waitOn(*state, [state] { return state->checkFailed(); }));
    // The slow answer comes last and is not shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Status 200 at that index shows that the slow check was answered with success, so
            // from here on its result could reach the screen.
            const std::vector<Json> sent = recorded("GET", kNumbersPath);
            return sent.size() == std::size_t(before + 2) &&
                   sent[std::size_t(before)].value("status", 0) == 200;
        },
        10'000));
    // This wait is meant to run out: it gives the late answer half a second to do harm and ends
    // early only if the phone turns ready.
    EXPECT_FALSE(QTest::qWaitFor([state] { return state->ready(); }, 500));
    EXPECT_TRUE(state->checkFailed());
}

TEST_F(CallsScreenTest, OpenedAtTheMessagesTabShowsItOnceThePhoneIsReady) {
    CallsScreen* state = showScreen(kEveryTab, 3);
    ASSERT_TRUE(state && state->ready());
    EXPECT_EQ(state->shownTab(), 3);
    ASSERT_TRUE(waitVisible(QStringLiteral("calls-body")));
    QObject* page = shownItem(QStringLiteral("calls-body"))->property("item").value<QObject*>();
    ASSERT_TRUE(page);
    // Types defined in QML get a generated suffix on their class name, so only the beginning can
    // be compared.
    EXPECT_TRUE(QString::fromLatin1(page->metaObject()->className()).startsWith(u"CustomerMessagesPage"))
        << page->metaObject()->className();
    // The calls list must not exist in sight behind the messages; it appears once its own tab is
    // chosen.
    EXPECT_FALSE(shownItem(QStringLiteral("calls-list")));
    // Choosing the calls tab makes its list.
    state->chooseTab(0);
    EXPECT_TRUE(waitVisible(QStringLiteral("calls-list")));
}

TEST_F(CallsScreenTest, DeletingCallsTwiceMakesTwoFreshLists) {
    CallsScreen* state = showScreen(kEveryTab);
    ASSERT_TRUE(state && state->ready());
    ASSERT_TRUE(waitVisible(QStringLiteral("calls-list")));
    // A QPointer turns null when its item is destroyed, which tells a newly made list from the old
    // one shown again.
    QPointer<QQuickItem> first = shownItem(QStringLiteral("calls-list"));
    EXPECT_EQ(state->listKey(), 0);
    // False stands for no deletion, so neither the key nor the list may change.
    state->callsDeleted(false);
    EXPECT_EQ(state->listKey(), 0);
    // Nor does any other change of the state (the session's notices) remake the list.
    emit state->changed();
    // Items given up with deleteLater live until this event is delivered. Without it, a list
    // wrongly remade would still look alive on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(shownItem(QStringLiteral("calls-list")), first.data());

    state->callsDeleted(true);
    // The key counts up because each deletion has to change it: a flag already set by the first
    // would not change at the second, and the old list would stay.
    EXPECT_EQ(state->listKey(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000)) << "the first list stays";
    // Taken after the first list is gone, so it can only be its successor.
    QPointer<QQuickItem> second = shownItem(QStringLiteral("calls-list"));
    ASSERT_TRUE(second);
    state->callsDeleted(true);
    EXPECT_EQ(state->listKey(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000));
    EXPECT_TRUE(waitVisible(QStringLiteral("calls-list")));
}

TEST_F(CallsScreenTest, AShortcutShowsOnlyWhenTheGateGivesItsPage) {
    enterAs(QStringLiteral("acct_owner"));
    QQmlComponent page(&harness->engine());
    // The page declares a model because the shortcut hands one over among its properties.
    page.setData("import QtQuick\nItem { property var model: null }", QUrl());
    ASSERT_TRUE(page.isReady());
    harlune::ui::UiExtras* gate = gateOf(kEveryTab + QSet<QString>{QStringLiteral("page.agents")});
    // Both shortcuts have a page, and the same one, so the gate alone makes the difference: it
    // allows "page.agents" and has no key for the assistant.
    gate->pages = {{QStringLiteral("assistant"), QVariant::fromValue<QObject*>(&page)},
                   {QStringLiteral("agents"), QVariant::fromValue<QObject*>(&page)}};
    CallsScreen screen;
    screen.setExtras(gate);
    screen.setSessionObject(session.get());
    EXPECT_FALSE(screen.receptionistShown());
    // A refused shortcut gives an empty map, so a caller that ignores the shown flag still gets no
    // component to open.
    EXPECT_TRUE(screen.shortcutPage(QStringLiteral("assistant")).isEmpty());
    EXPECT_TRUE(screen.flowShown());
    const QVariantMap flow = screen.shortcutPage(QStringLiteral("agents"));
    EXPECT_EQ(flow.value(QStringLiteral("component")).value<QObject*>(), &page);
    EXPECT_TRUE(flow.value(QStringLiteral("properties")).toMap().contains(QStringLiteral("model")));
    EXPECT_TRUE(screen.canDeleteCalls());
}

// The calls list over a real engine behind a stand-in of its own; the phone is ready through the session's.
class CallsListTest : public CallsTest {
protected:
    // One engine serves all cases of the suite, so calls and settings outlive a case; each case
    // gets a model of its own.
    static void SetUpTestSuite() { engine = new testing::RemoteEngine(); }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(engine, nullptr);
        model = engine->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
        // Removes the calls that earlier cases left in the shared engine, since their tiles would
        // otherwise appear in this list.
        for (const Json& call : runTask(model->db().all(QStringLiteral("calls"))))
            runTask(model->db().delete_(QStringLiteral("calls"), call["id"].get<qint64>()));
    }
    void TearDown() override {
        // The view holds a plain pointer to the model, so it goes first; the model follows, and
        // the session goes with the base class.
        harness.reset();
        model.reset();
        CallsTest::TearDown();
    }

    // Returns the row's id, from which tileOf makes the name of its tile. The calls differ in name
    // and start time alone.
    qint64 addCall(const char* name, qint64 startedAt) {
        return runTask(
            model->db().insert(QStringLiteral("calls"), Json{{"direction", "inbound"},
                                                             {"name", name},
                                                             {"number", "+447700900555"},
                                                             {"started_at", startedAt},
                                                             {"outcome", "Answered"},
                                                             {"summary", "Asked about opening hours."},
                                                             {"transcript", "[]"}}));
    }

    void showCalls(const QString& account) {
        // Signing in comes before the fault and the view, because the screen checks the phone as
        // soon as it gets the session.
        enterAs(account);
        // Answered as for the owner: a member who may not read the numbers never gets past the phone check.
        cloud->fault(answerWith(kNumbersPath, 200, Json{{"numbers", Json::array({readyNumber})}}));
        showScreen();
    }
    // The screen over the engine model; the session is in place.
    void showScreen(const QString& wording = QStringLiteral("en"), Look look = {}) {
        harlune::ui::UiExtras* gate = gateOf(kEveryTab);
        RemoteModel* engineModel = model.get();
        ASSERT_TRUE(showView(QStringLiteral("CallsScreen"), {}, wording, look, {820, 900},
                             [gate, engineModel](QQuickItem* shown) {
                                 shown->property("state").value<CallsScreen*>()->setExtras(gate);
                                 shown->setProperty("model", QVariant::fromValue<QObject*>(engineModel));
                             }));
    }
    static QString tileOf(qint64 id) { return QStringLiteral("call-%1").arg(id); }
    // Whether the engine still lists the call (deleted calls are kept, marked deleted).
    bool listed(qint64 id) {
        // A null deletion mark counts as still listed; a row that is missing altogether counts as
        // not listed.
        for (const Json& call : runTask(model->db().all(QStringLiteral("calls"))))
            if (call["id"] == id)
                return !call.contains("deleted_at") || call["deleted_at"].is_null();
        return false;
    }

    static inline testing::RemoteEngine* engine = nullptr;
    std::unique_ptr<RemoteModel> model;
    const Json readyNumber = boughtNumber("n1", "+447700900001", "active", "line-1");
};

TEST_F(CallsListTest, TheOwnerDeletesACallFromItsSheet) {
    const qint64 kept = addCall("Kept Caller", 1'700'000'000'000);
    const qint64 gone = addCall("Gone Caller", 1'700'000'100'000);
    showCalls(QStringLiteral("acct_owner"));
    ASSERT_TRUE(waitVisible(tileOf(gone)));
    ASSERT_TRUE(waitVisible(tileOf(kept)));
    ASSERT_TRUE(pressShown(tileOf(gone)));
    ASSERT_TRUE(waitVisible(QStringLiteral("call-sheet-title")));
    EXPECT_EQ(shownText(QStringLiteral("call-sheet-title")), QStringLiteral("Gone Caller"));
    ASSERT_TRUE(pressShown(QStringLiteral("call-delete")));
    // The first press only asks; the call goes after this second one, so the test needs both.
    ASSERT_TRUE(pressShown(QStringLiteral("delete-yes")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownItem(tileOf(gone)); }, 10'000));
    // The sheet has to close by itself, as the call it shows no longer exists.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownItem(QStringLiteral("call-sheet-title")); }, 5000));
    EXPECT_TRUE(waitVisible(tileOf(kept)));
    // The tile could vanish from the view alone, so the engine is asked too, and the other call
    // must have survived.
    EXPECT_FALSE(listed(gone));
    EXPECT_TRUE(listed(kept));
}

TEST_F(CallsListTest, OthersOpenACallButAreNotOfferedItsDelete) {
    const qint64 call = addCall("Viewer's Caller", 1'700'000'000'000);
    showCalls(QStringLiteral("acct_viewer"));
    ASSERT_TRUE(stateOf<CallsScreen>());
    EXPECT_FALSE(stateOf<CallsScreen>()->canDeleteCalls());
    ASSERT_TRUE(pressShown(tileOf(call)));
    ASSERT_TRUE(waitVisible(QStringLiteral("call-sheet-summary")));
    EXPECT_EQ(shownText(QStringLiteral("call-sheet-summary")), QStringLiteral("Asked about opening hours."));
    // Checked once the summary is visible, so the sheet is surely built and the button is not
    // merely late.
    EXPECT_FALSE(shownItem(QStringLiteral("call-delete")));
    EXPECT_TRUE(listed(call));
}

TEST_F(CallsListTest, CallSettingsOpenAsAHubPageOverTheEngine) {
    showCalls(QStringLiteral("acct_owner"));
    ASSERT_TRUE(pressShown(QStringLiteral("calls-settings")));
    EXPECT_EQ(openedTitles(), QStringList{QStringLiteral("Call settings")});
    const QVariantMap given = harness->property(QStringLiteral("host"), "lastProperties").toMap();
    // The settings page must work on the very model the screen was given, not on another
    // connection.
    EXPECT_EQ(given.value(QStringLiteral("engine")).value<QObject*>(), model.get());
    QVariant made;
    // The host only notes what it is asked to open, so the page is built here from the noted body
    // and properties before its switch can be pressed.
    ASSERT_TRUE(QMetaObject::invokeMethod(harness->find(QStringLiteral("host")), "makeLast",
                                          Q_RETURN_ARG(QVariant, made)));
    ASSERT_TRUE(made.value<QQuickItem*>());
    EXPECT_EQ(made.value<QQuickItem*>()->objectName(), QStringLiteral("call-settings"));
    // Another case may have left the setting either way, so the test expects the opposite of what
    // it finds, not a fixed value.
    const bool recording = model->recordCalls();
    const int sentBefore = engine->sentCount(QStringLiteral("setRecordCalls"));
    ASSERT_TRUE(pressShown(QStringLiteral("record-calls")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine->sentCount(QStringLiteral("setRecordCalls")) == sentBefore + 1; }, 10'000));
    // The count before the press is also the index of the new command: with 2 sent earlier, the
    // new one is at index 2. Its argument must be the negated setting.
    EXPECT_EQ(engine->sent(QStringLiteral("setRecordCalls"), sentBefore)["a"], Json::array({!recording}));
    // The switch follows the engine once its state comes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->recordCalls() != recording; }, 10'000));
    // Puts the setting back, because the engine is shared with the other cases.
    runTask(model->setRecordCalls(recording));
}

TEST_F(CallsListTest, Pictures) {
    addCall("Maya Green", 1'700'000'000'000);
    const qint64 newest = addCall("Tom Reed", 1'700'000'100'000);
    // One session serves all six pictures; each round lays the numbers again and loads a new view
    // over it.
    enterAs(QStringLiteral("acct_owner"));
    struct Shot {
        const char* name;
        bool ready;
        const char* wording;
        Look look;
    };
    for (const Shot& shot :
         {Shot{"calls_ready", true, "en", {}}, Shot{"calls_ready_dark", true, "en", {true, false}},
          Shot{"calls_ready_fa", true, "faDigits", {false, true}}, Shot{"calls_setup", false, "en", {}},
          Shot{"calls_setup_dark", false, "en", {true, false}},
          Shot{"calls_setup_fa", false, "faDigits", {false, true}}}) {
        SCOPED_TRACE(shot.name);
        // Without a number, and with no connected line on the engine, the phone is not ready.
        layNumbers(shot.ready ? Json::array({readyNumber}) : Json::array());
        showScreen(QLatin1String(shot.wording), shot.look);
        CallsScreen* state = stateOf<CallsScreen>();
        ASSERT_TRUE(state);
        ASSERT_TRUE(waitOn(*state, [state] { return state->readyKnown(); }));
        EXPECT_EQ(state->ready(), shot.ready);
        // Having no phone is an answer, not a failure: with the engine model at hand the check can
        // ask for lines and finds none connected.
        EXPECT_FALSE(state->checkFailed());
        ASSERT_TRUE(waitVisible(QLatin1String(shot.ready ? "calls-list" : "calls-setup-panel")));
        if (shot.ready) {
            // The list can be visible while still empty, so the picture waits for a tile.
            ASSERT_TRUE(waitVisible(tileOf(newest)));
        }
        runFrames();
        savePicture(QLatin1String(shot.name));
    }
}

} // namespace
} // namespace brenvik::calls_testing
