/*
 * Checks the view model base against a real desktop state: which objects it accepts, when its
 * hooks run, and how failed work reaches the person. A small subclass counts the start hook and
 * makes the protected run() callable from a test. The state must be started before it is set as
 * the model, since the tests read its engine and toasts.
 */
#include "harlune/ui/desktop/engine_kit/desk_view_model.h"

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/core/user_error.h"

#include <QSignalSpy>

#include <QCoroTimer>
#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using testing::DeskEngineTest;

class CountingViewModel : public DeskViewModel {
public:
    using DeskViewModel::run;
    int attachedCount = 0;

protected:
    void attached() override { ++attachedCount; }
};

QCoro::Task<void> failWith(QString sentence) {
    // Suspends first, so the failure comes after run() has returned and not during the call. The
    // sentence is taken by value, so it lives on in the coroutine.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw platform::UserError(sentence);
}

class DeskViewModelTest : public DeskEngineTest {};

TEST_F(DeskViewModelTest, FollowsTheDesktopStateAndNothingElse) {
    withOllama();
    startState();
    ASSERT_TRUE(engine().ai().ollamaVersion()) << "the Ollama stand-in was not seen";
    ASSERT_TRUE(engine().hardware());
    EXPECT_EQ(engine().hardware()->chip, QStringLiteral("Test CPU 8-core"));

    CountingViewModel view;
    QSignalSpy changes(&view, &DeskViewModel::changed);
    QObject stranger;
    // A plain QObject fails the cast and becomes null, which equals the model already set, so
    // nothing is attached.
    view.setModelObject(&stranger);
    EXPECT_EQ(view.state(), nullptr);
    EXPECT_EQ(view.engine(), nullptr);
    EXPECT_EQ(view.attachedCount, 0);

    view.setModelObject(state.get());
    EXPECT_EQ(view.engine(), &engine());
    EXPECT_EQ(view.attachedCount, 1);
    // Setting the model has already emitted changed(), so only the difference after the
    // notification counts.
    const int before = int(changes.count());
    state->notifyListeners();
    EXPECT_EQ(changes.count(), before + 1);

    // Going through null makes the second set a real change; setting the same state again would
    // return early.
    view.setModelObject(nullptr);
    view.setModelObject(state.get());
    EXPECT_EQ(view.attachedCount, 1) << "a view starts its work once";
}

TEST_F(DeskViewModelTest, AFailureOfUnawaitedWorkIsShownAsItsSentence) {
    startState();
    CountingViewModel view;
    view.setModelObject(state.get());
    view.run(failWith(QStringLiteral("Ollama did not start.")));
    EXPECT_TRUE(toasted(QStringLiteral("Ollama did not start.")));
}

} // namespace
} // namespace harlune::desk
