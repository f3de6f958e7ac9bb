/*
 * Hosts one engine model together with its upload store and method table, and serves requests over
 * them. The constructor fixes the paths and builds the model, but the data folder is created in
 * open(), which must finish before the engine is used. Model access, change notices, snapshots,
 * table set-up and menu photos all go to that single model, while recordings are looked up
 * directly on disk.
 */
#include "tools/standins/cloud/rpc/engine_host.h"

#include "harlune_ui/state/testing/engine_test_model.h"
#include "tools/standins/cloud/rpc/deliveries_rows.h"
#include "tools/standins/cloud/rpc/state_snapshot.h"

#include <QDir>
#include <QFileInfo>

namespace cloud_standin {

// Order matters: later groups may replace or wrap rows that earlier groups put in the table. A
// group whose macro is undefined adds nothing.
RpcMethods allRpcMethods() {
    RpcMethods methods;
#ifdef CLOUD_STANDIN_ROWS_ENGINE
    addEngineMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_APPS
    addAppsMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_DATA
    addDataMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_TODAY
    addTodayMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_BUSINESS
    addBusinessMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_DELIVERIES
    addDeliveriesMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_HUB
    addHubMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_WEBSITE
    addWebsiteMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_HISTORY
    addHistoryMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_OFFERS
    addOffersMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_CUSTOMERS
    addCustomersMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_MENU
    addMenuMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_DETAILS
    addDetailsMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_PHOTOS
    addPhotosMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_SETUP
    addSetupMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_RECORDS
    addRecordsMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_CALLS
    addCallsMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_QR
    addQrMethods(methods);
#endif
#ifdef CLOUD_STANDIN_ROWS_FEATURES
    addFeatureMethods(methods);
#endif
// After the today rows: a fixture day may stand in for their figures.
#ifdef CLOUD_STANDIN_ROWS_FIGURES
    addFigureMethods(methods);
#endif
    // Not behind a macro, so the print rows are in every build.
    addPrintMethods(methods);
#ifdef CLOUD_STANDIN_ROWS_DELIVERIES
    // Last: it wraps the delivery and receipt rows of every file.
    addScriptedDeliveryAnswers(methods);
#endif
    return methods;
}

// The path is made absolute first, so a later change of working directory cannot move it. _uploads
// is built from _dataDir and relies on that member being declared before it: "/work/data" gives
// "/work/data-uploads", a sibling of the data folder.
EngineHost::EngineHost(QString dataDir)
    : _dataDir(QDir(dataDir).absolutePath())
    , _uploads(_dataDir + QStringLiteral("-uploads"))
    , _methods(allRpcMethods()) {
    harlune::ui::testing::EngineTestModelOptions options;
    options.dataDir = _dataDir;
    _model = std::make_unique<harlune::ui::testing::EngineTestModel>(std::move(options));
}

// Defined here because the header only forward-declares EngineTestModel, and unique_ptr needs the
// complete type to delete it.
EngineHost::~EngineHost() = default;

QCoro::Task<void> EngineHost::open() {
    QDir().mkpath(_dataDir);
    co_await _model->open();
}

QCoro::Task<void> EngineHost::close() {
    co_await _model->close();
}

harlune::ui::AppModel& EngineHost::model() {
    return *_model;
}

platform::Notifier& EngineHost::changes() {
    return *_model;
}

Json EngineHost::snapshot() {
    return engineSnapshot(*_model);
}

std::optional<QString> EngineHost::recordingFile(const QString& ref) const {
    // A recording is named by its file name alone; anything that could leave the folder is no recording.
    if (ref.isEmpty() || ref.contains(QLatin1Char('/')) || ref.contains(QLatin1Char('\\')) ||
        ref.startsWith(QLatin1Char('.')) || ref.contains(QChar(0)))
        return std::nullopt;
    const QString path = QDir(_dataDir).filePath(QStringLiteral("recordings/") + ref);
    // A missing file and a folder of that name both end as no recording. For "a.wav" the path
    // tested is "recordings/a.wav" inside the data folder.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

// The task receives a raw pointer to the model, so this host must outlive it.
QCoro::Task<Json> EngineHost::tableSetup(Json body) {
    return serveTableSetup(_model.get(), std::move(body));
}

QCoro::Task<Json> EngineHost::menuPhotos(Json body) {
    return serveMenuPhotos(_model.get(), std::move(body));
}

} // namespace cloud_standin
