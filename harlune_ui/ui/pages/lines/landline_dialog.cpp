/*
 * Creates the forwarding dialog's state without a parent and passes it to the shared dialog host,
 * which ties its lifetime to the dialog's.
 */
#include "harlune_ui/ui/pages/lines/landline_dialog.h"

#include "harlune_ui/ui/pages/lines/dialog_host.h"
#include "harlune_ui/ui/pages/lines/landline_dialog_model.h"

namespace harlune::ui {

QCoro::Task<void> showLandlineDialog(QQuickItem* opener, AppModel* model, QList<Json> lines) {
    auto* state = new LandlineDialogModel(model, std::move(lines));
    auto task = showLinesDialog(opener, QStringLiteral("LandlineDialog.qml"), state);
    co_await std::move(task);
}

} // namespace harlune::ui
