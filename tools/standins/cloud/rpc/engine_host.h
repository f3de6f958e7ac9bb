#pragma once

#include "tools/standins/cloud/rpc/rpc_host.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace harlune::ui::testing {
class EngineTestModel;
}

namespace cloud_standin {

// A real engine (the engine test model: engine, apps and real SQLite in one data folder) behind the
// remote link, with every method row the stand-in knows. One engine answers every business: the engine
// takes its data folder process-wide.
class EngineHost final : public RpcHost {
public:
    // The engine's data folder; uploads are kept beside it in "<dir>-uploads".
    explicit EngineHost(QString dataDir);
    ~EngineHost() override;

    // Brings the engine up (harlune::BenchError with the reason when it cannot).
    QCoro::Task<void> open();
    QCoro::Task<void> close();

    const RpcMethods& methods() const override { return _methods; }
    harlune::ui::AppModel& model() override;
    platform::Notifier& changes() override;
    UploadStore& uploads() override { return _uploads; }
    Json snapshot() override;
    std::optional<QString> recordingFile(const QString& ref) const override;
    QCoro::Task<Json> tableSetup(Json body) override;
    QCoro::Task<Json> menuPhotos(Json body) override;

    harlune::ui::testing::EngineTestModel& engineModel() { return *_model; }

private:
    QString _dataDir;
    std::unique_ptr<harlune::ui::testing::EngineTestModel> _model;
    UploadStore _uploads;
    RpcMethods _methods;
};

// Every method row of the stand-in (those whose files are built in).
RpcMethods allRpcMethods();

// "/table-setup" and "/menu-photos" over the hosted engine (engine_requests.cpp).
QCoro::Task<Json> serveTableSetup(harlune::ui::testing::EngineTestModel* model, Json body);
QCoro::Task<Json> serveMenuPhotos(harlune::ui::testing::EngineTestModel* model, Json body);

} // namespace cloud_standin
