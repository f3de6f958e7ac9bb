/*
 * Runs the account deletion dialog from the row's button to the sign-out that follows. The tile
 * model starts _run, which waits for showDeleteAccountDialog; that makes the state, shows it and
 * waits for the dialog's answer. For an owner the state first loads the numbers, and deletion
 * becomes possible once the typed e-mail matches and the numbers are settled. _deleting locks the
 * choices while the request runs, and _closed together with a QPointer to the state keeps late
 * outcomes from being applied.
 */
#include "brenvik_app/src/safety/delete_account_dialog.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/safety/safety_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include "platform/async/start_guarded.h"

#include <QQuickItem>
#include <QVariantMap>

#include <exception>
#include <utility>

namespace brenvik {
namespace {

const QString deleteChoice = QStringLiteral("delete");
const QString keepChoice = QStringLiteral("keep");

// Left-to-right values (numbers, addresses) keep their order inside a right-to-left sentence.
QString isolated(const QString& value) {
    // The first character opens a left-to-right isolate and the last one closes it; without the
    // closing one the isolation would run on to the end of the paragraph.
    return QStringLiteral("\u2066") + value + QStringLiteral("\u2069");
}

// With Persian digits, `text` is converted; what sits in protected spans keeps its own digits.
QString inDigitsOf(const QString& wording, const QString& text) {
    // Values that keep their digits must go through kept() before the sentence comes here, since
    // the conversion covers the text outside the spans.
    return wording == u"faDigits" ? persianDigits(text) : text;
}

QString kept(const QString& wording, const QString& value) {
    return wording == u"faDigits" ? latinSpan(value) : value;
}

} // namespace

DeleteAccountDialogState::DeleteAccountDialogState(ControlApi& api, QString email, bool ownsBusiness,
                                                   QString wording, QObject* parent)
    : platform::Notifier(parent)
    , _api(api)
    , _email(std::move(email))
    , _ownsBusiness(ownsBusiness)
    , _wording(std::move(wording)) {
    // canDelete depends on the typed text, so an edit has to send a change signal. It also clears
    // the last failure message.
    connect(&_confirmField, &harlune::ui::TextController::textChanged, this, [this] {
        _problem.reset();
        notifyListeners();
    });
}

QString DeleteAccountDialogState::word(const QString& name) const {
    return safetyWord(name, _wording);
}

QString DeleteAccountDialogState::numberLine(const DeletableNumber& number) const {
    QString state;
    // Monthly renewal goes before a paid-until date: a number with both shows as "paidMonthly".
    if (number.renewsMonthly)
        state = word(QStringLiteral("paidMonthly"));
    else if (number.paidUntil)
        state = word(QStringLiteral("paidUntil")) +
                AccountDates::format(*number.paidUntil,
                                     persianWording(_wording) ? QStringLiteral("fa") : QStringLiteral("en"));
    else
        state = word(QStringLiteral("periodUnknown"));
    if (!persianWording(_wording)) {
        const QString separator = QStringLiteral(" \u00B7 ");
        return number.number + separator + number.business + separator + state;
    }
    // The number and the business keep their own digits.
    const QString separator = QStringLiteral(" \u060C ");
    // A date inside `state` has no protected span, so with "faDigits" its digits are converted
    // while those of the number and the business stay.
    return inDigitsOf(_wording, isolated(kept(_wording, number.number)) + separator +
                                    kept(_wording, number.business) + separator + state);
}

QVariantList DeleteAccountDialogState::numberLines() const {
    QVariantList lines;
    if (!_numbers)
        return lines;
    for (const DeletableNumber& number : *_numbers)
        lines.append(
            QVariantMap{{QStringLiteral("key"), QStringLiteral("delete-account-number-") + number.number},
                        {QStringLiteral("text"), numberLine(number)}});
    return lines;
}

QVariantList DeleteAccountDialogState::choices() const {
    return {QVariantMap{{QStringLiteral("value"), deleteChoice},
                        {QStringLiteral("key"), QStringLiteral("delete-account-numbers-delete")},
                        {QStringLiteral("title"), word(QStringLiteral("numbersDelete"))},
                        {QStringLiteral("subtitle"), word(QStringLiteral("numbersDeleteNote"))}},
            QVariantMap{{QStringLiteral("value"), keepChoice},
                        {QStringLiteral("key"), QStringLiteral("delete-account-numbers-keep")},
                        {QStringLiteral("title"), word(QStringLiteral("numbersKeep"))},
                        {QStringLiteral("subtitle"), word(QStringLiteral("numbersKeepNote"))}}};
}

QString DeleteAccountDialogState::numbersHeading() const {
    // An empty list, or one not loaded yet, takes the plural heading as well.
    const bool one = _numbers && _numbers->size() == 1;
    return word(one ? QStringLiteral("oneNumber") : QStringLiteral("manyNumbers"));
}

QString DeleteAccountDialogState::paragraph() const {
    return word(_ownsBusiness ? QStringLiteral("ownerParagraph") : QStringLiteral("personParagraph"));
}

QString DeleteAccountDialogState::typeToConfirm() const {
    if (!persianWording(_wording))
        return QStringLiteral("Type ") + _email + QStringLiteral(" to confirm.");
    return inDigitsOf(_wording, QStringLiteral("برای تأیید، ") + isolated(kept(_wording, _email)) +
                                    QStringLiteral(" را وارد کنید."));
}

QString DeleteAccountDialogState::confirmLabel() const {
    return word(_deleting ? QStringLiteral("deleting") : QStringLiteral("deleteTitle"));
}

bool DeleteAccountDialogState::numbersSettled() const {
    if (!_ownsBusiness)
        return true;
    // An owner is held back while the numbers are loading or failed to load. With two numbers
    // loaded a choice is needed; with an empty list none is.
    return _numbers && (_numbers->isEmpty() || _numbersChoice.has_value());
}

bool DeleteAccountDialogState::canDelete() const {
    return _confirmField.text().trimmed().toLower() == _email.toLower() && numbersSettled() && !_deleting;
}

void DeleteAccountDialogState::open() {
    if (_ownsBusiness)
        loadNumbers();
}

void DeleteAccountDialogState::loadNumbers() {
    platform::startGuarded(this, _loadNumbers());
}

void DeleteAccountDialogState::choose(const QString& value) {
    if (_deleting || _closed || (value != deleteChoice && value != keepChoice))
        return;
    _numbersChoice = value;
    notifyListeners();
}

void DeleteAccountDialogState::confirm() {
    if (canDelete())
        platform::startGuarded(this, _delete());
}

void DeleteAccountDialogState::keep() {
    if (_deleting || _closed)
        return;
    emit answered(false);
}

QUrl DeleteAccountDialogState::howAddress() {
    return QUrl(siteBaseUrl() + QStringLiteral("/privacy/#rights"));
}

void DeleteAccountDialogState::openHow() {
    // This local hides the method open(), so the call below goes to the opener and not back into
    // the dialog's state.
    const platform::UrlOpener open = openUrl ? openUrl : platform::systemUrlOpener();
    open(howAddress());
}

void DeleteAccountDialogState::markClosed() {
    _closed = true;
}

QCoro::Task<void> DeleteAccountDialogState::_loadNumbers() {
    if (_loadingNumbers || _closed)
        co_return;
    const QPointer<DeleteAccountDialogState> self(this);
    // Taken before the wait, because the handlers below may run after the state has been destroyed
    // and then must not call a member.
    const QString fallback = word(QStringLiteral("didNotWork"));
    _loadingNumbers = true;
    // Emptying the numbers makes numbersSettled() false for an owner, so deletion stays off during
    // the load. An earlier choice is kept.
    _numbers.reset();
    _numbersProblem.reset();
    notifyListeners();
    std::optional<QList<DeletableNumber>> loaded;
    std::optional<QString> failure;
    try {
        auto request = loadDeletableNumbers(_api);
        loaded = co_await std::move(request);
    } catch (const ApiException& error) {
        failure = error.message();
    } catch (...) {
        failure = fallback;
    }
    if (!self || self->_closed)
        co_return;
    _numbers = std::move(loaded);
    _numbersProblem = std::move(failure);
    _loadingNumbers = false;
    notifyListeners();
}

QCoro::Task<void> DeleteAccountDialogState::_delete() {
    if (_deleting || _closed)
        co_return;
    const QPointer<DeleteAccountDialogState> self(this);
    const QString fallback = word(QStringLiteral("didNotWork"));
    _deleting = true;
    notifyListeners();
    std::optional<QString> choice;
    // A choice goes out only if there are numbers to apply it to; for an empty or unloaded list it
    // is left unset.
    if (_numbers && !_numbers->isEmpty())
        choice = _numbersChoice;
    bool reloadNumbers = false;
    std::optional<QString> failure;
    try {
        auto request = deleteAccount(_api, _confirmField.text().trimmed(), choice);
        co_await std::move(request);
    } catch (const ApiException& error) {
        reloadNumbers = error.code() == u"numbers_choice_required";
        failure = error.message();
    } catch (...) {
        failure = fallback;
    }
    if (!self || self->_closed)
        co_return;
    // _deleting stays true after success, so keep() and a second confirm() do nothing while the
    // dialog goes away.
    if (!failure) {
        emit answered(true);
        co_return;
    }
    // Started while _deleting is still true: _loadNumbers empties the old list before its first
    // wait, so an owner's delete button does not come on for a moment in between.
    if (reloadNumbers)
        loadNumbers();
    _deleting = false;
    _problem = std::move(failure);
    notifyListeners();
}

QCoro::Task<bool> showDeleteAccountDialog(QQuickItem* context, ControlApi& api, bool ownsBusiness,
                                          QString email, std::function<QCoro::Task<void>()> onDeleted) {
    const QString wording = wordingAt(context);
    // The state lives as long as the dialog is shown; the dialog closes itself on its answer.
    auto* state = new DeleteAccountDialogState(api, std::move(email), ownsBusiness, wording);
    const QPointer<DeleteAccountDialogState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Safety/DeleteAccountDialog.qml")), std::move(properties),
        state);
    const QVariant answer = co_await std::move(showing);
    if (guard) {
        guard->markClosed();
    }
    // Anything but a true Bool counts as not deleted, so a dialog closed without an answer does
    // not lead to the sign-out.
    if (answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return false;
    if (onDeleted) {
        // onDeleted is a parameter kept in this coroutine's frame, so what a lambda captured stays
        // alive until its task has ended.
        auto signOut = onDeleted();
        co_await std::move(signOut);
    }
    co_return true;
}

void DeleteAccountTileModel::setSession(QObject* session) {
    if (_session == session)
        return;
    _session = session;
    emit inputsChanged();
}

void DeleteAccountTileModel::open(QQuickItem* context) {
    auto* cloudSession = qobject_cast<CloudSession*>(_session.data());
    ControlApi* client = api ? api : (cloudSession ? &cloudSession->api() : nullptr);
    if (_open || !client || !context)
        return;
    // A set onDeleted wins over the session's sign-out. With neither, the function stays empty and
    // showDeleteAccountDialog skips that step.
    std::function<QCoro::Task<void>()> signOut = onDeleted;
    if (!signOut && cloudSession) {
        // The session may be destroyed while the dialog is open, so it is held weakly and the
        // sign-out is then skipped.
        const QPointer<CloudSession> held(cloudSession);
        signOut = [held]() -> QCoro::Task<void> {
            if (held) {
                auto leaving = held->signOut();
                co_await std::move(leaving);
            }
        };
    }
    // Set before the start, since _run may end before startGuarded returns and clear it; set
    // afterwards, it would then block later calls of open().
    _open = true;
    platform::startGuarded(this, _run(context, *client, std::move(signOut)));
}

QCoro::Task<void> DeleteAccountTileModel::_run(QQuickItem* context, ControlApi& client,
                                               std::function<QCoro::Task<void>()> signOut) {
    const QPointer<DeleteAccountTileModel> self(this);
    bool deleted = false;
    try {
        auto showing = showDeleteAccountDialog(context, client, ownsBusiness, email, std::move(signOut));
        deleted = co_await std::move(showing);
    } catch (...) {
        // A failure, for example of the sign-out, must also clear _open, or the row could not open
        // the dialog again. finished is not emitted then.
        if (self)
            _open = false;
        throw;
    }
    if (!self)
        co_return;
    // Cleared before the signal, so that a handler of finished can open the dialog again.
    _open = false;
    emit finished(deleted);
}

} // namespace brenvik

#include "moc_delete_account_dialog.cpp"
