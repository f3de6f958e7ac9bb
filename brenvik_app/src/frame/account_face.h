#pragma once

#include "brenvik_app/src/saved_account.h"

#include <QVariantMap>

#include <optional>

class QObject;
class QQuickItem;

namespace brenvik {

class AccountsController;

// What an AccountAvatar shows of a saved account: "initial" and "avatarUrl"; an empty map without an
// account (the avatar then shows the person outline).
QVariantMap accountFace(const std::optional<SavedAccount>& account);

// The controller a view model was given, else the nearest one above the item it sits in.
AccountsController* controllerFor(QObject* given, QObject* model);

// The snack-bar messenger above an item, taken before the item may go.
QQuickItem* messengerAbove(QQuickItem* item);

} // namespace brenvik
