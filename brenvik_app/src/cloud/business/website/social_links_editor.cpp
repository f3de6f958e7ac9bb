/*
 * Loads the business's social links into one text controller per network, checks what was typed
 * and sends all the fields back in one call. start() runs _load once; save() runs _save, which
 * validates, sends, and after a success runs _load again so that the fields show what is stored.
 * Both coroutines may outlive the editor, so after a co_await they ask a QPointer before touching
 * members. Field errors and load state reach the view through changed(), the outcome of a sent
 * save through told().
 */
#include "brenvik_app/src/cloud/business/website/social_links_editor.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/website/failure_text_form.h"
#include "brenvik_app/src/cloud/business/website/website_texts_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/social_fields/social_link.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// The sentence for the person: the service's message of an ApiException, else the failure's text form.
QString socialLinksFailureText(const std::exception_ptr& failure) {
    return apiErrorText(failure, failureTextForm(failure));
}

// Shows a snack bar in the host noted at the start, when it is still there, and tells the editor's owner.
void socialLinksTell(const QPointer<harlune::ui::SnackMessenger>& host,
                     const QPointer<SocialLinksEditorState>& editor, const QString& text) {
    // Host and editor are checked apart: with the editor gone the outcome still reaches the snack
    // bar, and with no host told() is still emitted.
    if (host)
        host->show(text);
    if (editor)
        emit editor->told(text);
}

} // namespace

SocialLinksEditorState::SocialLinksEditorState(QObject* parent)
    : QObject(parent) {
    // The one place that fills _fields, so rows() keeps the order of socialNetworks().
    for (const harlune::ui::SocialNetwork& network : harlune::ui::socialNetworks())
        _fields.append({network.id, new harlune::ui::TextController(this)});
}

// The fields are children of the state and go with it.
SocialLinksEditorState::~SocialLinksEditorState() = default;

void SocialLinksEditorState::setModel(QObject* model) {
    if (_model == model)
        return;
    _model = model;
    emit changed();
}

void SocialLinksEditorState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    // The errors shown keep their wording until the next check.
    emit changed();
}

void SocialLinksEditorState::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    emit changed();
}

QString SocialLinksEditorState::say(const char* name) const {
    return websiteTextsWord(_wording, QString::fromLatin1(name));
}

QVariantList SocialLinksEditorState::rows() const {
    QVariantList rows;
    for (const auto& [key, controller] : _fields) {
        const harlune::ui::SocialNetwork* network = harlune::ui::socialNetwork(key);
        rows.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("label"), network ? network->label : key},
                                {QStringLiteral("field"), QVariant::fromValue<QObject*>(controller)}});
    }
    return rows;
}

QVariantMap SocialLinksEditorState::errors() const {
    QVariantMap errors;
    for (const auto& [key, text] : _errors)
        errors.insert(key, text);
    return errors;
}

QString SocialLinksEditorState::saveLabel() const {
    return _saving ? say("socialLinksSaving") : say("socialLinksSave");
}

QVariantMap SocialLinksEditorState::words() const {
    return QVariantMap{{QStringLiteral("intro"), say("socialLinksIntro")},
                       {QStringLiteral("hint"), say("socialLinksHint")},
                       {QStringLiteral("loading"), say("websiteTextsLoading")}};
}

harlune::ui::TextController* SocialLinksEditorState::field(const QString& key) const {
    for (const auto& [name, controller] : _fields) {
        if (name == key)
            return controller;
    }
    return nullptr;
}

QString SocialLinksEditorState::error(const QString& key) const {
    for (const auto& [name, text] : _errors) {
        if (name == key)
            return text;
    }
    return {};
}

void SocialLinksEditorState::start() {
    if (_started)
        return;
    // Stays set even when the load fails, so a second start() does nothing.
    _started = true;
    platform::startGuarded(this, _load());
}

void SocialLinksEditorState::edit(const QString& key, const QString& text) {
    harlune::ui::TextController* controller = field(key);
    if (!controller)
        return;
    controller->setText(text);
    const qsizetype before = _errors.size();
    _errors.removeIf([&key](const QPair<QString, QString>& entry) { return entry.first == key; });
    // The size tells whether an error was removed; typing in a field without one emits no
    // changed().
    if (_errors.size() != before)
        emit changed();
}

