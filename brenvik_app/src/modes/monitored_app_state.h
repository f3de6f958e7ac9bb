#pragma once

#include "harlune/state/app_state.h"

#include <QObject>
#include <QString>

#include <functional>

namespace brenvik {

// The engine state of local mode: the desktop state whose engine also leaves an error-monitoring breadcrumb
// for every activity-log line. The breadcrumb carries only a level, never the line's text, so what the
// business does stays in its own activity log.
class MonitoredAppState : public harlune::desk::AppState {
    Q_OBJECT
public:
    // Hands a level ("error" or "info") to error monitoring.
    using LevelLog = std::function<void(const QString& level)>;

    // A null monitor drops the breadcrumbs (monitoring is not running).
    explicit MonitoredAppState(harlune::desk::AppStateOptions options = {}, LevelLog monitor = {},
                               QObject* parent = nullptr);

    // "error" when the line holds one of the words error, exception, failed, failure, unable or couldn't
    // (any one character for the apostrophe), in any case and only as whole words; else "info".
    static QString breadcrumbLevel(const QString& line);
};

} // namespace brenvik
