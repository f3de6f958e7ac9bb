/*
 * Catches whatever the awaited work throws, logs it and shows it as a toast, then calls the
 * follow-up in both cases.
 */
#include "harlune_ui/ui/builder/wizard_guard.h"

#include "harlune_ui/state/app_model.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(guardLog, "harlune.ui.builder.wizard")

} // namespace

QCoro::Task<void> showingFailure(QPointer<AppModel> model, QCoro::Task<void> work,
                                 std::function<void()> after) {
    QString failed;
    try {
        co_await std::move(work);
    } catch (const std::exception& failure) {
        failed = failureSentence(failure);
    } catch (...) {
        failed = QStringLiteral("Something went wrong.");
    }
    if (!failed.isEmpty()) {
        qCWarning(guardLog) << failed;
        // The model can be destroyed while the work is awaited; the QPointer is then null and the
        // failure is only logged.
        if (model)
            model->toast(failed);
    }
    if (after)
        after();
}

} // namespace harlune::ui
