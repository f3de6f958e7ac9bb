// The AI-training tile bound to its two cloud calls, against the cloud stand-in.

#include "brenvik_agreements/ai_training_tile.h"
#include "brenvik_app/src/cloud/agreement_requests.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "harlune_ui/testing/window_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace brenvik {
namespace {

using harlune::ui::testing::waitUntil;
using platform::testing::CloudStandin;

// Load and save share this path, and fault() matches requests on it, so it has to carry the same
// business id that tileOver() passes.
const QString consentPath = QStringLiteral("/api/t/biz_bakery/ai-training");

// Builds tiles over a CloudStandin client and plants faults on the consent path. The setting
// itself lives in the cloud, so a second tile can check what a first one saved.
class AiTrainingOverStandin : public standin_client::StandinClientTest {
protected:
    // A tile for the bakery as `account` sees it, shown and loaded.
    std::unique_ptr<AiTrainingTileState> tileAs(const QString& account) {
        std::shared_ptr<ControlApi> api = signedInApi(account);
        return tileOver(api);
    }
    std::unique_ptr<AiTrainingTileState> tileOver(std::shared_ptr<ControlApi> api) {
        auto tile = std::make_unique<AiTrainingTileState>();
        // Both callbacks share ownership of the client, so it lives as long as the tile can call
        // it. They have to be in place before shown(), which starts the load.
        tile->load = [api] { return loadAiTraining(*api, QStringLiteral("biz_bakery")); };
        tile->save = [api](bool wanted) {
            return saveAiTraining(*api, QStringLiteral("biz_bakery"), wanted);
        };
        tile->shown();
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // function returns a tile.
        EXPECT_TRUE(waitUntil([&] { return !tile->loading(); }));
        return tile;
    }
    void fault(const QByteArray& method, CloudStandin::FaultKind kind, int status = 200,
               QByteArray body = {}) {
        CloudStandin::Fault made;
        made.method = method;
        made.path = consentPath;
        made.kind = kind;
        made.status = status;
        made.body = std::move(body);
        cloud->fault(made);
    }
    // A client whose token source fails with an error that is not the cloud's.
    std::shared_ptr<ControlApi> brokenApi() {
        std::shared_ptr<ControlApi> api = apiAt(cloud->url());
        api->tokenSource = []() -> QCoro::Task<std::optional<QString>> {
            throw std::runtime_error("the keychain is locked");
            // Not reached, but its presence makes the lambda a coroutine: the error is kept in the
            // task and surfaces where that is awaited, not at the call.
            co_return std::nullopt;
        };
        return api;
    }
};

TEST_F(AiTrainingOverStandin, AnOwnerTurnsItOffAndTheServiceKeepsIt) {
    auto tile = tileAs(standin_client::ownerId);
    EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
    EXPECT_TRUE(tile->canChange());
    tile->change(false);
    ASSERT_TRUE(waitUntil([&] { return !tile->saving(); }));
    EXPECT_EQ(tile->allowed(), std::optional<bool>(false));
    EXPECT_EQ(tile->problem(), std::nullopt);
    // What another person of the business sees afterwards.
    auto member = tileAs(QStringLiteral("acct_section"));
    // This tile loaded the setting with its own client, so `false` came from the cloud and not
    // from the first tile's state.
    EXPECT_EQ(member->allowed(), std::optional<bool>(false));
    EXPECT_FALSE(member->canChange());
    EXPECT_TRUE(member->showsOwnersNote());
}

TEST_F(AiTrainingOverStandin, OddLoadAnswersReadAsOnAndUnchangeable) {
    struct Case {
        const char* name;
        QByteArray body;
    };
    // Both arrive with status 200, so they are no failure: the tile shows the setting as on but
    // locks it, even for the owner, who could change it otherwise.
    const std::vector<Case> cases{{"no members", "{}"}, {"not JSON", "<html>not json</html>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        fault("GET", CloudStandin::FaultKind::answer, 200, c.body);
        auto tile = tileAs(standin_client::ownerId);
        EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
        EXPECT_FALSE(tile->canChange());
        EXPECT_TRUE(tile->showsOwnersNote());
        EXPECT_TRUE(tile->showsSwitch());
    }
}

TEST_F(AiTrainingOverStandin, ALoadFailureOffersTryAgain) {
    fault("GET", CloudStandin::FaultKind::answer, 500,
          R"({"error": {"code": "internal_error", "message": "Something went wrong on our side."}})");
    auto tile = tileAs(standin_client::ownerId);
    EXPECT_FALSE(tile->known());
    EXPECT_EQ(tile->problem(), std::optional<QString>(QStringLiteral("Something went wrong on our side.")));
    EXPECT_TRUE(tile->showsRetry());
    cloud->clearFaults();
    tile->retry();
    ASSERT_TRUE(waitUntil([&] { return !tile->loading(); }));
    EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
    EXPECT_EQ(tile->problem(), std::nullopt);

    // An error that carries no message from the cloud gets the tile's own sentence, not the
    // exception's text.
    auto broken = tileOver(brokenApi());
    EXPECT_EQ(broken->problem(),
              std::optional<QString>(QStringLiteral("This setting could not be loaded. Try again.")));
}

TEST_F(AiTrainingOverStandin, AFailedSaveTurnsTheSwitchBack) {
    auto tile = tileAs(standin_client::ownerId);
    // Planted after the tile has loaded and for PUT alone, so the load gave the cloud's real
    // value, `true`.
    fault("PUT", CloudStandin::FaultKind::answer, 500,
          R"({"error": {"code": "internal_error", "message": "Something went wrong on our side."}})");
    tile->change(false);
    // The switch moves at once, before the answer; the failure then moves it back from false to
    // true.
    EXPECT_EQ(tile->allowed(), std::optional<bool>(false));
    ASSERT_TRUE(waitUntil([&] { return !tile->saving(); }));
    EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
    EXPECT_EQ(tile->problem(), std::optional<QString>(QStringLiteral("Something went wrong on our side.")));

    // A save answer without "allowed" leaves the switch on.
    cloud->clearFaults();
    fault("PUT", CloudStandin::FaultKind::answer, 200, "{}");
    tile->change(false);
    ASSERT_TRUE(waitUntil([&] { return !tile->saving(); }));
    // The answer decides, not the request: `false` was asked for, `allowed` is missing, and the
    // tile reads that as on without reporting a problem.
    EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
    EXPECT_EQ(tile->problem(), std::nullopt);

    // A failure that is not the cloud's.
    std::shared_ptr<ControlApi> broken = brokenApi();
    // Only the save is swapped, so the tile keeps its loaded state and can still be changed.
    tile->save = [broken](bool wanted) {
        return saveAiTraining(*broken, QStringLiteral("biz_bakery"), wanted);
    };
    tile->change(false);
    ASSERT_TRUE(waitUntil([&] { return !tile->saving(); }));
    EXPECT_EQ(tile->allowed(), std::optional<bool>(true));
    EXPECT_EQ(tile->problem(),
              std::optional<QString>(QStringLiteral("This setting could not be saved. Try again.")));
}

} // namespace
} // namespace brenvik
