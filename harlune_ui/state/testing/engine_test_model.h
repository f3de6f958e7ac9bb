#pragma once

#include "harlune_apps/scenarios/bench_engine.h"
#include "harlune_engine/engine/business_template.h"
#include "harlune_ui/state/engine_model.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace harlune::ui::testing {

// How long a test waits for the engine to open or close on a loaded machine.
inline constexpr std::chrono::seconds kEngineUp{60};

struct EngineTestModelOptions {
    // The engine's data folder; empty: a temporary folder of the model's own, removed with it. The folder
    // becomes the process's data folder while the model is open.
    QString dataDir{};
    // How the bench brings the engine up. Its dataDir is replaced by the one above; its engine options
    // default to the quiet ones of the tests (no model server, no voice tools, no keychain) with the apps on
    // free loopback ports; template apps then take their stock pictures from an address where nothing
    // answers (the setting "apps.stock_photo_host", unless the folder has one).
    std::optional<harlune::BenchEngineOptions> bench{};
    // Also told every toast() text, besides the messenger.
    std::function<void(QString text)> toast{};
    // The team of a business kind by its id, for callers that only know the id ("restaurant"); none when
    // unknown.
    std::function<std::optional<BusinessTemplate>(QString id)> teamTemplate{};
};

// The engine pages' model over a real AppEngine and AppsManager on one data folder with real SQLite, brought
// up the way the test bench does (no network, no model server). For tests, and for hosting an engine behind
// a remote link. open() before use; until then, and after close(), the engine-level members fail with
// std::logic_error.
class EngineTestModel : public EngineModel {
    Q_OBJECT
public:
    explicit EngineTestModel(EngineTestModelOptions options = {}, QObject* parent = nullptr);
    ~EngineTestModel() override;

    // Brings the engine and the apps up (harlune::BenchError with the reason when a step fails).
    QCoro::Task<void> open();
    QCoro::Task<void> close();
    bool isOpen() const;

    const QString& dataDir() const { return _dataDir; }
    // The team of a business kind by id, from the options; none when unknown or no lookup was given.
    std::optional<BusinessTemplate> teamTemplate(const QString& id) const;
    // Every text toast() was given, oldest first.
    const QStringList& toasts() const { return _toasts; }
    // Every link openUrl() and playRecording() were asked to open, oldest first.
    const QStringList& openedLinks() const { return _opened; }

    // Every text copyToClipboard() was given (the system clipboard is left alone), oldest first.
    const QStringList& copiedTexts() const { return _copied; }

    // Also recorded.
    QCoro::Task<void> openUrl(QString url) override;
    void copyToClipboard(QString text) override { _copied.append(std::move(text)); }
    void toast(const QString& text) override;

private:
    EngineTestModelOptions _options;
    std::unique_ptr<QTemporaryDir> _ownFolder;
    QString _dataDir;
    std::function<QString()> _previousSupportDir;
    std::unique_ptr<harlune::BenchEngine> _bench;
    QStringList _toasts;
    QStringList _opened;
    QStringList _copied;
};

} // namespace harlune::ui::testing
