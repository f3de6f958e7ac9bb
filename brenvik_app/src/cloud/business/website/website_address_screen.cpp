/*
 * Loads a website's address and changes it in two steps, with the texts the screen shows for this.
 * firstLoad() starts _load(), which fills _data; review() joins the typed name and the loaded
 * domain into _pending; confirm() starts _save() only when the typed confirmation equals that
 * address. The answer to a change replaces _data, from which the current address, the domain and
 * the Google task are read. Every change of state is announced through the one signal changed().
 */
#include "brenvik_app/src/cloud/business/website/website_address_screen.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace brenvik {

namespace {
// Named apart: the library's files share translation units.
namespace website_address_words {

// The names that have a catalogue entry. websiteAddressWord() hands back anything else unchanged,
// so a new text has to be added here as well as to the catalogues.
const QStringList& addressWordNames() {
    static const QStringList names{"title",    "warning", "redirects",   "current",    "saved",
                                   "newName",  "review",  "confirmType", "typeFull",   "confirm",
                                   "changing", "cancel",  "openGoogle",  "loadFailed", "changeFailed"};
    return names;
}

// "newName" becomes "websiteAddressNewName": only the first letter is raised, the rest stays as it
// is.
QString addressWordKey(const QString& name) {
    return QStringLiteral("websiteAddress") + name.left(1).toUpper() + name.mid(1);
}

// Any wording other than "fa" and "faDigits" falls back to English.
std::shared_ptr<const AppLocalizations> addressCatalogue(const QString& wording) {
    if (wording == u"faDigits")
        return appWordsFor(QStringLiteral("fa"));
    return lookupAppLocalizations(wording == u"fa" ? QStringLiteral("fa") : QStringLiteral("en"));
}

// Reading and changing share this path and differ only in the method; site 7 ends in
// "/sites/7/address".
QString addressPath(const QString& tenant, qint64 site) {
    return tenantPath(tenant, QStringLiteral("/sites/") + QString::number(site) + QStringLiteral("/address"));
}

// Gives an empty text both before the data has arrived and when the value is not a string, so
// callers need no check of their own.
QString addressText(const std::optional<Json>& data, const char* key) {
    if (!data)
        return {};
    const Json& value = platform::fields::member(*data, key);
    return value.is_string() ? platform::stringOf(value) : QString();
}

} // namespace website_address_words
} // namespace

QString websiteAddressWord(const QString& wording, const QString& name) {
    if (!website_address_words::addressWordNames().contains(name))
        return name;
    return website_address_words::addressCatalogue(wording)->word(
        website_address_words::addressWordKey(name));
}

QString websiteAddressSentence(const QString& wording, const QString& name, const QString& address) {
    if (!persianWording(wording))
        return websiteAddressWord(wording, name) + u' ' + address;
    // The words are taken in plain "fa" even for "faDigits", because the digits are converted
    // below in one go over the whole sentence.
    const QString prefix = websiteAddressWord(QStringLiteral("fa"), name) + u' ';
    // The address keeps its Latin digits whatever the wording does to the sentence around it.
    if (wording == u"faDigits")
        return persianDigits(prefix + QChar(0x2066) + latinSpan(address) + QChar(0x2069));
    return prefix + isolatedNumber(wording, address);
}

// The texts are taken by value so that they live in the coroutine while it waits; the api is only
// referenced and has to outlive the request.
QCoro::Task<Json> fetchWebsiteAddress(ControlApi& api, QString tenant, qint64 site) {
    auto request = api._request(QByteArrayLiteral("GET"), website_address_words::addressPath(tenant, site));
    Json answer = co_await std::move(request);
    co_return answer;
}

// The confirmation, the full address, comes before the name, the short part in front of the
// domain. Both are QString, so swapping them would still compile.
QCoro::Task<Json> changeWebsiteAddress(ControlApi& api, QString tenant, qint64 site, QString confirmation,
                                       QString name) {
    RequestOptions options;
    options.body = Json{{"name", platform::toStdString(name)},
                        {"confirmation", platform::toStdString(confirmation)},
                        {"confirmed", true}};
    auto request =
        api._request(QByteArrayLiteral("POST"), website_address_words::addressPath(tenant, site), options);
    Json answer = co_await std::move(request);
    co_return answer;
}

WebsiteAddressScreenState::WebsiteAddressScreenState(QObject* parent)
    : SiteScreenState(parent) {}

WebsiteAddressScreenState::~WebsiteAddressScreenState() = default;

void WebsiteAddressScreenState::setName(const QString& name) {
    if (_name == name)
        return;
    _name = name;
    emit changed();
}

// canConfirm() depends on this text, so each real edit must be announced for the view to update
// its confirm control. Setting an equal text stays silent, which keeps a two-way binding from
// looping.
void WebsiteAddressScreenState::setConfirmation(const QString& confirmation) {
    if (_confirmation == confirmation)
        return;
    _confirmation = confirmation;
    emit changed();
}

QString WebsiteAddressScreenState::say(const char* name) const {
    return websiteAddressWord(wording(), QString::fromLatin1(name));
}

QString WebsiteAddressScreenState::currentLine() const {
    if (!_data)
        return {};
    return websiteAddressSentence(wording(), QStringLiteral("current"),
                                  website_address_words::addressText(_data, "url"));
}

