#pragma once

// A real engine behind a cloud stand-in of its own, shared by every test of a suite (starting one takes
// seconds), with a fresh remote model for each test.

#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/testing/remote_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::business_testing {

class SharedEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine = new brenvik::testing::RemoteEngine(); }
    static void TearDownTestSuite() {
        delete engine;
        engine = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(engine, nullptr);
        model = engine->makeModel();
        ASSERT_TRUE(brenvik::testing::RemoteEngine::waitReady(*model));
    }

    static inline brenvik::testing::RemoteEngine* engine = nullptr;
    std::unique_ptr<RemoteModel> model;
};

} // namespace brenvik::business_testing
