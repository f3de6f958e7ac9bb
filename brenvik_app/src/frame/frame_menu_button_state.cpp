/*
 * Supplies the menu button's tooltip, label and avatar, and runs the quick account switch on a
 * hold. The controller is looked up once, on completion; before that, or without one, the getters
 * answer as for no account. One changed signal serves all properties, so a new account or wording
 * makes QML read them again.
 */
#include "brenvik_app/src/frame/frame_menu_button_state.h"

#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/frame/account_face.h"
#include "brenvik_app/src/frame/frame_scopes.h"
#include "brenvik_app/src/frame/header_texts.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(menuButtonLog, "brenvik.frame.menu_button")

} // namespace

FrameMenuButtonState::FrameMenuButtonState(QObject* parent)
    : QObject(parent) {}

FrameMenuButtonState::~FrameMenuButtonState() = default;

void FrameMenuButtonState::componentComplete() {
    _controller = parent() ? AccountsControllerAttached::of(parent()) : nullptr;
    if (_controller)
        _controllerConnection =
            connect(_controller, &AccountsController::changed, this, &FrameMenuButtonState::changed);
    // Sent even without a controller, since bindings may have read the getters before the lookup.
    emit changed();
}

void FrameMenuButtonState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
}

QString FrameMenuButtonState::tooltip() const {
    const std::optional<SavedAccount> account = _controller ? _controller->current() : std::nullopt;
    return menuButtonTooltip(account ? std::optional<QString>(account->displayName()) : std::nullopt,
                             _wording);
}

QString FrameMenuButtonState::label() const {
    return headerWord(QStringLiteral("menu"), _wording);
}

QVariantMap FrameMenuButtonState::face() const {
    return accountFace(_controller ? _controller->current() : std::nullopt);
}

void FrameMenuButtonState::hold(QObject* from) {
    QCoro::connect(runHold(qobject_cast<QQuickItem*>(from)), this, [] {});
}

QCoro::Task<void> FrameMenuButtonState::runHold(QQuickItem* from) {
    // The item and the messenger can be destroyed while the switch is awaited, so the callbacks
    // hold guarded copies and do nothing once their target is gone.
    QPointer<QQuickItem> item(from);
    QPointer<QQuickItem> messenger(messengerAbove(from));
    auto openAccounts = [item] {
        if (FrameScope* scope = item ? FrameScope::of(item) : nullptr)
            scope->open(true);
    };
    auto show = [messenger](const QString& message) {
        if (messenger)
            harlune::ui::showSnack(messenger, message);
    };
    try {
        // Both the call and the await sit in the try block, and the handler uses only locals, so
        // it does not depend on this object after the suspension.
        auto switching = switchToPreviousOrElse(_controller.data(), openAccounts, show);
        co_await std::move(switching);
    } catch (const std::exception& error) {
        // Nothing awaits a hold: the failure is logged and shown.
        qCWarning(menuButtonLog) << "quick switch failed:" << error.what();
        show(QString::fromUtf8(error.what()));
    }
}

} // namespace brenvik

#include "moc_frame_menu_button_state.cpp"