// Before the data arrives this is just "."; with the domain "x.test" it is ".x.test".
QString WebsiteAddressScreenState::domainSuffix() const {
    return u'.' + website_address_words::addressText(_data, "domain");
}

QString WebsiteAddressScreenState::confirmPrompt() const {
    if (!_pending)
        return {};
    return websiteAddressSentence(wording(), QStringLiteral("confirmType"), *_pending);
}

bool WebsiteAddressScreenState::canConfirm() const {
    return !_busy && _pending && _confirmation.trimmed() == *_pending;
}

QString WebsiteAddressScreenState::confirmLabel() const {
    return _busy ? say("changing") : say("confirm");
}

QString WebsiteAddressScreenState::googleTask() const {
    return website_address_words::addressText(_data, "google_task");
}

// Tests the type and not the text: an empty string from the service still counts as a task, though
// googleTask() is then empty too.
bool WebsiteAddressScreenState::googleTaskShown() const {
    return _data && platform::fields::member(*_data, "google_task").is_string();
}

// Only the texts that never depend on state. The current address, the prompt, the confirm label
// and the failures have properties of their own.
QVariantMap WebsiteAddressScreenState::words() const {
    QVariantMap words;
    for (const char* name :
         {"title", "warning", "redirects", "saved", "newName", "review", "typeFull", "cancel", "openGoogle"})
        words.insert(QString::fromLatin1(name), say(name));
    return words;
}

void WebsiteAddressScreenState::review() {
    if (_busy || !_data)
        return;
    _pending = QStringLiteral("https://") + _name.trimmed() + domainSuffix();
    _confirmation.clear();
    _saved = false;
    emit changed();
}

// Refused while a change is running, because _save() settles the pending address when its answer
// comes. The typed confirmation is left alone here; the next review() clears it.
void WebsiteAddressScreenState::cancelReview() {
    if (_busy || !_pending)
        return;
    _pending.reset();
    emit changed();
}

// The condition is tested again here, not just in the view. _save() runs up to its first wait at
// once and has set _busy by then, so a second call is turned away.
void WebsiteAddressScreenState::confirm() {
    if (!canConfirm())
        return;
    platform::startGuarded(this, _save());
}

void WebsiteAddressScreenState::openGoogleEditor() {
    if (!googleTaskShown())
        return;
    try {
        openExternalLink(website_address_words::addressText(_data, "google_editor_url"));
    } catch (const platform::UserError& refused) {
        // A link the service sent that is no web page is never handed on.
        _error = refused.message();
        emit changed();
    }
}

QCoro::Task<void> WebsiteAddressScreenState::_load() {
    QPointer<WebsiteAddressScreenState> self(this);
    QPointer<CloudSession> session = this->session();
    std::optional<Json> answer;
    std::optional<QString> failure;
    try {
        // A missing session is thrown so that it ends like any other failure; as it is no
        // ApiException, the person sees the general "loadFailed" text and not this message.
        if (!session)
            throw platform::UserError(QStringLiteral("No session."));
        auto loading = fetchWebsiteAddress(session->api(), _tenant, _app);
        answer = co_await std::move(loading);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (...) {
        failure = say("loadFailed");
    }
    // The screen may be closed while the request is out. The pointer is then null, and the task
    // ends before it stores anything.
    if (!self)
        co_return;
    // Exactly one of the two is set here: the answer if the request succeeded, otherwise the
    // failure.
    if (answer)
        _data = std::move(answer);
    else
        _error = failure;
    emit changed();
}

QCoro::Task<void> WebsiteAddressScreenState::_save() {
    QPointer<WebsiteAddressScreenState> self(this);
    QPointer<CloudSession> session = this->session();
    // Set and announced before the first wait: this blocks review(), cancelReview() and a second
    // confirm() and switches the confirm label to "changing". The error of an earlier attempt is
    // dropped at the same time.
    _busy = true;
    _error.reset();
    emit changed();
    std::optional<Json> answer;
    std::optional<QString> failure;
    try {
        if (!session)
            throw platform::UserError(QStringLiteral("No session."));
        // Trimmed just as review() and canConfirm() do it, so the service gets the texts that were
        // compared and not the raw input.
        auto changing =
            changeWebsiteAddress(session->api(), _tenant, _app, _confirmation.trimmed(), _name.trimmed());
        answer = co_await std::move(changing);
    } catch (const ApiException& refused) {
        failure = refused.message();
    } catch (...) {
        failure = say("changeFailed");
    }
    if (!self)
        co_return;
    if (answer) {
        // The answer describes the address after the change, so the current address and the Google
        // task are up to date without loading again.
        _data = std::move(answer);
        _pending.reset();
        _saved = true;
    } else {
        // The second step stays, so that the person can retry or cancel.
        _error = failure;
    }
    // Cleared only after the result is stored, with one signal for both, so the view never sees an
    // idle screen that still has the old outcome.
    _busy = false;
    emit changed();
}

void WebsiteAddressScreenState::firstLoad() {
    platform::startGuarded(this, _load());
}

} // namespace brenvik

#include "moc_website_address_screen.cpp"
