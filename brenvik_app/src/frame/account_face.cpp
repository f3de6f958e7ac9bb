/*
 * Lookups that the account views share: an account becomes avatar data, and objects lead to their
 * controller or messenger. Nothing found gives an empty map or a null pointer, so callers have to
 * check.
 */
#include "brenvik_app/src/frame/account_face.h"

#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/frame/header_texts.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QQuickItem>

namespace brenvik {

QVariantMap accountFace(const std::optional<SavedAccount>& account) {
    if (!account)
        return {};
    // A missing picture becomes an empty string, so both keys are present for any account.
    return {{QStringLiteral("initial"), avatarInitial(account->displayName())},
            {QStringLiteral("avatarUrl"), account->avatarUrl.value_or(QString())}};
}

AccountsController* controllerFor(QObject* given, QObject* model) {
    // An object of another type counts as not given.
    if (auto* controller = qobject_cast<AccountsController*>(given))
        return controller;
    return model && model->parent() ? AccountsControllerAttached::of(model->parent()) : nullptr;
}

QQuickItem* messengerAbove(QQuickItem* item) {
    for (QQuickItem* node = item; node; node = node->parentItem()) {
        if (qobject_cast<harlune::ui::SnackMessenger*>(node))
            return node;
    }
    return nullptr;
}

} // namespace brenvik
