#pragma once

#include "harlune_apps/manager/apps_manager.h"

#include <QString>

namespace harlune::ui {

/** @brief The banner's one message: a bold part, then the rest of the sentence. */
struct UpdateMessage {
    QString bold{};
    QString rest{};

    bool operator==(const UpdateMessage&) const = default;
};

/** @brief "An update for <name> is ready" and ": " + the first two notes + " and more" at three or more +
 * ".". */
UpdateMessage updateMessage(const WebsiteUpdate& update);
/** @brief The toast after an update that answered `added` new things (none: already up to date). */
QString updateOutcome(const QString& name, qsizetype added);
/** @brief The toast after a failed update. */
QString updateFailure(const QString& reason);

} // namespace harlune::ui
