/*
 * Turns the engine's hardware facts into the texts of the "This computer" page and runs a new scan
 * on request. The free functions do the wording from plain values, while the model's getters fetch
 * the facts through hardware() and give empty results when there are none. Nothing is cached here
 * apart from the scanning flag: each getter reads the engine afresh, and changed() makes QML ask
 * again.
 */
#include "harlune/ui/desktop/desktop_pages/hardware_page_model.h"

#include "harlune/ui/desktop/desktop_pages/picker_rows.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/models/catalog.h"
#include "harlune_model/models/hardware.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>
#include <utility>

namespace harlune::desk {

namespace {

QString wholeGb(double gb) {
    return fixedDecimals(gb, 0) + QStringLiteral(" GB");
}

} // namespace

HardwareStat hardwareStat(QString label, QString value, QString detail) {
    return HardwareStat{std::move(label), std::move(value), std::move(detail)};
}

QList<HardwareStat> hardwareStats(const Hardware& hardware) {
    return {
        hardwareStat(QStringLiteral("Processor"), hardware.chip,
                     QString::number(hardware.cores) + QStringLiteral(" cores")),
        hardwareStat(QStringLiteral("Memory"), wholeGb(hardware.memoryGb),
                     hardware.metal ? QStringLiteral("Unified (shared with GPU)")
                                    : QStringLiteral("System RAM")),
        hardwareStat(QStringLiteral("Graphics"), hardware.gpu, hardware.gpuLabel()),
        hardwareStat(QStringLiteral("Free disk"), wholeGb(hardware.diskFreeGb), hardware.os),
    };
}

QString modelBudgetText(const Hardware& hardware) {
    return QStringLiteral("Models may use up to ") + fixedDecimals(usableMemoryGb(hardware), 1) +
           QStringLiteral(" GB here, keeping room for hearing and voice.");
}

QString recommendationText(const Catalog& catalog, const Hardware& hardware) {
    try {
        return catalog.pickDefault(hardware).name + QStringLiteral(" for thinking");
    } catch (const std::exception&) {
        // With no default model to name, the page gets an empty text and no exception reaches the
        // QML getter.
        return {};
    }
}

// Null while there is no engine, its gate is still loading, or no facts have been read. The
// pointer leads into the engine's own value, so use it at once and do not keep it across a scan.
const Hardware* HardwarePageModel::hardware() const {
    AppEngine* const app = engine();
    if (!app || app->gate() == Gate::loading || !app->hardware())
        return nullptr;
    return &*app->hardware();
}

bool HardwarePageModel::known() const {
    return hardware() != nullptr;
}

QString HardwarePageModel::subtitle() const {
    const QString product = engine() ? engine()->options().productName : QString();
    return QStringLiteral("What %1 found, and what it recommends.").arg(product);
}

QVariantList HardwarePageModel::stats() const {
    QVariantList made;
    if (const Hardware* found = hardware()) {
        for (const HardwareStat& stat : hardwareStats(*found)) {
            made.append(QVariantMap{{QStringLiteral("label"), stat.label},
                                    {QStringLiteral("value"), stat.value},
                                    {QStringLiteral("detail"), stat.detail}});
        }
    }
    return made;
}

QString HardwarePageModel::recommendation() const {
    // A non-null result also proves that engine() is set, which the next line relies on.
    const Hardware* found = hardware();
    return found ? recommendationText(engine()->catalog(), *found) : QString();
}

QString HardwarePageModel::budget() const {
    const Hardware* found = hardware();
    return found ? modelBudgetText(*found) : QString();
}

void HardwarePageModel::scanAgain() {
    if (!engine() || _scanning)
        return;
    run(scan());
}

QCoro::Task<void> HardwarePageModel::scan() {
    // The page may be closed during the scan, which destroys this model; after the co_await,
    // members may be touched only once self has been checked.
    QPointer<HardwarePageModel> self(this);
    QPointer<AppEngine> app(engine());
    _scanning = true;
    emit changed();
    // Clears the flag when the coroutine ends, also when the scan throws, so the page cannot stay
    // stuck on scanning. On success the toast comes first, then the flag drops.
    struct Done {
        QPointer<HardwarePageModel> model;
        ~Done() {
            if (model) {
                model->_scanning = false;
                emit model->changed();
            }
        }
    } done{self};
    co_await app->rescanHardware();
    if (self)
        toast(QStringLiteral("Scan finished."));
}

} // namespace harlune::desk

#include "moc_hardware_page_model.cpp"
