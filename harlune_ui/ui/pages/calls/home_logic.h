#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune::ui {

// What the home page's status panel says, from the engine's state and its phone lines.
struct HomeState {
    bool aiReady = false;
    bool answering = false;
    bool usingCloud = false;
    bool usingServer = false;
    QString modelLabel;
    // Empty when nobody is signed in.
    QString userName;
};

struct HomeStatus {
    QString lamp; // "off", "on" or "ring"
    QString eyebrow;
    QString headline;
    QString muted;
    bool offerConnect = false;

    bool operator==(const HomeStatus&) const = default;
};

HomeStatus homeStatus(const HomeState& state, const QList<Json>& lines);

} // namespace harlune::ui
