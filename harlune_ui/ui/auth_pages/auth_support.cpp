/*
 * Finds the engine model and the host's record for the sign-in and set-up view models, and reports
 * their failures in one way: logged first, then shown if the model still casts to an AppModel.
 */
#include "harlune_ui/ui/auth_pages/auth_support.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/start_guarded.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

Q_LOGGING_CATEGORY(lcAuthPages, "harlune.ui.auth")

namespace harlune::ui {

AppModel* appModelOf(QObject* model) {
    return qobject_cast<AppModel*>(model);
}

UiExtras* extrasAbove(QObject* object) {
    for (QObject* node = object; node; node = node->parent()) {
        if (qobject_cast<QQuickItem*>(node)) {
            // Passing true creates the attached object when this item has none yet; the search
            // ends at this item, whether or not a record is found.
            auto* attached =
                qobject_cast<UiExtrasAttached*>(qmlAttachedPropertiesObject<UiExtras>(node, true));
            return attached ? attached->extras() : nullptr;
        }
    }
    return nullptr;
}

void passOnFailure(QObject* model, const std::exception_ptr& failure) {
    const QString message = platform::failureMessage(failure);
    qCWarning(lcAuthPages).noquote() << "Sign-in or set-up failed:" << message;
    if (AppModel* app = appModelOf(model))
        app->toast(message);
}

} // namespace harlune::ui
