#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcAuthPages)

namespace harlune::ui {

class AppModel;
class UiExtras;

// The engine model behind a view's `model` property; null when it is not one.
AppModel* appModelOf(QObject* model);

// The host's record placed on the nearest item at or above `object` (a view model's parent page), or null.
UiExtras* extrasAbove(QObject* object);

// A failure of sign-in or set-up that is not an account error: logged, and shown as a toast where the model
// can still show one (the page itself shows only account errors).
void passOnFailure(QObject* model, const std::exception_ptr& failure);

} // namespace harlune::ui
