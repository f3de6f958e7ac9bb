#pragma once

#include "harlune_engine/engine/role_template.h"

#include <QList>
#include <QString>

namespace harlune {

// A business kind's team of agents, set up in one go.
struct BusinessTemplate {
    // Such as "restaurant".
    QString id{};
    // Such as "Restaurant / café".
    QString label{};
    // An emoji.
    QString icon{};
    QList<RoleTemplate> roles{};
};

} // namespace harlune
