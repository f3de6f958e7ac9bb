#pragma once

#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik::testing {

// A test over a real engine behind the cloud stand-in's remote link: startEngine() hosts a fresh one and
// makes the model the pages use; engineCall() calls it as the pages do, for setting up and reading back.
// A fixture declares its view harness after deriving, so the views go before the model they use.
class RemoteEngineTest : public ::testing::Test {
protected:
    void startEngine() {
        remote = std::make_unique<RemoteEngine>();
        model = remote->makeModel();
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
    }
    Json engineCall(const QString& method, Json args = Json::array(), Json named = Json::object()) {
        return platform::testing::runTask(model->call(method, std::move(args), std::move(named)),
                                          std::chrono::seconds(60));
    }

    std::unique_ptr<RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
};

} // namespace brenvik::testing
