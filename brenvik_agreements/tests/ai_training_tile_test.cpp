/*
 * Drives the tile's state object without a view. Its load and save are held calls: the test starts
 * one, checks the state in between, wakes it, and lets settle deliver the outcome. HeldCalls
 * counts the loads and records each value a save asked for, so the tests can also prove that no
 * call was made.
 */
#include "brenvik_agreements/ai_training_tile.h"

#include "brenvik_agreements/tests/tile_calls.h"
#include "brenvik_environment/api_exception.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace brenvik {
namespace {

using agreements_testing::HeldCalls;
using agreements_testing::heldLoad;
using agreements_testing::heldSave;
using agreements_testing::settle;

class AiTrainingTileTest : public ::testing::Test {
protected:
    // Must stay declared before the tile: members are initialised in this order, and made() reads
    // calls while the tile is being initialised.
    std::shared_ptr<HeldCalls> calls = std::make_shared<HeldCalls>();
    std::unique_ptr<AiTrainingTileState> tile = made();

    // Ties the new tile to whatever calls points to now. A test that swaps calls has to make a new
    // tile afterwards, or the old tile keeps using the earlier ones.
    std::unique_ptr<AiTrainingTileState> made() {
        auto state = std::make_unique<AiTrainingTileState>();
        state->load = heldLoad(calls);
        state->save = heldSave(calls);
        return state;
    }
    // Brings the tile to a known value through the ordinary load. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void loaded(AiTrainingConsent answer) {
        calls->loadAnswer = [answer] { return answer; };
        tile->shown();
        calls->loadGo.wake();
        settle();
        ASSERT_TRUE(tile->known());
    }
};

TEST_F(AiTrainingTileTest, ItLoadsOnceWhenFirstShownAndThenShowsTheSwitch) {
    EXPECT_FALSE(tile->known());
    EXPECT_FALSE(tile->canChange());
    EXPECT_FALSE(tile->showsSwitch());
    tile->shown();
    // A second showing while the load runs must not start another one; the count of 1 below proves
    // it.
    tile->shown();
    EXPECT_TRUE(tile->loading());
    EXPECT_TRUE(tile->showsProgress());
    EXPECT_FALSE(tile->showsSwitch());
    // Set after the load began: a held load takes its answer when it is let go, not when it
    // starts.
    calls->loadAnswer = [] { return AiTrainingConsent{false, true}; };
    calls->loadGo.wake();
    settle();
    EXPECT_EQ(calls->loads, 1);
    EXPECT_FALSE(tile->loading());
    // An optional holding false means "known and off", which is different from the empty optional
    // of a tile that has not loaded.
    EXPECT_EQ(tile->allowed(), std::optional<bool>(false));
    EXPECT_TRUE(tile->canChange());
    EXPECT_TRUE(tile->showsSwitch());
    EXPECT_FALSE(tile->showsOwnersNote());
    EXPECT_EQ(tile->problem(), std::nullopt);
}

