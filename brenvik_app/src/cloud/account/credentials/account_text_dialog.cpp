/*
 * Asks for one or more text values in an overlay dialog and hands them to the coroutine that waits
 * for them. askAccountText builds the state and shows the form on it; submit() checks the typed
 * values and stores them as the result. Once the dialog has ended, the result is taken out, and an
 * empty one means that no values were accepted.
 */
#include "brenvik_app/src/cloud/account/credentials/account_text_dialog.h"

#include "brenvik_app/src/cloud/account/credentials/credential_words.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace brenvik {

AccountTextDialogState::AccountTextDialogState(QString title, QString text, QString goLabel,
                                               QList<QPair<QString, QString>> fields, Rule rule,
                                               QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _title(std::move(title))
    , _text(std::move(text))
    , _goLabel(std::move(goLabel))
    , _fields(std::move(fields))
    , _rule(std::move(rule))
    , _wording(std::move(wording)) {
    // One controller per field, at the same index: fields() and submit() rely on this pairing.
    for (qsizetype i = 0; i < _fields.size(); ++i)
        _controllers.push_back(std::make_unique<harlune::ui::TextController>());
}

// The first field's key names the button, so "new-email" gives "new-email-next".
QString AccountTextDialogState::goKey() const {
    return _fields.isEmpty() ? QStringLiteral("text-next") : _fields.front().first + QStringLiteral("-next");
}

QString AccountTextDialogState::cancelLabel() const {
    return credentialText("cancel", _wording);
}

QString AccountTextDialogState::invalidText() const {
    return credentialText("validEmail", _wording);
}

// The maps carry plain pointers; the controllers stay owned by this state. The e-mail mark comes
// from the key alone: "new-email" has it, "owner" does not.
QVariantList AccountTextDialogState::fields() const {
    QVariantList shown;
    for (qsizetype i = 0; i < _fields.size(); ++i) {
        const QString& key = _fields.at(i).first;
        shown.append(
            QVariantMap{{QStringLiteral("key"), key},
                        {QStringLiteral("label"), _fields.at(i).second},
                        {QStringLiteral("field"), QVariant::fromValue<QObject*>(_controllers.at(i).get())},
                        {QStringLiteral("email"), key.contains(QStringLiteral("email"))}});
    }
    return shown;
}

void AccountTextDialogState::submit() {
    // An answer that still waits to be taken is not overwritten by a second press.
    if (_result)
        return;
    QStringList values;
    for (const auto& controller : _controllers)
        values.append(controller->text().trimmed());
    // Without a rule, the values are accepted as they are, empty ones included.
    if (_rule && !_rule(values)) {
        _invalid = true;
        notifyListeners();
        return;
    }
    // Stored before the signal, so a listener already finds the result in place.
    _result = std::move(values);
    emit answered();
}

std::optional<QStringList> AccountTextDialogState::takeResult() {
    std::optional<QStringList> taken = std::move(_result);
    // A moved-from optional still counts as filled; without the reset, submit() would go on
    // refusing.
    _result.reset();
    return taken;
}

QCoro::Task<std::optional<QStringList>> askAccountText(QQuickItem* context, QString title, QString text,
                                                       QString goLabel, QList<QPair<QString, QString>> fields,
                                                       AccountTextDialogState::Rule rule) {
    const QString wording = credentialWordingAt(context);
    auto* state = new AccountTextDialogState(std::move(title), std::move(text), std::move(goLabel),
                                             std::move(fields), std::move(rule), wording);
    const QPointer<AccountTextDialogState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Account/AccountTextDialog.qml")), std::move(properties),
        state);
    co_await std::move(showing);
    std::optional<QStringList> values;
    // The state may be gone by the time the dialog has ended; that too gives no values.
    if (guard) {
        values = guard->takeResult();
    }
    co_return values;
}

} // namespace brenvik

#include "moc_account_text_dialog.cpp"
