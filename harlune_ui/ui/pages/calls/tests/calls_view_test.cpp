/*
 * Loads the CallsPage QML in a test window over a fake app model and a scripted data service, then
 * reads the drawn items back by name. A test fills the data and the model first, calls load(),
 * which waits for the call rows, and then clicks items or drives the page's own model. Results are
 * checked in three places: properties of drawn items, the fake model's log of calls and toasts,
 * and the queries and updates the data service recorded. Effects that arrive asynchronously are
 * awaited with a time limit before they are checked.
 */
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/calls/calls_page_model.h"
#include "harlune_ui/ui/pages/calls/requests_model.h"
#include "harlune_ui/ui/pages/calls/rows.h"
#include "harlune_ui/ui/pages/calls/tests/calls_fixture.h"

#include <QDateTime>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

Json call(int id, const char* direction, const char* name, const char* outcome = "Answered") {
    Json row{{"id", id},
             {"direction", direction},
             {"name", name},
             {"number", "+44 20 7946 0000"},
             {"line", "Office"},
             {"outcome", outcome},
             {"summary", "Asked about opening hours"}};
    // The id doubles as the age in hours: call 3 started three hours ago, so a higher id is an
    // older call. The cast comes before the multiplication because an int product would overflow
    // from id 597 on.
    row["started_at"] = QDateTime::currentMSecsSinceEpoch() - qint64(id) * 3'600'000;
    // Stored as JSON text inside the row, not as nested JSON. The three entries become turn-0 to
    // turn-2 in the detail, and just the middle one carries a time.
    row["transcript"] =
        R"([{"who":"them","text":"Are you open on Sunday?"},{"who":"ai","text":"Yes, from ten.","ms":1340},{"who":"note","text":"Call ended"}])";
    // A path here makes the detail's play button visible; the junk transcript test sets null
    // instead to see it hidden.
    row["recording"] = "/calls/1.wav";
    return row;
}

class CallsPageView : public ::testing::Test {
protected:
    // The page gets plain pointers to model and data, so both are declared before view: members
    // are destroyed in reverse order, and the view goes first.
    CallsFakeModel model;
    ScriptedData data;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Calls"}};
    QQuickItem* root = nullptr;