void SocialLinksEditorState::save() {
    // Refused until a load has succeeded: a save sends every network, so fields that were never
    // filled would go out as empty texts and take the stored links away.
    if (_saving || !_loaded)
        return;
    platform::startGuarded(this, _save());
}

QCoro::Task<void> SocialLinksEditorState::_load() {
    QPointer<SocialLinksEditorState> self(this);
    try {
        // The cast gives null for no model or one of another class; without an engine link the
        // failure ends in the catch below.
        auto reading = fetchDetails(RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_model.data())));
        const BusinessProfile profile = co_await std::move(reading);
        if (!self)
            co_return;
        for (const auto& [key, controller] : _fields) {
            // Starts empty, so a network missing from the profile clears its field; were a network
            // listed twice, the last link would win.
            QString text;
            for (const auto& [network, link] : profile.socials) {
                if (network == key)
                    text = link;
            }
            controller->setText(text);
        }
        _loaded = true;
        _loadError.reset();
    } catch (...) {
        if (!self)
            co_return;
        // _loaded is left as it was: when the reload after a save fails, the editor can still
        // save, with this error set.
        _loadError = socialLinksFailureText(std::current_exception());
    }
    emit changed();
}

bool SocialLinksEditorState::_validate() {
    // Built anew at each check, so an error also goes when the field's text was corrected without
    // edit().
    _errors.clear();
    for (const auto& [key, controller] : _fields) {
        const QString text = platform::fields::trimmed(controller->text());
        // An empty field takes that network's link away.
        if (text.isEmpty() || harlune::ui::socialLink(key, text))
            continue;
        const harlune::ui::SocialNetwork* network = harlune::ui::socialNetwork(key);
        const QString label = network ? network->label : key;
        // In a Persian sentence the Latin name keeps its own reading order.
        const QString named = persianWording(_wording) ? QChar(0x2068) + label + QChar(0x2069) : label;
        _errors.append({key, websiteTextsWordWith(_wording, QStringLiteral("socialLinksRefused"),
                                                  QStringLiteral("network"), named)});
    }
    // Sent on success too, since the errors of an earlier check may just have gone.
    emit changed();
    return _errors.isEmpty();
}

QCoro::Task<void> SocialLinksEditorState::_save() {
    // Returns before _saving is set, so a refused check sends nothing and has no state to undo.
    if (!_validate())
        co_return;
    QPointer<SocialLinksEditorState> self(this);
    // Looked up before the call, so the snack bar appears where the save was started, even if the
    // context changes or the editor goes meanwhile.
    QPointer<harlune::ui::SnackMessenger> host =
        _context ? harlune::ui::snackMessengerAbove(_context.data()) : nullptr;
    // Fetched now because say() needs the editor, which may be gone when the call returns.
    const QString saved = say("socialLinksSaved");
    _saving = true;
    emit changed();
    Json socials = Json::object();
    // Empty fields go along as "", which is what removes a stored link; "  @olivepizza  " goes as
    // "@olivepizza".
    for (const auto& [key, controller] : _fields)
        socials[key.toStdString()] = platform::toStdString(platform::fields::trimmed(controller->text()));
    // Carries the outcome past the try: the reload runs only after a success, so a failed save
    // leaves the typed texts in place.
    bool savedIt = false;
    try {
        auto saving = saveDetails(RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_model.data())),
                                  Json{{"socials", std::move(socials)}});
        co_await std::move(saving);
        savedIt = true;
    } catch (...) {
        socialLinksTell(host, self, socialLinksFailureText(std::current_exception()));
    }
    if (savedIt) {
        socialLinksTell(host, self, saved);
        if (self) {
            auto reading = _load();
            co_await std::move(reading);
        }
    }
    if (!self)
        co_return;
    // Held until the reload has ended, so save() cannot start another one while the fields are
    // being overwritten.
    _saving = false;
    emit changed();
}

} // namespace brenvik

#include "moc_social_links_editor.cpp"
