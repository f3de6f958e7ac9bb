#pragma once

#include "harlune_apps/manager/apps_manager.h"
#include "harlune_model/apps/app_draft.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace harlune::ui {

/** @brief The lines listed before publishing: the first line of each assistant reply that is not an error,
 * trimmed; empty lines, questions and the plain acknowledgements left out; over 160 characters cut to 157
 * and "…"; each distinct line once, in order. */
QStringList confirmSummary(const std::vector<DraftMessage>& chat);

/** @brief The allowance sentence; empty when there is no limit. */
QString allowanceLine(const AiChangeCount& allowance, bool onCloudPlan);

/** @brief Whether the pending request still needs its own bubble: not when the chat already ends with the
 * owner's message of exactly that text. */
bool pendingNeedsBubble(const std::vector<DraftMessage>& chat, const QString& pending);

/** @brief The widest a photo is sent at for a use ("logo" is smaller). */
int photoWidthFor(const QString& use);

/** @brief True for the four uses a photo may be given. */
bool isPhotoUse(const QString& use);

} // namespace harlune::ui
