#pragma once

#include "tools/standins/cloud/rpc/rpc_methods.h"

#include "harlune_core/data/db.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace cloud_standin::testing {

inline constexpr std::chrono::seconds kEngineRowsTime{30};

// Method rows of the link over a hosted engine in a folder of the test's own, called as a client sends
// them. A test names the rows it calls in `addMethods`.
class EngineRowsFixture : public ::testing::Test {
protected:
    virtual void addMethods(RpcMethods& methods) = 0;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previousSupportDir = harlune::Db::supportDir;
        harlune::ui::testing::EngineTestModelOptions options;
        options.dataDir = folder.filePath(QStringLiteral("data"));
        model = std::make_unique<harlune::ui::testing::EngineTestModel>(std::move(options));
        ASSERT_NO_THROW(platform::testing::runTask(model->open(), kEngineRowsTime));
        uploads = std::make_unique<UploadStore>(folder.filePath(QStringLiteral("uploads")));
        addMethods(methods);
    }
    void TearDown() override {
        if (model)
            platform::testing::runTask(model->close(), kEngineRowsTime);
        model.reset();
        harlune::Db::supportDir = previousSupportDir;
    }

    // An app made from the template `templateId` ("cafe", "restaurant"), without the "duz" feature.
    qint64 makeApp(const char* templateId, const char* name, bool examples = false) {
        const harlune::AppTemplate* chosen = harlune::templateById(templateId);
        EXPECT_NE(chosen, nullptr);
        harlune::SetupAnswers details;
        details.features = {{"duz", false}};
        details.name = name;
        details.examples = examples;
        return platform::testing::runTask(model->apps().createFromTemplate(*chosen, details),
                                          kEngineRowsTime);
    }

    // `a` holds the positional arguments, as a client sends them.
    Json call(const QString& method, Json n = Json::object(), Json a = Json::array()) {
        RpcCall request{*model,
                        std::move(a),
                        std::move(n),
                        [](QString, Json) {},
                        [](Json) -> QCoro::Task<bool> { co_return false; },
                        *uploads};
        return platform::testing::runTask(methods.at(method)(request), kEngineRowsTime);
    }
    // The refusal's sentence; empty when the call went through.
    QString refusal(const QString& method, Json n, Json a = Json::array()) {
        try {
            call(method, std::move(n), std::move(a));
        } catch (const platform::UserError& error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    std::unique_ptr<harlune::ui::testing::EngineTestModel> model;
    std::unique_ptr<UploadStore> uploads;
    RpcMethods methods;
};

} // namespace cloud_standin::testing