    CallsPageView() {
        model.dataService = &data;
        // Requests get a table entry of their own, empty unless a test replaces it before load().
        data.tables[QStringLiteral("requests")] = {};
    }
    // Returns void because the ASSERT macros need that. The page is handed on through root, which
    // the lookups below dereference, so they work only after a load.
    void load(Look look = {}) {
        root = view.load(QStringLiteral("CallsPage { width: parent.width; height: 868; model: app }"),
                         {900, 900}, look, {{"app", QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // The rows arrive after the page is created, so the frame is grabbed once they are in.
        ASSERT_TRUE(QTest::qWaitFor([this] { return rows()->loaded(); }, 3000));
        view.grab();
    }
    Rows* rows() const { return root->findChild<Rows*>(); }
    CallsPageModel* page() const { return root->findChild<CallsPageModel*>(); }
    QString text(const QString& name) { return view.property(name, "text").toString(); }
    // Searches from the window's content item rather than from the page, so the detail is found
    // even if it is not a child of the page.
    QQuickItem* inWindow(const QString& name) { return findItem(view.window()->contentItem(), name); }
    bool detailShown() {
        QQuickItem* title = inWindow(QStringLiteral("detail-title"));
        // A missing title and a hidden one both give false, so closing may either destroy the
        // detail or just hide it.
        return title && title->isVisible();
    }
    // The last query of the call list (the requests section asks too).
    AskedRows lastCalls() const {
        // Walks from the newest query back, so a requests query asked after the call list is
        // passed over. The match is returned as a copy, which stays valid when more queries are
        // recorded.
        for (auto it = data.asked.crbegin(); it != data.asked.crend(); ++it)
            if (it->table == QLatin1String("calls"))
                return *it;
        return {};
    }
};

TEST_F(CallsPageView, OneCallIsHeadedInTheSingular) {
    data.answer = {call(1, "incoming", "Sam")};
    load();
    EXPECT_EQ(text("calls-heading"), QStringLiteral("1 call"));
    // Looked up under call-tile-1, so that a title in some other tile cannot answer.
    EXPECT_EQ(findItem(view.find("call-tile-1"), "tile-title")->property("text").toString(),
              QStringLiteral("Sam"));
    EXPECT_FALSE(view.find("calls-empty")->isVisible());
    EXPECT_EQ(text("page-title"), QStringLiteral("Calls"));
    view.savePng(QStringLiteral("calls-one"));
}

TEST_F(CallsPageView, NoCallsShowTheEmptyState) {
    // With no answer scripted the list is empty, and zero takes the plural.
    load();
    EXPECT_EQ(text("calls-heading"), QStringLiteral("0 calls"));
    ASSERT_TRUE(view.find("calls-empty")->isVisible());
    EXPECT_EQ(view.property("calls-empty", "title").toString(), QStringLiteral("Nothing here yet"));
}

TEST_F(CallsPageView, AFailedQueryLeavesOnlyTheGap) {
    data.fails = true;
    // Loaded by hand because load() waits for the rows to report loaded, while here the query
    // fails.
    root = view.load(QStringLiteral("CallsPage { width: parent.width; height: 868; model: app }"), {900, 900},
                     {}, {{"app", QVariant::fromValue<QObject*>(&model)}});
    ASSERT_TRUE(root);
    // One answer for the calls and one for the requests: both queries have to come back before the
    // frame is taken.
    ASSERT_TRUE(QTest::qWaitFor([this] { return data.answered >= 2; }, 3000));
    view.grab();
    EXPECT_TRUE(view.find("calls-gap")->isVisible());
    EXPECT_FALSE(view.find("calls-heading-panel")->isVisible());
    EXPECT_FALSE(view.find("calls-empty")->isVisible());
}

TEST_F(CallsPageView, TheTestsSegmentFiltersAndShowsTheHostSlot) {
    data.answer = {call(1, "test", "Run")};
    load();
    EXPECT_EQ(view.property("calls.tests", "key").toString(), QString());
    EXPECT_EQ(lastCalls().where, QStringLiteral("deleted_at IS NULL"));
    page()->setFilter(QStringLiteral("test"));
    // The unfiltered query carries no arguments, so their presence tells that the filtered query
    // has been asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastCalls().args.has_value(); }, 3000));
    EXPECT_EQ(lastCalls().where, QStringLiteral("deleted_at IS NULL AND direction = ?"));
    // The direction is bound to the placeholder and is not written into the SQL text.
    EXPECT_EQ(*lastCalls().args, QList<Json>{Json("test")});
    // The choice is also written to the app model, which is where the page picks it up when it is
    // opened again.
    EXPECT_EQ(model.callsFilter(), QStringLiteral("test"));
    EXPECT_EQ(view.property("calls.tests", "key").toString(), QStringLiteral("calls.tests"));
    page()->setFilter(QStringLiteral("all"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lastCalls().args.has_value(); }, 3000));
    EXPECT_EQ(view.property("calls.tests", "key").toString(), QString());
    // An unknown key must not become the filter.
    page()->setFilter(QStringLiteral("bogus"));
    EXPECT_EQ(page()->filter(), QStringLiteral("all"));
}

TEST_F(CallsPageView, OpensOnTheSegmentChosenLast) {
    // Set before load() because the page takes its first filter from the model, and its query must
    // already carry it.
    model.setCallsFilter(QStringLiteral("outgoing"));
    load();
    EXPECT_EQ(page()->filter(), QStringLiteral("outgoing"));
    EXPECT_EQ(*lastCalls().args, QList<Json>{Json("outgoing")});
}

TEST_F(CallsPageView, CallSettingsOfferOneToMaxLinesAndChangeTheModel) {
    model.linesValue = 9; // not offered: the first entry shows
    load();
    EXPECT_EQ(page()->lineItems().size(), 4);
    // 9 is not among the four entries, so the value falls back to 1 rather than showing a choice
    // the list lacks.
    EXPECT_EQ(page()->lineValue(), 1);
    page()->chooseLines(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->lineValue() == 3; }, 3000));
    page()->setRecord(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->recordCalls(); }, 3000));
    // The log holds name=value strings and contains() compares whole entries; true is logged as 1.
    EXPECT_TRUE(model.calls.contains(QStringLiteral("setLines=3")));
    EXPECT_TRUE(model.calls.contains(QStringLiteral("setRecordCalls=1")));
    view.grab();
    EXPECT_TRUE(view.property("record-calls", "value").toBool());
}

