// Deleting a call from its sheet over a real cloud session on the stand-in: only the owner or an admin sees
// the delete, which runs the record deletion for that one call and, when it deleted, reloads the list.

#include "brenvik_app/src/cloud/business/calls/simple_calls_list.h"
#include "brenvik_app/src/cloud/business/engine/deletion_api.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "brenvik_app/src/cloud/business/calls/tests/calls_fakes.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using calls_testing::ScriptedCalls;

// Previews one call and deletes what it is asked to; notes both.
class OneCallDeletion : public DeletionApi {
public:
    // Lives outside the deletion object, since the factory makes a new one on each call and the
    // test never holds it.
    struct Log {
        std::vector<Json> previews{};
        std::vector<Json> deletions{};
    };
    explicit OneCallDeletion(std::shared_ptr<Log> log)
        : _log(std::move(log)) {}
    // The count of 1 is the number that the confirmed deletion has to bring back as `expected`.
    QCoro::Task<DeletePlan> preview(DeleteRequest request) const override {
        _log->previews.push_back(request.toJson());
        DeletePlan plan;
        plan.count = 1;
        plan.summary = QStringLiteral("1 call");
        co_return plan;
    }
    // Reports everything expected as deleted, which is the full success that makes the list
    // reload. `expected` is added to the noted request so that one comparison covers both
    // arguments.
    QCoro::Task<DeletePlan> remove(DeleteRequest request, qint64 expected) const override {
        Json asked = request.toJson();
        asked["expected"] = expected;
        _log->deletions.push_back(asked);
        DeletePlan done;
        done.deleted = expected;
        done.batch = QStringLiteral("batch-1");
        co_return done;
    }

private:
    // The methods are const, but that covers only the pointer, so they can still write to the log
    // it points to.
    std::shared_ptr<Log> _log;
};

class CallsDeleteView : public session_testing::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The factories are static and outlast the fixture, so the old ones are kept and put back
        // in TearDown; otherwise later tests in the process would get the scripted calls.
        previousCalls = CallsApi::make;
        // The lambda holds its own shared pointer, which keeps the script alive for as long as the
        // factory is installed.
        CallsApi::make = [script = script](harlune::ui::AppModel*) {
            return std::unique_ptr<CallsApi>(new ScriptedCalls(script));
        };
        previousDeletion = DeletionApi::make;
        DeletionApi::make = [log = log](harlune::ui::AppModel*) {
            return std::unique_ptr<DeletionApi>(new OneCallDeletion(log));
        };
        // The first load shows 100, 99 and 98 and the second 99 and 98, as an engine would answer
        // once call 100 is gone.
        script->pages = {calls_testing::callPage(100, 3), calls_testing::callPage(99, 2)};
    }
    void TearDown() override {
        // The view goes first, because its QML refers to the session, which the base class may
        // take down, and to the model.
        view.reset();
        CallsApi::make = previousCalls;
        DeletionApi::make = previousDeletion;
        SessionTest::TearDown();
    }
    // Signs in before the view is loaded, so the sheet finds the account's role in place, and ends
    // with the sheet of call 100 open.
    void showAs(const QString& account, const QString& tenant) {
        signInToWorkspace(account, tenant);
        view = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        ASSERT_TRUE(
            view->load(QStringLiteral("SnackMessenger { width: parent.width; height: 860\n"
                                      " CallsList { width: parent.width; engine: engineModel; "
                                      "session: cloudSession } }"),
                       {760, 900}, {},
                       {{QStringLiteral("engineModel"), QVariant::fromValue<QObject*>(&model)},
                        {QStringLiteral("cloudSession"), QVariant::fromValue<QObject*>(session.get())}}))
            << view->errors().toStdString();
        ASSERT_TRUE(waitShown(*view, QStringLiteral("call-100")));
        ASSERT_TRUE(press(*view, QStringLiteral("call-100")));
        ASSERT_TRUE(waitShown(*view, QStringLiteral("call-sheet-title")));
    }

    std::shared_ptr<ScriptedCalls::Script> script = std::make_shared<ScriptedCalls::Script>();
    std::shared_ptr<OneCallDeletion::Log> log = std::make_shared<OneCallDeletion::Log>();
    CallsApi::Factory previousCalls;
    DeletionApi::Factory previousDeletion;
    calls_testing::CallsFakeModel model;
    std::unique_ptr<ViewHarness> view;
};

TEST_F(CallsDeleteView, AnOwnerDeletesTheCallAndTheListStartsAfresh) {
    showAs(standin_client::ownerId, QStringLiteral("biz_bakery"));
    ASSERT_TRUE(press(*view, QStringLiteral("call-delete")));
    ASSERT_TRUE(press(*view, QStringLiteral("delete-yes")));
    // The second recent() is the reload; nothing in the test asks for it directly.
    ASSERT_TRUE(waitUntil([&] { return script->befores.size() == 2; }));
    ASSERT_EQ(log->deletions.size(), 1u);
    EXPECT_EQ(log->previews[0], (Json{{"list", "calls"}, {"ids", Json::array({100})}}));
    // Same list and id as the preview, plus the count the preview gave.
    EXPECT_EQ(log->deletions[0], (Json{{"list", "calls"}, {"ids", Json::array({100})}, {"expected", 1}}));
    EXPECT_EQ(script->befores[1], std::nullopt); // from the newest again
    // The sheet has to close by itself after the deletion. Row 99 was in the first page too, so
    // the next check only shows that the list is still filled; the reload is proved by the second
    // request above.
    ASSERT_TRUE(waitUntil([&] { return !shown(*view, QStringLiteral("call-sheet-title")); }));
    EXPECT_TRUE(waitShown(*view, QStringLiteral("call-99")));
}

TEST_F(CallsDeleteView, AStaffMemberSeesNoDelete) {
    // The same workspace as in the owner's test, so the account makes the difference.
    showAs(QStringLiteral("acct_section"), QStringLiteral("biz_bakery"));
    // An absence can't be waited for, so the view is grabbed once before the check.
    view->grab();
    EXPECT_FALSE(shown(*view, QStringLiteral("call-delete")));
    // Opening the sheet must not ask for a preview either.
    EXPECT_TRUE(log->previews.empty());
}

} // namespace
} // namespace brenvik
