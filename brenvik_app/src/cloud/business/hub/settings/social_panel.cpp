/*
 * Keeps the state behind the settings' social panel and runs its load, save and remove steps.
 * Setting the scope builds the account's front, and the first load starts once start() has been
 * called and a session is there, in whichever order the two come. apply() is where a fresh answer
 * replaces the shown account. Labels, notes, links and posts are worked out from that account when
 * read, so one changed() signal covers them. The steps are coroutines during which the panel may
 * be destroyed, so they check a QPointer to it after waiting and before touching it.
 */
#include "brenvik_app/src/cloud/business/hub/settings/social_panel.h"

#include "brenvik_app/src/cloud/business/hub/settings/social_words.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/purchase/run_showing_error.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QUrl>

namespace brenvik {

namespace {
Q_LOGGING_CATEGORY(lcSocialPanel, "brenvik.hub.social")

constexpr int kSocialPreviewPosts = 6;

// An image leaves the switch and shares the last return with values outside the enum. With no
// default case, compilers can warn when a new type is added and not handled.
QString postTypeName(SocialPostType type) {
    switch (type) {
    case SocialPostType::video:
        return QStringLiteral("video");
    case SocialPostType::album:
        return QStringLiteral("album");
    case SocialPostType::image:
        break;
    }
    return QStringLiteral("image");
}

// Only web links go to the browser: a post's link is the cloud's text, not ours.
std::optional<QString> webLinkOrNone(const std::optional<QString>& link) {
    if (!link)
        return std::nullopt;
    const QUrl url(*link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return std::nullopt;
    return link;
}

// The "instagram" member of the details' "socials" (platform to link or handle).
QCoro::Task<std::optional<QString>> detailsInstagramEntry(RpcBusinessApi api) {
    // The lookups below answer none for a missing or wrongly typed "socials" or "instagram", since
    // a suggestion is optional. A failed call still throws, and _load() catches it.
    QCoro::Task<Json> loading = api.callMap(QStringLiteral("business.details"));
    const Json details = co_await std::move(loading);
    const auto socials = details.find("socials");
    if (socials == details.end() || !socials->is_object())
        co_return std::nullopt;
    const auto entry = socials->find("instagram");
    if (entry == socials->end() || !entry->is_string())
        co_return std::nullopt;
    co_return platform::stringOf(*entry);
}

} // namespace

SocialSuggestion instagramSuggestion(RpcBusinessApi api) {
    // The lambda keeps its own copy of the api, and the coroutine takes another by value, so a
    // running request does not depend on the lambda staying alive.
    return [api]() { return detailsInstagramEntry(api); };
}

// The preview state is a QObject child of the panel and is deleted with it.
SocialPanelState::SocialPanelState(QObject* parent)
    : QObject(parent)
    , _feed(new PlaceSocialState(this)) {
    // The profile's link is the panel's own (see showFeed), opened the way the panel opens every link.
    _feed->setOpener({{}, [](const QUrl& link) {
                          open(link.toString());
                          return true;
                      }});
    connect(_feed, &PlaceSocialState::postTapped, this, &SocialPanelState::openPost);
}

QVariant SocialPanelState::scopeValue() const {
    return QVariant::fromValue(_scope);
}

// A null, undefined or foreign value is ignored and the earlier scope stays, so a QML binding that
// is not ready yet does not wipe the panel.
void SocialPanelState::setScopeValue(const QVariant& scope) {
    if (!scope.isValid() || scope.isNull() || !scope.canConvert<HubScope>())
        return;
    _scope = scope.value<HubScope>();
    BusinessSocialApi api;
    api.session = _scope.session;
    if (const Workspace* workspace = _scope.workspace())
        api.tenant = workspace->id;
    // App 0 stands for an overview that is missing or names no app, just as the tenant stays empty
    // without a workspace.
    api.app = _scope.overview && _scope.overview->app ? *_scope.overview->app : 0;
    setApi(api, instagramSuggestion(_scope.businessApi));
}

void SocialPanelState::setApi(BusinessSocialApi api, SocialSuggestion suggestion) {
    _api = std::move(api);
    _suggestion = std::move(suggestion);
    emit changed();
    // Covers a panel shown before its scope arrived: start() noted the wish but had no session to
    // load with. After a first load has started this call does nothing.
    if (_wanted)
        start();
}

void SocialPanelState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The preview has its own wording and must be told too, or it would stay in the old language.
    _feed->setWording(wording);
    emit changed();
}

void SocialPanelState::setField(const QString& field) {
    // The guard stops a two-way binding with the text field from signalling back and forth without
    // end.
    if (field == _field)
        return;
    _field = field;
    emit changed();
}

QString SocialPanelState::name() const {
    return _account ? _account->name : QString();
}

QString SocialPanelState::panelKey() const {
    // Before the first load the key comes from the front's network, "social-instagram" by default,
    // so it is never just the prefix.
    return QStringLiteral("social-") + (_account ? _account->network : _api.network);
}

QString SocialPanelState::explanation() const {
    return social_words::explanation(_wording, name());
}

QString SocialPanelState::fieldLabel() const {
    return social_words::fieldLabel(_wording, name());
}

QString SocialPanelState::saveLabel() const {
    return social_words::word(_wording, hasUsername() ? QStringLiteral("save") : QStringLiteral("add"));
}

// The order decides: a known problem wins over posts that came with it. A code not listed here
// falls through to "preview" or "noPosts" by the posts alone. The checks may read _account
// directly because hasUsername() has already proved it is set.
QString SocialPanelState::note() const {
    if (!hasUsername())
        return {};
    if (_account->problem == u"not_found")
        return QStringLiteral("notFound");
    if (_account->problem == u"unavailable")
        return QStringLiteral("unavailable");
    if (_account->feed && !_account->feed->posts.empty())
        return QStringLiteral("preview");
    return QStringLiteral("noPosts");
}

QString SocialPanelState::noteText() const {
    const QString kind = note();
    if (kind == u"notFound")
        return social_words::notFound(_wording, name(), handle());
    if (kind == u"unavailable")
        return social_words::unreachable(_wording, name());
    if (kind == u"preview")
        return social_words::word(_wording, QStringLiteral("preview"));
    if (kind == u"noPosts")
        return social_words::word(_wording, QStringLiteral("noPosts"));
    return {};
}

QString SocialPanelState::handle() const {
    return hasUsername() ? QStringLiteral("@") + *_account->username : QString();
}

QString SocialPanelState::onNetwork() const {
    return social_words::onNetwork(_wording, _account ? _account->network : _api.network);
}

QVariantList SocialPanelState::posts() const {
    QVariantList preview;
    if (!_account || !_account->feed)
        return preview;
    for (const SocialPost& post : _account->feed->posts) {
        // With 9 posts the list stops after 6. showFeed() and postLink() use the same limit, so
        // the three agree on which posts are shown.
        if (preview.size() == kSocialPreviewPosts)
            break;
        preview.append(QVariantMap{
            {QStringLiteral("image"), post.image},
            {QStringLiteral("caption"), post.caption},
            {QStringLiteral("type"), postTypeName(post.type)},
        });
    }
    return preview;
}

QVariantMap SocialPanelState::words() const {
    return social_words::words(_wording);
}

void SocialPanelState::apply(PlaceSocialAccount taken) {
    // The username is read before the account is moved from on the next line. The field takes the
    // cloud's spelling, so a pasted link turns into the bare name after a save.
    _field = taken.username.value_or(QString());
    _account = std::move(taken);
    _error.clear();
    showFeed();
    emit changed();
}

// Builds the preview from scratch, so an account without a feed clears what an earlier one showed.
void SocialPanelState::showFeed() {
    SocialFeed shown;
    if (_account && _account->feed) {
        shown.network = _account->feed->network;
        // The account's username comes first, with the feed's own as the fallback.
        shown.username = _account->username.value_or(_account->feed->username);
        if (const QString profile = profileLink(); !profile.isEmpty())
            shown.profileUrl = profile;
        // A tap on a post opens it through openPost.
        for (const SocialPost& post : _account->feed->posts) {
            if (int(shown.posts.size()) == kSocialPreviewPosts)
                break;
            // Posts are copied from the front in their order, so a tapped position in the preview
            // is also the index in the account's feed that postLink() expects.
            shown.posts.push_back(post);
        }
    }
    _feed->setFeed(std::move(shown));
}

void SocialPanelState::start() {
    // Noted before the session check, so that setApi() can start the load later.
    _wanted = true;
    if (_started || !_api.session)
        return;
    // Set before the load begins, so showing the panel again does not send a second request. It is
    // not reset when the load fails.
    _started = true;
    platform::startGuarded(this, _load());
}

QCoro::Task<void> SocialPanelState::_load() {
    const QPointer<SocialPanelState> self(this);
    // Front and suggestion are copied because setApi() may replace the members while this
    // coroutine waits.
    const BusinessSocialApi api = _api;
    const SocialSuggestion suggestion = _suggestion;
    try {
        QCoro::Task<PlaceSocialAccount> loading = api.load();
        PlaceSocialAccount loaded = co_await std::move(loading);
        if (!self)
            co_return;
        // Must be read before the move empties the account.
        const bool named = loaded.username.has_value();
        apply(std::move(loaded));
        if (named || !suggestion)
            co_return;
        QCoro::Task<std::optional<QString>> suggesting = suggestion();
        const std::optional<QString> suggested = co_await std::move(suggesting);
        const std::optional<QString> username = usernameFrom(suggested);
        // A suggestion that is no valid username, such as a link to another site, is dropped
        // without a message.
        if (!self || !username)
            co_return;
        // Only fills the field: nothing reaches the cloud until the user saves.
        setField(*username);
    } catch (const std::exception& failure) {
        // A load that fails keeps what the panel showed.
        qCInfo(lcSocialPanel) << "The social account did not load:" << failure.what();
    }
}

void SocialPanelState::save() {
    platform::startGuarded(this, _save());
}

QCoro::Task<void> SocialPanelState::_save() {
    const QString typed = _field.trimmed();
    // A link is taken only from Instagram's own host, and only when it names a profile; the cloud reads the
    // name from the link itself.
    if (typed.contains(u'/') ? !usernameFrom(typed) : !isSocialUsername(typed)) {
        // Which message appears depends on the slash: "example.org/me" is told it is no Instagram
        // link, "my place" that the username is badly written.
        _error = social_words::word(_wording, typed.contains(u'/') ? QStringLiteral("notInstagramLink")
                                                                   : QStringLiteral("badUsername"));
        emit changed();
        co_return;
    }
    // A second press while a request runs is dropped. Bad input is reported before this check,
    // even during a request.
    if (_busy)
        co_return;
    const QPointer<SocialPanelState> self(this);
    _busy = true;
    emit changed();
    // An error other than an ApiException is held back until the busy flag is cleared. Rethrown at
    // once, it would leave the panel busy for good. An ApiException becomes the text under the
    // field instead.
    std::exception_ptr passOn;
    try {
        QCoro::Task<PlaceSocialAccount> saving = _api.save(typed);
        PlaceSocialAccount saved = co_await std::move(saving);
        if (self)
            apply(std::move(saved));
    } catch (const ApiException& refused) {
        if (self)
            _error = refused.message();
    } catch (...) {
        passOn = std::current_exception();
    }
    // If the panel is gone there is no state left to restore, and a held error is dropped with it.
    if (!self)
        co_return;
    _busy = false;
    emit changed();
    if (passOn)
        std::rethrow_exception(passOn);
}

void SocialPanelState::remove(QQuickItem* context) {
    platform::startGuarded(this, _remove(context));
}

// The item is held by a QPointer because the dialog can stay open longer than the item lives.
// Without an item, a username or a free panel, nothing is asked.
QCoro::Task<void> SocialPanelState::_remove(QPointer<QQuickItem> context) {
    if (!context || !hasUsername() || _busy)
        co_return;
    const QPointer<SocialPanelState> self(this);
    ConfirmOptions options;
    options.danger = true;
    options.yesKey = QStringLiteral("social-remove-yes");
    // The body goes before the title here. Both are plain texts, so swapping them would compile.
    QCoro::Task<bool> asking = askConfirm(context, social_words::removeBody(_wording, name()),
                                          social_words::removeTitle(_wording, name()),
                                          social_words::word(_wording, QStringLiteral("remove")), options);
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !context)
        co_return;
    // Busy starts after the yes, so declining leaves the panel as it was.
    _busy = true;
    emit changed();
    const BusinessSocialApi api = _api;
    QCoro::Task<void> clearing = api.clear();
    QCoro::Task<bool> cleared = runShowingError(context, std::move(clearing), _api.session, _wording);
    // The result is not looked at: the account is loaded again either way, so the panel follows
    // what the cloud holds.
    co_await std::move(cleared);
    if (!self)
        co_return;
    // Calls _load() directly, since start() does nothing once the first load has begun. An account
    // now without a username gets a suggestion in the field again.
    QCoro::Task<void> loading = _load();
    co_await std::move(loading);
    if (!self)
        co_return;
    _busy = false;
    emit changed();
}

