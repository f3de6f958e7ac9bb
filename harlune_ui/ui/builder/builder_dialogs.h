#pragma once

#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QQuickItem;

namespace harlune::ui {

// Opens the dialog `file` of the builder module over the window of `context` with `properties` and a
// `reply`, and completes with what the dialog gave (an invalid value when it could not be shown).
QCoro::Task<QVariant> showBuilderDialog(QQuickItem* context, QString file, QVariantMap properties);

// A one-to-five-line text prompt titled `title` with the hint and the initial text: the trimmed text on "OK"
// or submit, none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> promptText(QQuickItem* context, QString title, QString hint,
                                               QString initial = {});

// A yes/no question with "Cancel" and "Yes": true only when "Yes" was chosen.
QCoro::Task<bool> askYes(QQuickItem* context, QString text);

} // namespace harlune::ui
