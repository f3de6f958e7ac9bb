/*
 * Drives the form in which a person edits their name and changes their password. save() and
 * changePassword() check the input, raise a busy flag and start a coroutine that calls the
 * session; runSave() and runChange() lower the flag afterwards and report through snacks and
 * signals. Each action has its own flag, so one doesn't block the other. The contact getters hold
 * no copy: each works its value out again from the current account.
 */
#include "brenvik_app/src/cloud/account/credentials/account_credentials.h"

#include "brenvik_app/src/cloud/account/credentials/credential_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"

#include "platform/async/start_guarded.h"

#include <utility>

namespace brenvik {

AccountCredentialsModel::AccountCredentialsModel(QObject* parent)
    : SessionView(parent) {}

void AccountCredentialsModel::setPage(QQuickItem* page) {
    if (_page == page)
        return;
    _page = page;
    emit changed();
}

// Null without a session or while the session has no person yet, so callers must test it. The
// pointer leads into the session's data and is meant for immediate use, not for keeping across a
// wait.
const Account* AccountCredentialsModel::account() const {
    if (!session() || !session()->me())
        return nullptr;
    return &session()->me()->account;
}

QString AccountCredentialsModel::shownWording() const {
    return credentialWording(wording(), this);
}

QString AccountCredentialsModel::text(const char* key) const {
    return credentialText(key, shownWording());
}

// The session may already know the person when it is set, so the name is filled here too instead
// of waiting for its next change.
void AccountCredentialsModel::sessionSet() {
    sessionMoved();
}

void AccountCredentialsModel::sessionMoved() {
    // Filled once, from the account known then: what the person types is never overwritten.
    if (_nameFilled || !account())
        return;
    // Set even when the person typed first and the name isn't copied. Clearing the field later
    // therefore doesn't bring the account's name back.
    _nameFilled = true;
    if (_name.text().isEmpty())
        _name.setText(account()->name);
}

QString AccountCredentialsModel::profileTitle() const {
    return text("profile");
}

QString AccountCredentialsModel::nameLabel() const {
    return text("name");
}

// Without an account the row has the email label and the "noContact" text. hasEmail alone picks
// the source: if it is true and the email is empty, the row shows "noContact" even when a phone
// number is present.
ContactRow contactRow(const Account* account, const QString& wording) {
    ContactRow row;
    const bool phoneOnly = account && !account->hasEmail;
    row.label = credentialText(phoneOnly ? "phone" : "email", wording);
    QString contact;
    if (account)
        contact = account->hasEmail ? account->email : account->phone.value_or(QString());
    row.hasContact = !contact.isEmpty();
    row.text = row.hasContact ? contact : credentialText("noContact", wording);
    // A phone has no flag of its own in Account, so a number that isn't empty counts as verified;
    // an email needs emailVerified.
    if (account)
        row.verified = account->hasEmail ? account->emailVerified
                                         : account->phone.has_value() && !account->phone->isEmpty();
    return row;
}

QString AccountCredentialsModel::contactLabel() const {
    return contactRow(account(), shownWording()).label;
}

QString AccountCredentialsModel::contactText() const {
    return contactRow(account(), shownWording()).text;
}

bool AccountCredentialsModel::hasContact() const {
    return contactRow(account(), shownWording()).hasContact;
}

bool AccountCredentialsModel::verified() const {
    return contactRow(account(), shownWording()).verified;
}

QString AccountCredentialsModel::pillLabel() const {
    return text(verified() ? "verified" : "notVerified");
}

QString AccountCredentialsModel::pillTone() const {
    return verified() ? QStringLiteral("green") : QStringLiteral("amber");
}

QString AccountCredentialsModel::saveLabel() const {
    return text(_saving ? "saving" : "save");
}

QString AccountCredentialsModel::passwordTitle() const {
    return text("password");
}

QString AccountCredentialsModel::currentLabel() const {
    return text("currentPassword");
}

QString AccountCredentialsModel::newLabel() const {
    return text("newPassword");
}

QString AccountCredentialsModel::newHint() const {
    return text("newPasswordHint");
}

QString AccountCredentialsModel::changedText() const {
    return text("passwordChanged");
}

QString AccountCredentialsModel::changeLabel() const {
    return text(_changing ? "changing" : "changePassword");
}

void AccountCredentialsModel::save() {
    if (_saving)
        return;
    // The trimmed text is both checked and sent: "  Ann " is saved as "Ann", and a name of spaces
    // only asks for a name.
    const QString name = _name.text().trimmed();
    if (name.isEmpty()) {
        _snacks.show(_page, text("enterName"));
        return;
    }
    if (!session())
        return;
    // Raised before the coroutine starts, so a second press returns at the top and a task that
    // ends at once still finds the flag to lower.
    _saving = true;
    emit changed();
    platform::startGuarded(this, runSave(session(), name));
}

QCoro::Task<void> AccountCredentialsModel::runSave(QPointer<CloudSession> session, QString name) {
    // The model can be destroyed while the request is running. Members may be touched after the
    // co_await only once self has been tested.
    const QPointer<AccountCredentialsModel> self(this);
    // The failure text and the page are taken before the wait, so a failure is shown in the
    // wording and on the page the save began with.
    const QString generic = genericFailureText(shownWording());
    const QPointer<QQuickItem> page = _page;
    std::function<void(QString)> show = [self, page](QString message) {
        if (self)
            self->_snacks.show(page, message);
    };
    auto saving = session->setName(std::move(name));
    auto guarded = succeedOrShow(std::move(saving), std::move(show), generic, "Saving the name");
    const bool saved = co_await std::move(guarded);
    if (!self)
        co_return;
    // Lowered after failure as well as success, so the person can try again.
    _saving = false;
    emit changed();
    if (saved)
        _snacks.show(_page, text("saved"));
    emit saveEnded(saved);
}

void AccountCredentialsModel::changePassword(const QString& current, const QString& next) {
    if (_changing)
        return;
    // Spaces count: the passwords are sent as typed.
    if (current.isEmpty() || next.isEmpty()) {
        _snacks.show(_page, text("enterPasswords"));
        return;
    }
    if (!session())
        return;
    _changing = true;
    // Withdraws an earlier success, so it doesn't stand beside the attempt now running.
    _changed = false;
    emit changed();
    platform::startGuarded(this, runChange(session(), current, next));
}

QCoro::Task<void> AccountCredentialsModel::runChange(QPointer<CloudSession> session, QString current,
                                                     QString next) {
    const QPointer<AccountCredentialsModel> self(this);
    const QString generic = genericFailureText(shownWording());
    const QPointer<QQuickItem> page = _page;
    std::function<void(QString)> show = [self, page](QString message) {
        if (self)
            self->_snacks.show(page, message);
    };
    auto changing = session->changePassword(std::move(current), std::move(next));
    auto guarded = succeedOrShow(std::move(changing), std::move(show), generic, "Changing the password");
    const bool done = co_await std::move(guarded);
    if (!self)
        co_return;
    // Clears a message left by an earlier attempt, such as "enterPasswords". Only success does
    // this; after a failure the message just shown has to stay.
    if (done)
        _snacks.hide();
    _changing = false;
    _changed = done;
    emit changed();
    // Sent after success and failure alike and carries no result, so it comes last, when _changing
    // and _changed already hold their final values.
    emit attemptEnded();
}

} // namespace brenvik

#include "moc_account_credentials.cpp"
