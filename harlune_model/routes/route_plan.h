#pragma once

#include "harlune_model/routes/planned_stop.h"

#include <QList>
#include <QStringList>

namespace harlune {

// The stops of one run in driving order.
struct RoutePlan {
    QList<PlannedStop> stops;

    QStringList ids() const;
};

} // namespace harlune
