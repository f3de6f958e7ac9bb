#include "harlune_ui/state/testing/engine_test_model.h"

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>

#include <stdexcept>
#include <utility>
#include <vector>

namespace harlune::ui::testing {

EngineTestModel::EngineTestModel(EngineTestModelOptions options, QObject* parent)
    : EngineModel(parent)
    , _options(std::move(options)) {
    if (_options.dataDir.isEmpty()) {
        _ownFolder = std::make_unique<QTemporaryDir>();
        if (!_ownFolder->isValid())
            throw std::runtime_error("no temporary folder for the engine's data");
        _dataDir = _ownFolder->filePath(QStringLiteral("data"));
    } else {
        _dataDir = QDir(_options.dataDir).absolutePath();
    }
}

EngineTestModel::~EngineTestModel() {
    detach();
    _bench.reset();
    if (_previousSupportDir)
        Db::supportDir = _previousSupportDir;
}

QCoro::Task<void> EngineTestModel::open() {
    if (_bench && _bench->isOpen())
        co_return;
    BenchEngineOptions benchOptions =
        _options.bench ? *_options.bench : harlune::testing::quietBenchOptions();
    benchOptions.dataDir = _dataDir;
    QPointer<EngineTestModel> self(this);
    // The engine's own messages go where the model's go, and to a toast hook given with the options.
    auto engineToast = benchOptions.engine.toast;
    benchOptions.engine.toast = [self, engineToast](QString text) {
        if (engineToast)
            engineToast(text);
        if (self)
            self->toast(text);
    };
    if (!_previousSupportDir)
        _previousSupportDir = Db::supportDir;
    _bench = std::make_unique<BenchEngine>(std::move(benchOptions));
    try {
        co_await _bench->open();
    } catch (...) {
        if (self) {
            // A bench that did not come up leaves nothing open and the process's data folder as it was.
            _bench.reset();
            Db::supportDir = _previousSupportDir;
            _previousSupportDir = nullptr;
        }
        throw;
    }
    if (!self)
        co_return;
    if (!_options.bench) {
        // Template apps fetch stock pictures from the picture service; a quiet engine reaches nothing
        // outside, so they come from an address where nothing answers (one fixed address: two models'
        // databases stay alike).
        Db& db = _bench->engine().db();
        if (!db.getSetting(StockPhotos::hostKey()))
            db.setSetting(StockPhotos::hostKey(), QStringLiteral("http://127.0.0.1:9"));
    }
    attach(_bench->engine(), _bench->apps());
}

QCoro::Task<void> EngineTestModel::close() {
    detach();
    if (_bench) {
        co_await _bench->close();
        _bench.reset();
    }
    if (_previousSupportDir) {
        Db::supportDir = _previousSupportDir;
        _previousSupportDir = nullptr;
    }
}

bool EngineTestModel::isOpen() const {
    return _bench && _bench->isOpen();
}

std::optional<BusinessTemplate> EngineTestModel::teamTemplate(const QString& id) const {
    if (!_options.teamTemplate)
        return std::nullopt;
    return _options.teamTemplate(id);
}

QCoro::Task<void> EngineTestModel::openUrl(QString url) {
    _opened.append(url);
    auto pending = EngineModel::openUrl(std::move(url));
    co_await std::move(pending);
}

void EngineTestModel::toast(const QString& text) {
    _toasts.append(text);
    if (_options.toast)
        _options.toast(text);
    EngineModel::toast(text);
}

} // namespace harlune::ui::testing

#include "moc_engine_test_model.cpp"
