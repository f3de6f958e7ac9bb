#pragma once

#include <QCoroTask>
#include <QQuickItem>
#include <QVariantList>

#include <optional>

namespace harlune::ui {

// "Remove this link?" in the window's overlay: true only for "Remove".
QCoro::Task<bool> confirmRemoveLink(QQuickItem* view, QString text);
// "Go to an agent" in the window's overlay: the chosen agent's id; none when dismissed. `agents` holds maps
// of id, name, role and person.
QCoro::Task<std::optional<qint64>> pickFlowAgent(QQuickItem* view, QVariantList agents);

} // namespace harlune::ui