TEST_F(CallsPageView, TheDetailShowsTurnsCopiesAndDeletes) {
    data.answer = {call(1, "incoming", "Sam")};
    load();
    view.click(view.find("call-tile-1"));
    // turn-2 is the last of the three turns, so once it exists the conversation has been filled
    // in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inWindow("detail-title") && inWindow("turn-2"); }, 3000));
    view.grab();
    EXPECT_EQ(inWindow("detail-title")->property("text").toString(), QStringLiteral("Sam"));
    EXPECT_TRUE(inWindow("detail-play")->isVisible());
    // 1340 ms is shown in seconds with one decimal: 1.34 becomes 1.3.
    EXPECT_EQ(findItem(inWindow("turn-1"), "turn-took")->property("text").toString(),
              QStringLiteral("1.3 s"));
    // The first turn has no ms, so its time label stays hidden rather than showing a zero.
    EXPECT_FALSE(findItem(inWindow("turn-0"), "turn-took")->isVisible());
    view.savePng(QStringLiteral("calls-detail"));

    view.click(inWindow("detail-copy"));
    // The speaker codes turn into words in the copied text: them becomes Caller, ai becomes AI and
    // note becomes Note.
    EXPECT_TRUE(model.calls.contains(
        QStringLiteral("copy=Caller: Are you open on Sunday?\nAI: Yes, from ten.\nNote: Call ended")));
    EXPECT_TRUE(model.toasts.contains(QStringLiteral("Conversation copied")));
    view.click(inWindow("detail-play"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.calls.contains(QStringLiteral("playRecording=/calls/1.wav")); }, 3000));

    // Taken before the click, so that a higher count afterwards can only come from a query made
    // since.
    const int asked = data.answered;
    view.click(inWindow("detail-delete"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detailShown(); }, 3000));
    EXPECT_TRUE(model.calls.contains(QStringLiteral("deleteCall=1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.answered > asked; }, 3000)) << "the list is read again";
}

TEST_F(CallsPageView, AFailedDeleteStillClosesAndKeepsTheRow) {
    data.answer = {call(1, "incoming", "Sam")};
    model.deleteFails = true;
    load();
    view.click(view.find("call-tile-1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inWindow("detail-delete"); }, 3000));
    view.click(inWindow("detail-delete"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detailShown(); }, 3000)) << model.calls.join(";").toStdString();
    // The detail closes all the same, but the call stays listed and no toast appears.
    EXPECT_EQ(rows()->count(), 1);
    EXPECT_TRUE(model.toasts.isEmpty());
}

TEST_F(CallsPageView, AJunkTranscriptShowsAsOneNote) {
    Json row = call(1, "incoming", "Sam");
    // Text that does not parse as JSON is kept whole as a single note, with its angle brackets
    // unchanged.
    row["transcript"] = "<b>not</b> json";
    row["recording"] = nullptr;
    data.answer = {row};
    load();
    view.click(view.find("call-tile-1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inWindow("turn-0"); }, 3000));
    view.grab();
    EXPECT_FALSE(inWindow("turn-1"));
    EXPECT_EQ(findItem(inWindow("turn-0"), "turn-label")->property("text").toString(),
              QStringLiteral("Note"));
    EXPECT_EQ(findItem(inWindow("turn-0"), "turn-text")->property("text").toString(),
              QStringLiteral("<b>not</b> json"));
    EXPECT_FALSE(inWindow("detail-play")->isVisible());
}

TEST_F(CallsPageView, RequestsShowThirtyAndCountNewOverAll) {
    QList<Json> requests;
    // Ids run from 31 down to 1 and the section draws the first thirty, so 31 to 2 appear and 1 is
    // left out. Ids 1 and 2 are new, so a heading of 2 new proves that the count covers the
    // undrawn row too.
    for (int id = 31; id >= 1; --id)
        requests.append(Json{{"id", id},
                             {"kind", id % 2 ? "booking" : "order"},
                             {"name", "Sam"},
                             {"summary", "Table for two"},
                             {"status", id <= 2 ? "new" : "done"},
                             {"created_at", 1000}});
    data.tables[QStringLiteral("requests")] = requests;
    load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.find("request-31"); }, 3000));
    view.grab();
    EXPECT_EQ(findItem(view.find("requests-section"), "section-title")->property("text").toString(),
              QStringLiteral("Messages, bookings and orders · 2 new"));
    EXPECT_TRUE(view.find("request-2"));
    EXPECT_FALSE(view.find("request-1"));
    ASSERT_TRUE(view.find("mark-done-2"));
    EXPECT_TRUE(view.find("mark-done-2")->isVisible());
    EXPECT_FALSE(view.find("mark-done-3")->isVisible());
    // The row is below the fold of the test window: the button's action is the model's.
    root->findChild<RequestsModel*>()->markDone(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !data.updates.isEmpty(); }, 3000));
    // An update is recorded as table/id=JSON, and only the status is written.
    EXPECT_EQ(data.updates, QList<QString>{QStringLiteral("requests/2={\"status\":\"done\"}")});
}

TEST_F(CallsPageView, PicturesLightDarkAndRightToLeft) {
    // Awkward names on purpose: markup, a right-to-left override closed by its pop character, an
    // empty name and a blocked caller.
    data.answer = {call(1, "incoming", "Sam"),
                   call(2, "outgoing", "<b>Long name</b> \u202Eevil\u202C", "No answer"),
                   call(3, "test", "", "Test"), call(4, "incoming", "Blocked caller", "Blocked")};
    data.tables[QStringLiteral("requests")] = {Json{{"id", 1},
                                                    {"kind", "booking"},
                                                    {"name", "Ann"},
                                                    {"summary", "Table for four at 8"},
                                                    {"status", "new"},
                                                    {"created_at", 1000}}};
    for (const auto& [name, look] :
         {std::pair{"calls-light", Look{}}, std::pair{"calls-dark", Look{true, false}},
          std::pair{"calls-rtl", Look{false, true}}}) {
        // Each pass replaces root with a new page on the same model and data, so rows() below
        // reads the page just loaded.
        load(look);
        // load() waits for the call rows only; the request has to be awaited separately to be in
        // the picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.find("request-1"); }, 3000));
        view.grab();
        EXPECT_EQ(rows()->count(), 4);
        EXPECT_FALSE(view.savePng(QString::fromLatin1(name)).isEmpty());
    }
}

} // namespace
} // namespace harlune::ui::testing