// Prefers the feed's own web link, then an address built from the feed's username, then from the
// account's. Empty means there is nothing to open.
QString SocialPanelState::profileLink() const {
    if (!_account)
        return {};
    if (_account->feed) {
        if (const std::optional<QString> profile = webLinkOrNone(_account->feed->profileUrl))
            return *profile;
    }
    const QString username = _account->feed && !_account->feed->username.isEmpty()
                                 ? _account->feed->username
                                 : _account->username.value_or(QString());
    // As a path segment, "." or ".." would lead to another page of the site instead of a profile.
    if (username.isEmpty() || username == u"." || username == u"..")
        return {};
    return instagramProfileLink(username);
}

QString SocialPanelState::postLink(int index) const {
    // Index 6 is refused even when the feed holds more, because the preview ends at index 5.
    if (!_account || !_account->feed || index < 0 || index >= int(_account->feed->posts.size()) ||
        index >= kSocialPreviewPosts)
        return {};
    if (const std::optional<QString> own =
            webLinkOrNone(_account->feed->posts.at(std::size_t(index)).permalink))
        return *own;
    return profileLink();
}

void SocialPanelState::open(const QString& link) {
    if (link.isEmpty())
        return;
    // This runs from signal handlers, and Qt does not support exceptions leaving a slot, so a
    // refusal is logged and goes no further.
    try {
        openExternalLink(link);
    } catch (const std::exception& refused) {
        qCInfo(lcSocialPanel) << "A social link was not opened:" << refused.what();
    }
}

void SocialPanelState::openPost(int index) {
    open(postLink(index));
}

void SocialPanelState::openProfile() {
    open(profileLink());
}

} // namespace brenvik

#include "moc_social_panel.cpp"
