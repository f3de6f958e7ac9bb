#pragma once

#include <QString>

namespace harlune {

// What the desktop shows: a loading screen, the sign-in page, the first-run setup, the companion shell, or
// the signed-in shell.
enum class Gate { loading, signIn, setup, companion, app };

inline QString gateName(Gate gate) {
    switch (gate) {
    case Gate::loading:
        return QStringLiteral("loading");
    case Gate::signIn:
        return QStringLiteral("signIn");
    case Gate::setup:
        return QStringLiteral("setup");
    case Gate::companion:
        return QStringLiteral("companion");
    case Gate::app:
        return QStringLiteral("app");
    }
    return QStringLiteral("loading");
}

} // namespace harlune
