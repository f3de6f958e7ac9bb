/*
 * Loads the auto-accept settings of the business's apps from its engine, saves changes to them and
 * turns them into the map the view draws. A new engine or session leads through attach() to
 * _load(), and the two setters lead to _save(); both coroutines store the answer in _apps and call
 * rebuild(). _run is raised whenever another engine is attached, so that an answer belonging to
 * the earlier one is dropped. _busy lets one save run at a time.
 */
#include "brenvik_app/src/cloud/pages/menu/auto_accept_panel.h"

#include "brenvik_app/src/cloud/pages/menu/menu_answers.h"
#include "brenvik_app/src/cloud/pages/menu/menu_api.h"
#include "brenvik_app/src/cloud/pages/menu/menu_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"

#include <utility>

namespace brenvik {

namespace {

namespace read = menu_answers;
namespace words = menu_texts;

} // namespace

// Reads the answers to both loading and saving, so a save can replace the whole list with what the
// engine now holds. "kinds" are the switches an app has, and "auto" the ones that are on.
std::vector<AutoAcceptApp> AutoAcceptApp::listFrom(const Json& answer) {
    std::vector<AutoAcceptApp> out;
    for (const Json& entry : read::objects(read::member(answer, "apps"))) {
        AutoAcceptApp app;
        app.id = read::wholeNumber(read::member(entry, "id"));
        app.name = read::text(read::member(entry, "name"));
        app.kinds = read::texts(read::member(entry, "kinds"));
        app.automatic = read::texts(read::member(entry, "auto"));
        app.hideUnavailable = read::isTrue(read::member(entry, "hide_unavailable"));
        out.push_back(std::move(app));
    }
    return out;
}

// Builds a first view straight away. No apps are loaded yet, so it says just that the panel is not
// shown.
AutoAcceptPanelState::AutoAcceptPanelState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
    rebuild();
}

void AutoAcceptPanelState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    _engine = engine;
    emit engineChanged();
    attach();
}

// The model depends on the engine set here and on the session, which is why a change of either
// runs attach() again.
harlune::ui::AppModel* AutoAcceptPanelState::model() const {
    return engineModelOf(_engine, session());
}

// Used both to enable the switches and to refuse a change in the setters, so the two cannot
// disagree. Without a session or workspace nothing may be changed.
bool AutoAcceptPanelState::mayChange() const {
    const CloudSession* on = session();
    if (!on || !on->workspace())
        return false;
    const Workspace& workspace = *on->workspace();
    return workspace.isAdmin() || workspace.can(QStringLiteral("website_manage"));
}

void AutoAcceptPanelState::sessionMoved() {
    attach();
    // attach() returns early when the model is the same, but the rights or the workspace may still
    // have changed, so the view is rebuilt here in either case.
    rebuild();
}

void AutoAcceptPanelState::attach() {
    harlune::ui::AppModel* now = model();
    if (!now || now == _attached)
        return;
    // Another engine: nothing of the earlier one's apps or saves.
    _attached = now;
    // Raised before the new load starts, so that a load or save still waiting sees a different
    // number and stops. Such a save no longer clears _busy, so it has to be cleared here.
    ++_run;
    _apps.reset();
    _busy = false;
    // Hides the earlier engine's apps at once instead of leaving them on screen until the new
    // answer arrives.
    rebuild();
    platform::startGuarded(this, _load());
}

QCoro::Task<void> AutoAcceptPanelState::_load() {
    const QPointer<AutoAcceptPanelState> self(this);
    const int run = _run;
    _loading = true;
    std::optional<std::vector<AutoAcceptApp>> loaded;
    try {
        std::unique_ptr<RpcMenuApi> api = makeMenuApi(_attached);
        auto asking = api->autoAccept();
        const Json answer = co_await std::move(asking);
        // Parsed inside the try, so an answer that cannot be read ends the same way as a failed
        // request: with an empty list.
        loaded = AutoAcceptApp::listFrom(answer);
    } catch (...) {
        // A panel that could not load stays empty, without a message.
        loaded = std::vector<AutoAcceptApp>();
    }
    // The panel may be destroyed or attached to another engine during the wait. `self` is tested
    // first, because _run belongs to the panel and must not be read once it is gone.
    if (!self || run != _run)
        co_return;
    _loading = false;
    _apps = std::move(loaded);
    rebuild();
}

