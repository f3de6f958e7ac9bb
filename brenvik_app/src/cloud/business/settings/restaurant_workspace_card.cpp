/*
 * Reads the business's sites from the cloud, keeps those that run the restaurant workspace as
 * rows, and opens a site's management page on a tap. Session changes run sessionChanged(), which
 * starts _load() the first time a workspace is there; a tap goes through openSite() to _open() and
 * the shared opener. Both coroutines are started in _work, and their results reach the view
 * through notifyListeners().
 */
#include "brenvik_app/src/cloud/business/settings/restaurant_workspace_card.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/word_twins.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcWorkspaceCard, "brenvik.business.settings")

const WordTable& workspaceCardWords() {
    static const WordTable table{
        {QStringLiteral("title"), {u"Live restaurant", u"مدیریت زنده رستوران"}},
        {QStringLiteral("subtitle"),
         {u"Floor plan · orders · bookings", u"چیدمان سالن ، سفارش‌ها ، رزروها"}},
    };
    return table;
}

} // namespace

// One opener shared by all cards, empty until it is assigned; _open() tests it before calling.
RestaurantWorkspaceCard::Opener RestaurantWorkspaceCard::open{};

RestaurantWorkspaceCard::RestaurantWorkspaceCard(QObject* parent)
    : platform::Notifier(parent) {}

RestaurantWorkspaceCard::~RestaurantWorkspaceCard() {
    disconnect(_sessionWatch);
}

QObject* RestaurantWorkspaceCard::sessionObject() const {
    return _session.data();
}

void RestaurantWorkspaceCard::setSessionObject(QObject* session) {
    // An object of another type casts to null, which clears the session.
    setSession(qobject_cast<CloudSession*>(session));
}

void RestaurantWorkspaceCard::setSession(CloudSession* session) {
    if (_session == session)
        return;
    // Without this the former session's changes would still arrive here. On the first call the
    // connection is unset and disconnect does nothing.
    disconnect(_sessionWatch);
    _session = session;
    if (session)
        _sessionWatch = connect(session, &platform::Notifier::changed, this, [this] { sessionChanged(); });
    sessionChanged();
}

void RestaurantWorkspaceCard::sessionChanged() {
    notifyListeners();
    if (!_started && _session && _session->workspace()) {
        // Set before the read begins, so a change signalled during the wait starts no second read.
        _started = true;
        _work.start(_load());
    }
}

void RestaurantWorkspaceCard::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

void RestaurantWorkspaceCard::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    notifyListeners();
}

QVariantList RestaurantWorkspaceCard::rows() const {
    QVariantList list;
    for (const Site& site : _sites)
        list.push_back(QVariantMap{
            {QStringLiteral("app"), site.app},
            {QStringLiteral("key"), QStringLiteral("restaurant-workspace-") + QString::number(site.app)}});
    return list;
}

QVariantMap RestaurantWorkspaceCard::words() const {
    return twinWords(workspaceCardWords(), _wording);
}

QCoro::Task<void> RestaurantWorkspaceCard::_load() {
    if (!_session || !_session->workspace())
        co_return;
    // The card may be gone when the answer comes, so self is checked before a member is touched
    // again.
    const QPointer<RestaurantWorkspaceCard> self(this);
    try {
        auto reading = _session->api().send(QByteArrayLiteral("GET"),
                                            tenantPath(_session->workspaceId(), QStringLiteral("/sites")));
        const Json answer = co_await std::move(reading);
        if (!self)
            co_return;
        // Filled apart from _sites: if an entry throws, no half-read list is shown.
        std::vector<Site> shown;
        for (const Json& item : answer_fields::listOrNull(answer, "sites")) {
            // Loosely read: entries that are not objects are no sites.
            if (!item.is_object())
                continue;
            Site site = Site::fromJson(item);
            if (site.restaurantWorkspace)
                shown.push_back(std::move(site));
        }
        _sites = std::move(shown);
    } catch (...) {
        // The card is a shortcut: without the list it simply stays away.
        if (self)
            qCDebug(lcWorkspaceCard) << "restaurant workspace sites unread";
        co_return;
    }
    notifyListeners();
}

void RestaurantWorkspaceCard::openSite(qint64 app) {
    _work.start(_open(app));
}

QCoro::Task<void> RestaurantWorkspaceCard::_open(qint64 app) {
    // A tap while another page is being opened is dropped.
    if (_opening || !open)
        co_return;
    const QPointer<RestaurantWorkspaceCard> self(this);
    _opening = true;
    notifyListeners();
    try {
        auto opening =
            open(_context, _session, app, twinText(workspaceCardWords(), QStringLiteral("title"), _wording));
        co_await std::move(opening);
    } catch (...) {
        // The opener shows its own failures.
        if (self)
            qCDebug(lcWorkspaceCard) << "management page not opened";
    }
    if (!self)
        co_return;
    // Reached after a failed opening too, since the catch ends the exception; left set, the flag
    // would block later taps.
    _opening = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_restaurant_workspace_card.cpp"
