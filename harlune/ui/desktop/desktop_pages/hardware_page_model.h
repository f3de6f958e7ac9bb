#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune {
struct Catalog;
struct Hardware;
} // namespace harlune

namespace harlune::desk {

// One figure of the computer: what it is, its value, and a detail under it.
struct HardwareStat {
    QString label;
    QString value;
    QString detail;

    bool operator==(const HardwareStat&) const = default;
};

HardwareStat hardwareStat(QString label, QString value, QString detail);
// Processor, memory, graphics and free disk.
QList<HardwareStat> hardwareStats(const Hardware& hardware);
// "Models may use up to 9.1 GB here, keeping room for hearing and voice."
QString modelBudgetText(const Hardware& hardware);
// The recommended model's name followed by " for thinking"; empty when the catalogue lacks its defaults.
QString recommendationText(const Catalog& catalog, const Hardware& hardware);

// "This computer": what the engine found about this computer and the model it recommends, with a new scan.
class HardwarePageModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Without the computer's facts the page shows only a spinner.
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // Maps of label, value and detail.
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QString recommendation READ recommendation NOTIFY changed)
    Q_PROPERTY(QString budget READ budget NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
public:
    using DeskViewModel::DeskViewModel;

    bool known() const;
    QString subtitle() const;
    QVariantList stats() const;
    QString recommendation() const;
    QString budget() const;
    bool scanning() const { return _scanning; }

    // Reads the computer's facts again; the page follows at once and says "Scan finished.".
    Q_INVOKABLE void scanAgain();

private:
    QCoro::Task<void> scan();
    const Hardware* hardware() const;

    bool _scanning = false;
};

} // namespace harlune::desk
