#pragma once

#include "harlune_ui/state/app_model.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

class QQuickItem;

namespace harlune::ui {

// The conversation of one stored call, with its recording, copy, delete and close; completes once the
// dialog closed (at once when it cannot be shown).
QCoro::Task<void> showCallDetail(QQuickItem* context, AppModel* model, Json row);

// A plain alert with the text, selectable, and "OK".
QCoro::Task<void> showTextAlert(QQuickItem* context, QString text);

} // namespace harlune::ui
