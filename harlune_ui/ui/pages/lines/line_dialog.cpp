/*
 * Creates the line dialog's state, with a row to edit or none to add, and waits in the shared host
 * until it closed.
 */
#include "harlune_ui/ui/pages/lines/line_dialog.h"

#include "harlune_ui/ui/pages/lines/dialog_host.h"
#include "harlune_ui/ui/pages/lines/line_dialog_model.h"

namespace harlune::ui {

QCoro::Task<void> showLineDialog(QQuickItem* opener, AppModel* model, std::optional<Json> line) {
    auto* state = new LineDialogModel(model, std::move(line));
    auto task = showLinesDialog(opener, QStringLiteral("LineDialog.qml"), state);
    co_await std::move(task);
}

} // namespace harlune::ui
