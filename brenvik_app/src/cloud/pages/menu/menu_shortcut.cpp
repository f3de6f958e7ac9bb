/*
 * Builds the data of a small sold-out card from the engine's menu answer. attach() picks up the
 * engine model once the person is allowed to see the card and starts _load(), and _backOn() takes
 * the engine's reply to a change as the new answer. Both coroutines compare _run after waking and
 * drop a result that belongs to an earlier attach. What QML sees is one map that rebuild() makes
 * from the answer, the wording and the permission.
 */
#include "brenvik_app/src/cloud/pages/menu/menu_shortcut.h"

#include "brenvik_app/src/cloud/pages/menu/menu_api.h"
#include "brenvik_app/src/cloud/pages/menu/menu_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"

#include <utility>

namespace brenvik {

namespace {

namespace words = menu_texts;

} // namespace

MenuShortcutState::MenuShortcutState(QObject* parent)
    : SessionView(parent) {
    // buildView() reads wording() and allowed() only when it runs, so a change in the base class
    // needs a fresh build.
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
    rebuild();
}

void MenuShortcutState::setSection(const QString& section) {
    if (section == _section)
        return;
    _section = section;
    emit sectionChanged();
    attach();
    // Needed even after attach(): with the same model that returns early, yet allowed() depends on
    // the section.
    rebuild();
}

void MenuShortcutState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    _engine = engine;
    emit engineChanged();
    attach();
}

harlune::ui::AppModel* MenuShortcutState::model() const {
    return engineModelOf(_engine, session());
}

bool MenuShortcutState::allowed() const {
    const CloudSession* on = session();
    return canChangeMenu(on && on->workspace() ? &*on->workspace() : nullptr, sectionOrNone(_section));
}

void MenuShortcutState::sessionMoved() {
    attach();
}

void MenuShortcutState::attach() {
    harlune::ui::AppModel* now = model();
    // A person who is not allowed leaves _attached as it was, so a later call can still attach
    // once allowed() turns true.
    if (!now || now == _attached || !allowed())
        return;
    _attached = now;
    // Work still waiting under the old number returns without touching the answer or _backingOn,
    // so both are cleared here; otherwise the buttons would stay disabled.
    ++_run;
    _answer.reset();
    _backingOn.reset();
    rebuild();
    platform::startGuarded(this, _load());
}

void MenuShortcutState::reload() {
    if (_attached && allowed())
        platform::startGuarded(this, _load());
}

QCoro::Task<void> MenuShortcutState::_load() {
    const QPointer<MenuShortcutState> self(this);
    const int run = _run;
    ++_loads;
    std::optional<MenuAvailabilityAnswer> loaded;
    try {
        auto asking = loadMenuAvailability(_attached, _section, std::nullopt);
        loaded = co_await std::move(asking);
    } catch (...) {
        // The card stays as it was.
    }
    if (!self)
        co_return;
    // Counted down before the run check, so a stale load cannot leave loading() true.
    --_loads;
    if (run != _run || !loaded)
        co_return;
    _answer = std::move(loaded);
    rebuild();
}

void MenuShortcutState::backOn(const QString& id, QQuickItem* context) {
    bool ok = false;
    const qint64 item = id.toLongLong(&ok);
    if (!ok || _backingOn || !_answer || !_answer->app)
        return;
    platform::startGuarded(this, _backOn(item, context));
}

QCoro::Task<void> MenuShortcutState::_backOn(qint64 id, QPointer<QQuickItem> context) {
    // Checked again because this method can also be called directly. _backingOn is set before the
    // first co_await, so a second tap is refused while this one waits.
    if (_backingOn || !_answer || !_answer->app)
        co_return;
    const QPointer<MenuShortcutState> self(this);
    const int run = _run;
    const qint64 app = *_answer->app;
    _backingOn = id;
    rebuild();
    std::optional<MenuAvailabilityAnswer> changed;
    std::exception_ptr failure;
    try {
        auto asking = changeMenuAvailability(_attached, _section, app, MenuHoldTarget{id, std::nullopt, {}});
        changed = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || run != _run)
        co_return;
    // On failure the old answer stays, and the message is shown only if the context item still
    // exists.
    if (changed)
        _answer = std::move(changed);
    else if (context)
        harlune::ui::showSnack(context, menuErrorText(failure));
    _backingOn.reset();
    rebuild();
}

void MenuShortcutState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

QVariantMap MenuShortcutState::buildView() const {
    const QString& w = wording();
    if (!allowed())
        return QVariantMap{{QStringLiteral("shown"), false}};
    QVariantList rows;
    if (_answer && _answer->app) {
        for (const MenuDish& dish : _answer->items) {
            if (!dish.off)
                continue;
            const QString label =
                dish.hold && !dish.hold->label.isEmpty() ? dish.hold->label : QStringLiteral("Unavailable");
            // The id travels as text, since a JavaScript number can round a 64-bit id above 2^53;
            // backOn() parses it again.
            rows << QVariantMap{{QStringLiteral("id"), QString::number(dish.id)},
                                {QStringLiteral("name"), dish.name},
                                {QStringLiteral("holdText"), holdLabelText(w, label)},
                                {QStringLiteral("busy"), _backingOn == dish.id}};
        }
    }
    // Counted apart from the rows, which need an app: two dishes off without an app give a title
    // with 2 and no rows.
    qsizetype off = 0;
    if (_answer) {
        for (const MenuDish& dish : _answer->items)
            off += dish.off ? 1 : 0;
    }
    return QVariantMap{
        {QStringLiteral("shown"), true},
        {QStringLiteral("title"), off > 0
                                      ? words::fill(w, QStringLiteral("soldOutNow"), {QString::number(off)})
                                      : words::word(w, QStringLiteral("somethingSoldOut"))},
        {QStringLiteral("subtitle"), off > 0 ? QString() : words::word(w, QStringLiteral("takeOff"))},
        {QStringLiteral("openLabel"), words::word(w, QStringLiteral("openMenu"))},
        {QStringLiteral("closeLabel"), words::word(w, QStringLiteral("close"))},
        {QStringLiteral("backOnLabel"), words::word(w, QStringLiteral("backOn"))},
        {QStringLiteral("backOnEnabled"), !_backingOn.has_value()},
        {QStringLiteral("rows"), rows},
    };
}

} // namespace brenvik

#include "moc_menu_shortcut.cpp"
