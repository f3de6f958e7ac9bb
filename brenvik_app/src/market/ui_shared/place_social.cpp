/*
 * Turns a social feed into the header texts and tiles of a place's panel, and opens the account's
 * profile page. The texts and tiles are computed from the feed and wording at each read, so the
 * setters only store and notify. openProfile() builds the address with socialProfileUrl() and
 * hands it to the opener, which tries the app step before the browser. Failures to open are logged
 * and go no further.
 */
#include "brenvik_app/src/market/ui_shared/place_social.h"

#include "brenvik_app/src/market/ui_shared/market_shared_words.h"
#include "platform/desktop/url_opener.h"

#include <QLoggingCategory>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(placeSocialLog, "brenvik.market.place_social")

QString placeSocialBadge(SocialPostType type) {
    switch (type) {
    case SocialPostType::album:
        return QStringLiteral("album");
    case SocialPostType::video:
        return QStringLiteral("video");
    case SocialPostType::image:
        break;
    }
    return {};
}

} // namespace

QUrl socialProfileUrl(const SocialFeed& feed) {
    // A profile address that is present but empty also falls through to the one built from the
    // username.
    if (feed.profileUrl && !feed.profileUrl->isEmpty())
        return QUrl(*feed.profileUrl);
    // Encoding keeps the username within one path segment: "a/b" becomes "a%2Fb" and adds no
    // further level. The encoded text is plain ASCII, so fromLatin1 loses nothing.
    const QString path = QStringLiteral("https://") + QString::fromUtf16(socialInstagramHost) +
                         QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(feed.username)) +
                         QLatin1Char('/');
    return QUrl(path, QUrl::StrictMode);
}

bool InstagramOpener::open(const QUrl& address) const {
    bool opened = false;
    try {
        // An unset app step counts as not opened. If it throws, opened stays false and the browser
        // still gets its turn; an exception from the browser passes on to the caller.
        opened = app && app(address);
    } catch (const std::exception& error) {
        qCWarning(placeSocialLog) << "The Instagram app could not open the address:" << error.what();
    }
    if (opened)
        return true;
    return browser && browser(address);
}

InstagramOpener defaultInstagramOpener() {
    return {[](const QUrl&) { return false; }, platform::systemUrlOpener()};
}

PlaceSocialState::PlaceSocialState(QObject* parent)
    : Notifier(parent)
    , _opener(defaultInstagramOpener()) {}

void PlaceSocialState::setFeed(SocialFeed feed) {
    _feed = std::move(feed);
    notifyListeners();
}

void PlaceSocialState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    notifyListeners();
}

QString PlaceSocialState::handle() const {
    return QLatin1Char('@') + _feed.username;
}

QString PlaceSocialState::networkLine() const {
    QString name = _feed.network;
    // Indexing an empty string is out of range, hence the test. "instagram" becomes "Instagram".
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    const bool persian = _wording == u"fa" || _wording == u"faDigits";
    // U+2066 and U+2069 isolate the name as left-to-right text, so a Latin name does not disturb
    // the order of the right-to-left line around it.
    if (persian)
        name = QChar(0x2066) + name + QChar(0x2069);
    return marketSharedWord(QStringLiteral("on"), _wording) + name;
}

QString PlaceSocialState::profileLabel() const {
    return marketSharedWord(QStringLiteral("profile"), _wording);
}

QVariantList PlaceSocialState::tiles() const {
    QVariantList tiles;
    for (const SocialPost& post : _feed.posts) {
        // A post without a caption is labelled with the word for "Post" in the wording, so the
        // tile still has a text for assistive technology.
        tiles << QVariantMap{
            {QStringLiteral("key"), QStringLiteral("social-post-") + post.id},
            {QStringLiteral("label"),
             post.caption.isEmpty() ? marketSharedWord(QStringLiteral("post"), _wording) : post.caption},
            {QStringLiteral("picture"), post.image},
            {QStringLiteral("badge"), placeSocialBadge(post.type)},
        };
    }
    return tiles;
}

void PlaceSocialState::openProfile() {
    try {
        if (!_opener.open(socialProfileUrl(_feed)))
            qCWarning(placeSocialLog) << "The social profile could not be opened.";
    } catch (const std::exception& error) {
        qCWarning(placeSocialLog) << error.what();
    }
}

void PlaceSocialState::tap(int index) {
    if (index < 0 || index >= int(_feed.posts.size()))
        return;
    // Stored and announced before postTapped, so a slot of that signal already reads the new
    // tapped(). Tapping the same tile again signals again.
    _tapped = index;
    notifyListeners();
    emit postTapped(index);
}

} // namespace brenvik

#include "moc_place_social.cpp"