TEST_F(AiTrainingTileTest, ALoadFailureShowsItsSentenceAndTryAgainLoadsAgain) {
    struct Case {
        const char* name;
        const char* wording;
        std::function<AiTrainingConsent()> failure;
        QString problem;
    };
    // An ApiException shows its own message, while another exception gives the fixed sentence in
    // the tile's wording, so "socket" never appears.
    const std::vector<Case> cases{
        {"the cloud's refusal", "en",
         []() -> AiTrainingConsent { throw ApiException(403, "forbidden", "You are not a member."); },
         QStringLiteral("You are not a member.")},
        {"another failure", "en", []() -> AiTrainingConsent { throw std::runtime_error("socket"); },
         QStringLiteral("This setting could not be loaded. Try again.")},
        {"another failure in Persian", "faDigits",
         []() -> AiTrainingConsent { throw std::runtime_error("socket"); },
         QString::fromUtf16(u"این تنظیم دریافت نشد. دوباره تلاش کنید.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh calls come first and the tile second, so each case starts with a count of zero and
        // no earlier problem.
        calls = std::make_shared<HeldCalls>();
        tile = made();
        tile->setWording(QString::fromLatin1(c.wording));
        calls->loadAnswer = c.failure;
        tile->shown();
        calls->loadGo.wake();
        settle();
        EXPECT_FALSE(tile->known());
        EXPECT_EQ(tile->problem(), std::optional<QString>(c.problem));
        EXPECT_TRUE(tile->showsRetry());
        EXPECT_FALSE(tile->showsSwitch());

        calls->loadAnswer = [] { return AiTrainingConsent{true, false}; };
        tile->retry();
        EXPECT_EQ(tile->problem(), std::nullopt) << "a new load clears the problem";
        EXPECT_FALSE(tile->showsRetry());
        // The first retry is still held, so this one is ignored: one failed load plus one retry
        // makes 2.
        tile->retry();
        calls->loadGo.wake();
        settle();
        EXPECT_EQ(calls->loads, 2) << "a retry while loading does nothing";
        EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
        EXPECT_TRUE(tile->showsOwnersNote());
    }
}

TEST_F(AiTrainingTileTest, NothingChangesBeforeTheFirstLoadOrWithoutTheRightToChange) {
    // The value isn't known yet, so there is nothing to flip and no save is sent.
    tile->change(false);
    EXPECT_TRUE(calls->saves.empty());
    loaded({true, false});
    EXPECT_TRUE(tile->showsOwnersNote());
    EXPECT_EQ(tile->ownersNote(), QStringLiteral("Only the business’s owners and admins can change this."));
    tile->change(false);
    // Gives a wrongly started save the time to show up before the list is checked.
    settle();
    EXPECT_TRUE(calls->saves.empty());
    EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
    EXPECT_FALSE(tile->saving());
}

TEST_F(AiTrainingTileTest, ASaveShowsTheWantedValueAtOnceAndASecondFlipMeanwhileDoesNothing) {
    loaded({true, true});
    tile->change(false);
    // The wanted value shows before the service has answered; the save is still held here.
    EXPECT_EQ(tile->allowed(), std::optional<bool>(false));
    EXPECT_TRUE(tile->saving());
    EXPECT_TRUE(tile->showsProgress());
    EXPECT_EQ(tile->savingText(), QStringLiteral("Saving…"));
    // The flip is dropped, not queued: after settling, the list still holds the single false and
    // the tile still shows false.
    tile->change(true);
    settle();
    EXPECT_EQ(calls->saves, std::vector<bool>{false});
    EXPECT_EQ(tile->allowed(), std::optional<bool>(false));
    // The service kept something else than was asked: that is what shows.
    calls->saveAnswer = [](bool) { return true; };
    calls->saveGo.wake();
    settle();
    EXPECT_FALSE(tile->saving());
    // Loaded as true, flipped to false, answered with true: the service's answer wins over the
    // value the user asked for.
    EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
    EXPECT_EQ(tile->problem(), std::nullopt);
}

TEST_F(AiTrainingTileTest, AFailedSaveFlipsTheSwitchBackWithItsSentence) {
    struct Case {
        const char* name;
        const char* wording;
        std::function<bool(bool)> failure;
        QString problem;
    };
    const std::vector<Case> cases{
        {"the cloud's refusal", "en",
         [](bool) -> bool { throw ApiException(403, "forbidden", "Only owners may change this."); },
         QStringLiteral("Only owners may change this.")},
        {"another failure", "en", [](bool) -> bool { throw std::runtime_error("reset"); },
         QStringLiteral("This setting could not be saved. Try again.")},
        {"another failure in Persian", "fa", [](bool) -> bool { throw std::runtime_error("reset"); },
         QString::fromUtf16(u"این تنظیم ذخیره نشد. دوباره تلاش کنید.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = std::make_shared<HeldCalls>();
        tile = made();
        tile->setWording(QString::fromLatin1(c.wording));
        // Starts each case from off and changeable, so the value goes false, true while saving,
        // and false again after the failure.
        loaded({false, true});
        // Replaced after loading and before the wake, so only the save fails.
        calls->saveAnswer = c.failure;
        tile->change(true);
        EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
        calls->saveGo.wake();
        settle();
        EXPECT_EQ(tile->allowed(), std::optional<bool>(false));
        EXPECT_EQ(tile->problem(), std::optional<QString>(c.problem));
        EXPECT_FALSE(tile->saving());
        EXPECT_FALSE(tile->showsRetry()) << "the value is known: the switch itself is the way to try again";
        EXPECT_TRUE(tile->showsSwitch());
    }
}

TEST_F(AiTrainingTileTest, AnswersAfterTheTileLeftTheScreenChangeNothing) {
    tile->shown();
    tile->leave();
    // Attached after leave(), so signals sent by showing or leaving are not counted, only those
    // caused by the late answer.
    QSignalSpy changes(tile.get(), &AiTrainingTileState::changed);
    calls->loadGo.wake();
    settle();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(tile->known());
    // A tile that has left doesn't load again, so the count stays at 1.
    tile->retry();
    EXPECT_EQ(calls->loads, 1);

    // A save under way when the tile goes, and a tile destroyed while its load runs.
    calls = std::make_shared<HeldCalls>();
    tile = made();
    loaded({true, true});
    tile->change(false);
    tile->leave();
    calls->saveAnswer = [](bool) -> bool { throw std::runtime_error("late"); };
    calls->saveGo.wake();
    settle();
    // The late failure is ignored as a whole: the value isn't flipped back to true and no problem
    // is set.
    EXPECT_EQ(tile->allowed(), std::optional<bool>(false));
    EXPECT_EQ(tile->problem(), std::nullopt);

    calls = std::make_shared<HeldCalls>();
    tile = made();
    tile->shown();
    // The tile is destroyed with its load still held. The fixture keeps its own share of calls, so
    // the load can still be woken, and its answer must cope with the missing tile.
    tile.reset();
    calls->loadGo.wake();
    settle();
    EXPECT_EQ(calls->loads, 1);
}

} // namespace
} // namespace brenvik