void AutoAcceptPanelState::setKind(int index, const QString& kind, bool on, QQuickItem* context) {
    // The index comes from the view and may be out of date. The negative case is ruled out before
    // the cast, which would turn it into a huge number.
    if (_busy || !_apps || index < 0 || static_cast<size_t>(index) >= _apps->size() || !mayChange())
        return;
    const AutoAcceptApp& app = (*_apps)[static_cast<size_t>(index)];
    // The whole new list is sent, not just the change, and duplicates are dropped on the way. With
    // "delivery" twice in the list, turning "collection" on sends delivery and collection, and
    // turning "delivery" off sends an empty list.
    QStringList kinds;
    for (const QString& automatic : app.automatic) {
        if (!kinds.contains(automatic))
            kinds.append(automatic);
    }
    if (on && !kinds.contains(kind))
        kinds.append(kind);
    if (!on)
        kinds.removeAll(kind);
    platform::startGuarded(this, _save(app.id, std::nullopt, kinds, context));
}

void AutoAcceptPanelState::setHide(int index, bool on, QQuickItem* context) {
    if (_busy || !_apps || index < 0 || static_cast<size_t>(index) >= _apps->size() || !mayChange())
        return;
    platform::startGuarded(this, _save((*_apps)[static_cast<size_t>(index)].id, on, std::nullopt, context));
}

// The arguments are taken by value because the coroutine outlives the call that started it. The
// item for the snack is a QPointer, as it may disappear before the answer comes.
QCoro::Task<void> AutoAcceptPanelState::_save(qint64 app, std::optional<bool> hide,
                                              std::optional<QStringList> kinds,
                                              QPointer<QQuickItem> context) {
    if (_busy || !_attached)
        co_return;
    const QPointer<AutoAcceptPanelState> self(this);
    const int run = _run;
    // Set before the first wait, so a second change is refused while this one runs; the rebuild
    // shows the switches as disabled.
    _busy = true;
    rebuild();
    std::optional<std::vector<AutoAcceptApp>> saved;
    std::exception_ptr failure;
    try {
        std::unique_ptr<RpcMenuApi> api = makeMenuApi(_attached);
        auto saving = api->setAutoAccept(app, hide, std::move(kinds));
        const Json answer = co_await std::move(saving);
        saved = AutoAcceptApp::listFrom(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // Leaves _busy alone when the run has changed, since by then it may belong to a save on the
    // newer engine.
    if (!self || run != _run)
        co_return;
    // On failure _apps keeps the last known settings, so the rebuilt view shows those again. The
    // message is left out if its item is gone.
    if (saved)
        _apps = std::move(saved);
    else if (context)
        harlune::ui::showSnack(context, failureSentence(failure));
    _busy = false;
    rebuild();
}

void AutoAcceptPanelState::rebuild() {
    QVariantMap next = buildView();
    // An equal map sends no signal, so callers can rebuild freely without making the view update
    // for nothing.
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap AutoAcceptPanelState::buildView() const {
    const QString& w = wording();
    const CloudSession* on = session();
    const bool shown = _apps && !_apps->empty() && on && on->workspace();
    QVariantMap view{{QStringLiteral("shown"), shown}};
    if (!shown)
        return view;
    const bool may = mayChange();
    // A single app needs no heading, so its name is sent empty; names appear from two apps on.
    const bool named = _apps->size() >= 2;
    QVariantList apps;
    int index = 0;
    for (const AutoAcceptApp& app : *_apps) {
        const QString id = QString::number(app.id);
        QVariantList switches;
        for (const QString& kind : app.kinds) {
            // The key is built from the app's id and the kind: id 7 with "delivery" gives
            // "auto-7-delivery". A kind other than "delivery" gets the collection label.
            switches << QVariantMap{
                {QStringLiteral("key"), QStringLiteral("auto-") + id + u'-' + kind},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("label"), words::word(w, kind == u"delivery" ? QStringLiteral("delivery")
                                                                             : QStringLiteral("collection"))},
                {QStringLiteral("on"), app.automatic.contains(kind)},
            };
        }
        apps << QVariantMap{
            {QStringLiteral("index"), index++},
            {QStringLiteral("name"), named ? app.name : QString()},
            {QStringLiteral("switches"), switches},
            {QStringLiteral("hideKey"), QStringLiteral("hide-") + id},
            {QStringLiteral("hideOn"), app.hideUnavailable},
        };
    }
    view.insert(QStringLiteral("title"), words::word(w, QStringLiteral("autoTitle")));
    view.insert(QStringLiteral("body"), words::word(w, QStringLiteral("autoBody")));
    view.insert(QStringLiteral("hideLabel"), words::word(w, QStringLiteral("hide")));
    view.insert(QStringLiteral("hideNote"), words::word(w, QStringLiteral("hideNote")));
    view.insert(QStringLiteral("apps"), apps);
    view.insert(QStringLiteral("enabled"), may && !_busy);
    // Depends on the rights alone and not on _busy, so the note does not flash up during a save.
    view.insert(QStringLiteral("managersOnly"),
                may ? QString() : words::word(w, QStringLiteral("managersOnly")));
    return view;
}

} // namespace brenvik

#include "moc_auto_accept_panel.cpp"
