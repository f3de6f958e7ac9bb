/*
 * Reads the level of one website, offers the levels of a fixed range as options and saves the one
 * chosen. The first load and a reload both run _load, a choice runs _save; the two coroutines
 * write _level and _error and then emit changed, upon which the view reads its properties again.
 * Each keeps a QPointer to the state and checks it after the awaited calls, since the state may be
 * destroyed while one is running.
 */
#include "brenvik_app/src/cloud/business/website/website_level_picker.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace brenvik {

namespace {
// Named apart: the library's files share translation units.
namespace website_level_words {

// The lowest level the picker offers; a site below it is raised to it when the picker opens.
constexpr qint64 kLowestOffered = 2;
// options() runs up to and including this level. Raising it to 4 also needs "level4" in
// levelWordNames(), or the option's label would be the bare name "level4".
constexpr qint64 kHighestOffered = 3;

// The names websiteLevelWord() translates. A name missing here is returned as it came, so a new
// text has to be listed before its translation can show.
const QStringList& levelWordNames() {
    static const QStringList names{"title",  "intro",      "loading",   "level2",
                                   "level3", "loadFailed", "saveFailed"};
    return names;
}

// "loadFailed" becomes "websiteLevelLoadFailed", and "level2" becomes "websiteLevelLevel2".
QString levelWordKey(const QString& name) {
    return QStringLiteral("websiteLevel") + name.left(1).toUpper() + name.mid(1);
}

// Any wording other than "fa" and "faDigits" falls back to the English catalogue.
std::shared_ptr<const AppLocalizations> levelCatalogue(const QString& wording) {
    if (wording == u"faDigits")
        return appWordsFor(QStringLiteral("fa"));
    return lookupAppLocalizations(wording == u"fa" ? QStringLiteral("fa") : QStringLiteral("en"));
}

} // namespace website_level_words
} // namespace

QString websiteLevelWord(const QString& wording, const QString& name) {
    if (!website_level_words::levelWordNames().contains(name))
        return name;
    return website_level_words::levelCatalogue(wording)->word(website_level_words::levelWordKey(name));
}

WebsiteLevelPickerState::WebsiteLevelPickerState(QObject* parent)
    : SiteScreenState(parent) {}

WebsiteLevelPickerState::~WebsiteLevelPickerState() = default;

QString WebsiteLevelPickerState::say(const char* name) const {
    return websiteLevelWord(wording(), QString::fromLatin1(name));
}

// While the level is unknown _level is empty and equals no number, so no option is checked; a
// stored level above the range leaves them all unchecked too.
QVariantList WebsiteLevelPickerState::options() const {
    QVariantList shown;
    for (qint64 level = website_level_words::kLowestOffered; level <= website_level_words::kHighestOffered;
         ++level) {
        const QString name = QStringLiteral("level") + QString::number(level);
        shown.append(
            QVariantMap{{QStringLiteral("level"), level},
                        {QStringLiteral("key"), QStringLiteral("website-level-") + QString::number(level)},
                        {QStringLiteral("label"), websiteLevelWord(wording(), name)},
                        {QStringLiteral("checked"), _level == level}});
    }
    return shown;
}

QVariantMap WebsiteLevelPickerState::words() const {
    QVariantMap words;
    for (const char* name : {"title", "intro", "loading"})
        words.insert(QString::fromLatin1(name), say(name));
    return words;
}

// Before the start there is nothing to repeat: the first read belongs to firstLoad().
void WebsiteLevelPickerState::reload() {
    if (!started())
        return;
    platform::startGuarded(this, _load());
}

void WebsiteLevelPickerState::choose(int level) {
    if (_busy || !_level)
        return;
    platform::startGuarded(this, _save(level));
}

QCoro::Task<void> WebsiteLevelPickerState::_load() {
    if (_reading)
        co_return;
    QPointer<WebsiteLevelPickerState> self(this);
    QPointer<CloudSession> session = this->session();
    // Copied before the first wait, so that the read and a raise after it concern the same site
    // even if the properties change in between.
    const QString tenant = _tenant;
    const qint64 site = _app;
    _reading = true;
    std::optional<qint64> read;
    try {
        if (!session)
            throw platform::UserError(QStringLiteral("No session."));
        auto reading = siteLevel(session->api(), tenant, site);
        qint64 level = co_await std::move(reading);
        // Lower levels are not offered: the site is raised once, after a read that named one.
        if (level < website_level_words::kLowestOffered) {
            // The session may have ended during the read, so it is checked again before the second
            // call.
            if (!session)
                throw platform::UserError(QStringLiteral("No session."));
            // A site at level 1 is written as 2 and then shown as 2. If this call fails, `read`
            // stays empty and the whole load counts as failed.
            auto raising = setSiteLevel(session->api(), tenant, site, website_level_words::kLowestOffered);
            co_await std::move(raising);
            level = website_level_words::kLowestOffered;
        }
        read = level;
    } catch (...) {
        read.reset();
    }
    if (!self)
        co_return;
    _reading = false;
    if (read) {
        _level = read;
        _error.reset();
    } else {
        // A level known from an earlier read is kept; only the error is added.
        _error = say("loadFailed");
    }
    emit changed();
}

QCoro::Task<void> WebsiteLevelPickerState::_save(qint64 level) {
    QPointer<WebsiteLevelPickerState> self(this);
    QPointer<CloudSession> session = this->session();
    // Set before the call is awaited, so choose() drops a second choice made meanwhile.
    _busy = true;
    _error.reset();
    emit changed();
    bool saved = false;
    try {
        if (!session)
            throw platform::UserError(QStringLiteral("No session."));
        auto writing = setSiteLevel(session->api(), _tenant, _app, level);
        co_await std::move(writing);
        saved = true;
    } catch (...) {
        saved = false;
    }
    if (!self)
        co_return;
    // The new level is taken over only once it is stored; after a failure the former option stays
    // checked.
    if (saved)
        _level = level;
    else
        _error = say("saveFailed");
    _busy = false;
    emit changed();
}

void WebsiteLevelPickerState::firstLoad() {
    platform::startGuarded(this, _load());
}

} // namespace brenvik

#include "moc_website_level_picker.cpp"
