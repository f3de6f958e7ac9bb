#pragma once

#include "harlune_ui/state/call_monitor.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace harlune::ui {

// What the controls of one live call are drawn from.
struct ControlsState {
    MonitorMode mode = MonitorMode::off;
    bool ringing = false;
    bool asCaller = false;
    bool switching = false;
    bool muted = false;
    bool test = false;
    double level = 0;
    QString speaker{};
    std::optional<QString> notice{};
    QString ownerName{};
};

// One piece of the controls, in order. `type` is "button" (action, label, kind, icon, enabled), "text"
// (label), "level" or "status" (label), or "notice" (label).
struct ControlItem {
    QString type;
    QString label;
    QString action{};
    QString kind{};
    QString icon{};
    bool enabled = true;

    QVariantMap toMap() const;
};

QList<ControlItem> callControlsFor(const ControlsState& state);

// Which of the meter's five bars are lit at a level.
constexpr int kLevelBars = 5;
bool levelBarLit(double level, int bar);
double levelBarHeight(int bar);

} // namespace harlune::ui
