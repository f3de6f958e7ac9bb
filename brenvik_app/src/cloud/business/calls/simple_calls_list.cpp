/*
 * Loads recent calls page by page into the row model and tells the view about each change of
 * state. start(), load() and sheetClosed() all end in loading(), which asks the engine's front,
 * waits, and then stores either the page or the error. A serial number decides whether an answer
 * still counts, so overlapping loads cannot mix their pages. Setting the engine or session only
 * notifies and loads nothing.
 */
#include "brenvik_app/src/cloud/business/calls/simple_calls_list.h"

#include "brenvik_app/src/cloud/business/calls/call_texts.h"
#include "brenvik_app/src/cloud/business/engine/calls_api.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/state/app_model.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

// The one definition of the category that live_calls_panel.cpp and new_messages.cpp declare.
Q_LOGGING_CATEGORY(businessCallsLog, "brenvik.business.calls")

namespace brenvik {

SimpleCallsListState::SimpleCallsListState(QObject* parent)
    : platform::Notifier(parent)
    , _now([] { return QDateTime::currentDateTime(); }) {}

SimpleCallsListState::~SimpleCallsListState() = default;

void SimpleCallsListState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    notifyListeners();
}

void SimpleCallsListState::setSession(QObject* session) {
    if (_session == session)
        return;
    _session = session;
    notifyListeners();
}

void SimpleCallsListState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    // The rows get the wording in force, so an empty one reaches them as "en", and they get it
    // before the notification goes out.
    _rows.setWording(shownWording());
    notifyListeners();
}

QString SimpleCallsListState::shownWording() const {
    return _wording.isEmpty() ? QStringLiteral("en") : _wording;
}

bool SimpleCallsListState::canDelete() const {
    // No session, an object of another type or no workspace all give false.
    const auto* cloud = qobject_cast<const CloudSession*>(_session.data());
    return cloud && cloud->workspace() && cloud->workspace()->isAdmin();
}

QVariantMap SimpleCallsListState::words() const {
    const QString w = shownWording();
    QVariantMap out;
    for (const char* english :
         {"Refresh calls", "No calls yet", "Calls appear here as soon as Duz answers one.", "Older calls"})
        out.insert(QString::fromLatin1(english), callsWord(w, QString::fromUtf8(english)));
    return out;
}

std::shared_ptr<const CallsApi> SimpleCallsListState::api() {
    // The front is made from the engine held at the first call, so the engine has to be set before
    // anything loads.
    if (!_api)
        _api = CallsApi::make(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
    return _api;
}

std::optional<CallRow> SimpleCallsListState::rowAt(int index) const {
    if (index < 0 || index >= _rows.rowCount())
        return std::nullopt;
    return _rows.rows().at(index);
}

void SimpleCallsListState::setClock(std::function<QDateTime()> now) {
    _now = std::move(now);
    _rows.setNow(_now());
}

void SimpleCallsListState::start() {
    // The flag is set before the load and stays set if that load fails; another attempt then goes
    // through load().
    if (_started)
        return;
    _started = true;
    load(false);
}

void SimpleCallsListState::load(bool more) {
    QCoro::connect(loading(more), this, [] {});
}

void SimpleCallsListState::sheetClosed(bool deleted) {
    if (deleted)
        load(false);
}

QCoro::Task<void> SimpleCallsListState::loading(bool more) {
    const QPointer<SimpleCallsListState> self(this);
    // If load 3 starts while load 2 waits, load 2 returns to find the serial at 3 and stops. It
    // leaves _loading alone, since load 3 will clear it.
    const quint64 mine = ++_serial;
    std::optional<qint64> before;
    // The last row's id marks where older calls begin. Without rows there is no such id, and a
    // request for more becomes a first page that replaces the list.
    if (more && !_rows.rows().isEmpty())
        before = _rows.rows().constLast().id;
    _loading = true;
    notifyListeners();
    QList<CallRow> page;
    QString failure;
    try {
        // The local shared pointer keeps the front alive during the wait, even if this list is
        // destroyed.
        const std::shared_ptr<const CallsApi> front = api();
        page = co_await front->recent(before);
    } catch (...) {
        // Only a local is written here, because this object may already be gone; members are
        // touched after the check below.
        failure = engineFailureText(std::current_exception());
    }
    // A list that went, or a later load, leaves this answer unused.
    if (!self || mine != _serial)
        co_return;
    if (failure.isEmpty()) {
        // A page of 49 ends the list. A page of exactly 50 offers another load, and if that
        // returns nothing, the offer disappears.
        _hasMore = page.size() >= pageSize;
        // Set before the rows change, so that the new lines are read against the fresh time.
        _rows.setNow(_now());
        if (before)
            _rows.append(std::move(page));
        else
            _rows.replace(std::move(page));
        _error.clear();
    } else {
        // The engine's sentence only: never the calls themselves.
        qCWarning(businessCallsLog) << "calls not loaded:" << failure;
        _error = failure;
    }
    _loading = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_simple_calls_list.cpp"
