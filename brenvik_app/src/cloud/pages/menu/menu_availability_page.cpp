/*
 * Shows which dishes and sections can be ordered and lets the user hold them or put them back on.
 * attach() takes up an engine model and starts _load(); the answer is kept in _answer, and
 * rebuild() turns it into the map the view reads. buildView() also refills _targets, the table
 * through which change() finds the dish or section behind a button's key. _setAvailability() sends
 * one change at a time, and its answer replaces the whole list. _run grows with each new model, so
 * a coroutine begun for an earlier one drops its result.
 */
#include "brenvik_app/src/cloud/pages/menu/menu_availability_page.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pages/menu/menu_answers.h"
#include "brenvik_app/src/cloud/pages/menu/menu_api.h"
#include "brenvik_app/src/cloud/pages/menu/menu_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QDateTime>

#include <utility>

namespace brenvik {

namespace {

namespace read = menu_answers;
namespace words = menu_texts;

// Reads the hold of a dish or a section, none when it is null. With withBy false the "by" field is
// not even read, so its type cannot fail the answer.
std::optional<MenuHoldView> holdFrom(const Json& value, bool withBy) {
    const Json& hold = read::optionalObject(value);
    if (hold.is_null())
        return std::nullopt;
    MenuHoldView out;
    out.label = read::text(read::member(hold, "label"));
    out.kind = read::text(read::member(hold, "kind"));
    const Json& by = read::member(hold, "by");
    if (withBy && !by.is_null()) {
        const QString who = read::text(by);
        // An empty name counts as nobody, which keeps the "by" line out of the row.
        if (!who.isEmpty())
            out.by = who;
    }
    return out;
}

// The prefixes keep the two kinds of key apart in _targets: dish 7 is "item-7", a section named
// "7" is "cat-7".
const QString kItemBase = QStringLiteral("item-");
const QString kCategoryBase = QStringLiteral("cat-");

} // namespace

// A failing reader throws out of here, so the caller gets a whole answer or none, never a
// half-filled one.
MenuAvailabilityAnswer MenuAvailabilityAnswer::fromJson(const Json& answer) {
    MenuAvailabilityAnswer out;
    out.app = read::optionalWholeNumber(read::member(answer, "app"));
    for (const Json& app : read::objects(read::member(answer, "apps")))
        out.apps.push_back(
            MenuApp{read::wholeNumber(read::member(app, "id")), read::text(read::member(app, "name"))});
    for (const Json& item : read::objects(read::member(answer, "items"))) {
        MenuDish dish;
        dish.id = read::wholeNumber(read::member(item, "id"));
        dish.name = read::text(read::member(item, "name"));
        // A null category stays unset instead of becoming an empty name; buildView() then puts the
        // dish into the closing group.
        const Json& category = read::member(item, "category");
        if (!category.is_null())
            dish.category = read::text(category);
        const Json& price = read::member(item, "price_pence");
        // Unlike an id, a price that is no number does not fail the answer: it stays unset and the
        // row shows an empty price. A fraction is cut off, 1250.9 becoming 1250.
        if (price.is_number())
            dish.pricePence = static_cast<qint64>(price.get<double>());
        dish.off = read::isTrue(read::member(item, "off"));
        dish.hold = holdFrom(read::member(item, "hold"), true);
        out.items.push_back(std::move(dish));
    }
    for (const Json& entry : read::objects(read::member(answer, "categories"))) {
        MenuCategory category;
        category.name = read::text(read::member(entry, "name"));
        category.off = read::isTrue(read::member(entry, "off"));
        category.hold = holdFrom(read::member(entry, "hold"), false);
        out.categories.push_back(std::move(category));
    }
    return out;
}

std::optional<QString> sectionOrNone(const QString& section) {
    return section.isEmpty() ? std::nullopt : std::optional<QString>(section);
}

// The texts come by value because the coroutine outlives the call's temporaries, and `api` lives
// in its frame until the answer is there. BusinessNotConnected from makeMenuApi() reaches the
// caller at its co_await, like a failed request.
QCoro::Task<MenuAvailabilityAnswer> loadMenuAvailability(harlune::ui::AppModel* engine, QString section,
                                                         std::optional<qint64> app) {
    std::unique_ptr<RpcMenuApi> api = makeMenuApi(engine);
    auto asking = api->availability(sectionOrNone(section), app);
    const Json answer = co_await std::move(asking);
    co_return MenuAvailabilityAnswer::fromJson(answer);
}

// The target names either a dish or a section and leaves the other empty. No `kind` means
// available again; `until` goes with the kind "until" and holds a time or a day.
QCoro::Task<MenuAvailabilityAnswer> changeMenuAvailability(harlune::ui::AppModel* engine, QString section,
                                                           qint64 app, MenuHoldTarget target,
                                                           std::optional<QString> kind,
                                                           std::optional<QString> until) {
    std::unique_ptr<RpcMenuApi> api = makeMenuApi(engine);
    auto asking = api->setAvailability(app, target.item, sectionOrNone(section), target.category,
                                       std::move(kind), std::move(until));
    const Json answer = co_await std::move(asking);
    co_return MenuAvailabilityAnswer::fromJson(answer);
}

MenuAvailabilityPageState::MenuAvailabilityPageState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
    rebuild();
}

// Only stores the section: the next load or change sends it, and nothing is asked here.
void MenuAvailabilityPageState::setSection(const QString& section) {
    if (section == _section)
        return;
    _section = section;
    emit sectionChanged();
}

// Null is allowed and hands the choice back to the session's model through engineModelOf().
void MenuAvailabilityPageState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    _engine = engine;
    emit engineChanged();
    attach();
}

void MenuAvailabilityPageState::setQuery(const QString& query) {
    if (query == _query)
        return;
    _query = query;
    rebuild();
}

// The pointer is kept but not owned, so the clock must outlive its use here; null goes back to the
// system clock.
void MenuAvailabilityPageState::useClock(const platform::Clock* clock) {
    _clock = clock;
}

harlune::ui::AppModel* MenuAvailabilityPageState::model() const {
    return engineModelOf(_engine, session());
}

void MenuAvailabilityPageState::sessionMoved() {
    attach();
}

// Called whenever the given engine or the session moves. Without a model, or with the one already
// attached, everything stays as it is, so repeated calls start no second load.
void MenuAvailabilityPageState::attach() {
    harlune::ui::AppModel* now = model();
    if (!now || now == _attached)
        return;
    // Another engine: its own menus, and no answer of the earlier one.
    _attached = now;
    // Must come before the new load, which copies the number. Loads and changes still waiting for
    // the earlier model then see a different one and leave the state alone.
    ++_run;
    _answer.reset();
    _error.reset();
    // An overtaken change returns without clearing this key, so the buttons would stay disabled if
    // it were not cleared here.
    _busyKey.reset();
    // App ids belong to the engine left behind. The first load therefore asks without one and
    // takes the app named in the answer.
    _app.reset();
    // With neither answer nor error the view shows its skeleton while the load runs.
    rebuild();
    platform::startGuarded(this, _load());
}

// With a model attached, the current list stays visible until the new answer replaces it.
// Otherwise this tries once more to find a model; attach() then starts the load itself.
void MenuAvailabilityPageState::refresh() {
    if (_attached) {
        platform::startGuarded(this, _load());
        return;
    }
    attach();
    if (!_attached) {
        // No engine to ask: say so rather than load for ever.
        _error = menuErrorText(std::make_exception_ptr(BusinessNotConnected()));
        rebuild();
    }
}

// The view offers ids as texts, such as "12", which toLongLong() reads back; anything unreadable
// is ignored. So is a choice during a running change, whose answer would bring the list of the app
// just left.
void MenuAvailabilityPageState::chooseApp(const QVariant& id) {
    bool ok = false;
    const qint64 chosen = id.toLongLong(&ok);
    if (!ok || _busyKey || (_app && *_app == chosen))
        return;
    // Set before the load starts, since _load() sends it with the request.
    _app = chosen;
    _answer.reset();
    rebuild();
    platform::startGuarded(this, _load());
}

// Asks for the list of the current section and app. Success and failure both continue after the
// try block, so the same checks guard either result before any member is touched.
QCoro::Task<void> MenuAvailabilityPageState::_load() {
    if (!_attached)
        co_return;
    // The page can be destroyed while the request waits; the pointer then turns null, and even
    // reading _run would be invalid.
    const QPointer<MenuAvailabilityPageState> self(this);
    const int run = _run;
    ++_loads;
    std::optional<MenuAvailabilityAnswer> loaded;
    std::exception_ptr failure;
    try {
        auto asking = loadMenuAvailability(_attached, _section, _app);
        loaded = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Counted down before the run check, so that an overtaken load is taken off the count as well.
    --_loads;
    if (run != _run)
        co_return;
    if (loaded) {
        // The engine's word wins over the app asked for; this is also how _app gets its first
        // value.
        _app = loaded->app;
        _answer = std::move(loaded);
        _error.reset();
    } else {
        // The earlier answer is kept, so after a failed refresh the old list stands together with
        // the error.
        _error = menuErrorText(failure);
    }
    rebuild();
}

// No kind at all is what tells the engine to lift the hold.
void MenuAvailabilityPageState::backOn(const QString& keyBase, QQuickItem* context) {
    change(keyBase, std::nullopt, std::nullopt, context);
}

void MenuAvailabilityPageState::soldOut(const QString& keyBase, QQuickItem* context) {
    change(keyBase, QStringLiteral("today"), std::nullopt, context);
}

void MenuAvailabilityPageState::offUntilBack(const QString& keyBase, QQuickItem* context) {
    change(keyBase, QStringLiteral("off"), std::nullopt, context);
}

// A time outside 00:00 to 23:59 is dropped without a message. Both parts are padded to two digits:
// 7 and 5 become "07:05".
void MenuAvailabilityPageState::untilTime(const QString& keyBase, int hour, int minute, QQuickItem* context) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    change(keyBase, QStringLiteral("until"),
           QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0')),
           context);
}

// Parsing first drops impossible days, such as 30 February, before anything is sent.
void MenuAvailabilityPageState::untilDay(const QString& keyBase, const QString& day, QQuickItem* context) {
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return;
    change(keyBase, QStringLiteral("until"), date.toString(QStringLiteral("yyyy-MM-dd")), context);
}

// Common way of all the hold buttons. A key that the last buildView() did not register is ignored,
// as is any press while another change runs.
void MenuAvailabilityPageState::change(const QString& keyBase, std::optional<QString> kind,
                                       std::optional<QString> until, QQuickItem* context) {
    if (_busyKey || !_targets.contains(keyBase))
        return;
    // A copy, because _setAvailability() rebuilds the view and that clears _targets.
    const MenuHoldTarget target = _targets.value(keyBase);
    // Worded before `kind` and `until` are moved into the coroutine, and shown only once the
    // change has succeeded.
    const QString confirmation = holdConfirmation(wording(), target.name, kind, until);
    platform::startGuarded(
        this, _setAvailability(keyBase, confirmation, target, std::move(kind), std::move(until), context));
}

// Everything is taken by value to last across the wait. The context item is held weakly, as it may
// vanish before the answer; the change still counts then, only the message is left out.
QCoro::Task<void> MenuAvailabilityPageState::_setAvailability(QString keyBase, QString confirmation,
                                                              MenuHoldTarget target,
                                                              std::optional<QString> kind,
                                                              std::optional<QString> until,
                                                              QPointer<QQuickItem> context) {
    if (_busyKey)
        co_return;
    const QPointer<MenuAvailabilityPageState> self(this);
    const int run = _run;
    // Rebuilding right after this disables the hold buttons through "holdEnabled" and marks the
    // pressed one as busy before the request goes out.
    _busyKey = keyBase;
    rebuild();
    std::optional<MenuAvailabilityAnswer> changed;
    std::exception_ptr failure;
    try {
        // Without a known app the change fails like any other.
        if (!_app)
            throw platform::UserError(words::word(wording(), QStringLiteral("noApp")));
        auto asking = changeMenuAvailability(_attached, _section, *_app, target, kind, until);
        changed = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a switch of model _busyKey must not be touched here: attach() has cleared it, and a
    // newer change may already have set it again.
    if (!self || run != _run)
        co_return;
    if (changed) {
        // The engine sends the full list back, so sections and dishes touched by the same hold are
        // up to date without another load.
        _answer = std::move(changed);
        if (context)
            harlune::ui::showSnack(context, confirmation);
    } else if (context) {
        // A failed change is told only in the snack; the list and _error stay as they were.
        harlune::ui::showSnack(context, menuErrorText(failure));
    }
    // Cleared before the rebuild, which would otherwise show the buttons as still busy.
    _busyKey.reset();
    rebuild();
}

// Proposes the full hour two hours on from the local hour: 14:35 gives 16:00, and 22:40 wraps to
// 0:00.
QVariantMap MenuAvailabilityPageState::timeStart() const {
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toLocalTime();
    return QVariantMap{{QStringLiteral("hour"), (now.time().hour() + 2) % 24}, {QStringLiteral("minute"), 0}};
}

// Offers the local days from 24 hours ahead to 90 days ahead, both included: normally tomorrow and
// the 89 days after it, never today.
QVariantList MenuAvailabilityPageState::dayChoices() const {
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    const qint64 nowMs = clock.nowMs();
    const QDate first = QDateTime::fromMSecsSinceEpoch(nowMs + 24LL * 3600 * 1000).toLocalTime().date();
    const QDate last = QDateTime::fromMSecsSinceEpoch(nowMs + 90LL * 24 * 3600 * 1000).toLocalTime().date();
    const QString& w = wording();
    const auto persian = LocalDateFormat::yMMMd(QStringLiteral("fa"));
    QVariantList days;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // The value keeps this form in every language because untilDay() parses it; only the label
        // follows the wording.
        const QString value = day.toString(QStringLiteral("yyyy-MM-dd"));
        const QString label =
            words::isPersian(w) ? words::digits(w, persian->format(day.startOfDay())) : shortDate(value);
        days << QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    }
    return days;
}

// An unknown key gives an empty text, since value() then returns a default target.
QString MenuAvailabilityPageState::nameOf(const QString& keyBase) const {
    return _targets.value(keyBase).name;
}

// buildView() runs in full each time, so _targets is renewed even if the map turns out equal. The
// comparison spares the view a signal when nothing visible changed.
void MenuAvailabilityPageState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

// Describes the buttons of one dish or, with `whole`, of a section. The view hands `keyBase` back
// when one is pressed, so it must be a key buildView() puts into _targets.
QVariantMap MenuAvailabilityPageState::holdButtons(const QString& keyBase, const QString& label, bool off,
                                                   bool whole) const {
    const QString& w = wording();
    return QVariantMap{
        {QStringLiteral("keyBase"), keyBase},
        {QStringLiteral("label"), label},
        {QStringLiteral("busy"), _busyKey == keyBase},
        {QStringLiteral("off"), off},
        {QStringLiteral("whole"), whole},
        {QStringLiteral("onLabel"), words::word(w, QStringLiteral("backOn"))},
        {QStringLiteral("outLabel"),
         words::word(w, whole ? QStringLiteral("allSoldOut") : QStringLiteral("soldOut"))},
        {QStringLiteral("moreLabel"), words::word(w, QStringLiteral("otherTimes"))},
    };
}

// One dish as the view shows it. `off` alone decides: a dish that is not off is shown as available
// even if it carries a hold, and the hold keys are then absent from the row.
QVariantMap MenuAvailabilityPageState::dishRow(const MenuDish& dish) const {
    const QString& w = wording();
    const QString id = QString::number(dish.id);
    QVariantMap row{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), dish.name},
        {QStringLiteral("off"), dish.off},
        {QStringLiteral("price"), dish.pricePence
                                      ? orderLineWords(w, moneyExact(*dish.pricePence, QStringLiteral("gbp")))
                                      : QString()},
        {QStringLiteral("buttons"), holdButtons(kItemBase + id, dish.name, dish.off, false)},
    };
    if (!dish.off) {
        row.insert(QStringLiteral("available"), words::word(w, QStringLiteral("available")));
        return row;
    }
    // An off dish without a hold, or with an unlabelled one, still gets a text.
    const QString label =
        dish.hold && !dish.hold->label.isEmpty() ? dish.hold->label : QStringLiteral("Unavailable");
    row.insert(QStringLiteral("holdText"), holdLabelText(w, label));
    // True only for the kind "off", not for holds of another kind or for a missing hold.
    row.insert(QStringLiteral("holdOff"), dish.hold && dish.hold->kind == u"off");
    if (dish.hold && dish.hold->by)
        row.insert(QStringLiteral("by"),
                   words::fill(w, QStringLiteral("by"), {words::shownName(w, *dish.hold->by)}));
    return row;
}

// Not const, because it refills _targets along with the map. Both come from the same answer, so
// each key shown leads to a target.
QVariantMap MenuAvailabilityPageState::buildView() {
    const QString& w = wording();
    _targets.clear();
    QVariantMap view{
        {QStringLiteral("title"), words::word(w, QStringLiteral("title"))},
        {QStringLiteral("refreshLabel"), words::word(w, QStringLiteral("refresh"))},
        {QStringLiteral("error"), _error.value_or(QString())},
        {QStringLiteral("skeleton"), !_answer && !_error},
        {QStringLiteral("answered"), _answer.has_value()},
        {QStringLiteral("holdEnabled"), !_busyKey.has_value()},
        {QStringLiteral("sheet"),
         QVariantMap{
             {QStringLiteral("today"), words::word(w, QStringLiteral("choiceToday"))},
             {QStringLiteral("todayNote"), words::word(w, QStringLiteral("choiceTodayNote"))},
             {QStringLiteral("time"), words::word(w, QStringLiteral("choiceTime"))},
             {QStringLiteral("timeNote"), words::word(w, QStringLiteral("choiceTimeNote"))},
             {QStringLiteral("date"), words::word(w, QStringLiteral("choiceDate"))},
             {QStringLiteral("dateNote"), words::word(w, QStringLiteral("choiceDateNote"))},
             {QStringLiteral("off"), words::word(w, QStringLiteral("choiceOff"))},
             {QStringLiteral("backAt"), words::word(w, QStringLiteral("backAt"))},
             {QStringLiteral("backOnDay"), words::word(w, QStringLiteral("backOnDay"))},
             {QStringLiteral("pick"), words::word(w, QStringLiteral("pick"))},
             {QStringLiteral("cancel"), words::word(w, QStringLiteral("cancel"))},
         }},
    };
    // Up to here nothing needs an answer. The early return leaves _targets empty, so change()
    // refuses every key until a list is there.
    if (!_answer)
        return view;
    const MenuAvailabilityAnswer& answer = *_answer;
    view.insert(QStringLiteral("hint"), words::word(w, QStringLiteral("hint")));
    view.insert(QStringLiteral("findLabel"), words::word(w, QStringLiteral("find")));
    QVariantList apps;
    for (const MenuApp& app : answer.apps)
        apps << QVariantMap{{QStringLiteral("value"), QString::number(app.id)},
                            {QStringLiteral("label"), app.name}};
    // With a single app there is nothing to choose between.
    view.insert(QStringLiteral("appChooser"), answer.apps.size() >= 2);
    view.insert(QStringLiteral("appLabel"), words::word(w, QStringLiteral("website")));
    view.insert(QStringLiteral("apps"), apps);
    view.insert(QStringLiteral("app"), _app ? QString::number(*_app) : QString());

    // Spaces around the query and its case do not matter: " Soup " finds "Tomato soup".
    const QString query = _query.trimmed().toLower();
    const auto kept = [&query](const MenuDish& dish) {
        return query.isEmpty() || dish.name.toLower().contains(query);
    };
    // A section's buttons also act on dishes the search has filtered out, so they appear only
    // without a query, and only when there are at least two sections.
    const bool wholeButtons = answer.categories.size() >= 2 && query.isEmpty();
    QVariantList groups;
    QStringList named;
    for (const MenuCategory& category : answer.categories) {
        named << category.name;
        QVariantList rows;
        for (const MenuDish& dish : answer.items) {
            if (dish.category == category.name && kept(dish))
                rows << dishRow(dish);
        }
        // A section with no matching dish gets neither a heading nor a target.
        if (rows.isEmpty())
            continue;
        const QString keyBase = kCategoryBase + category.name;
        // A section is addressed by its name, having no id, so the name serves as both the
        // category and the text for messages.
        _targets.insert(keyBase, MenuHoldTarget{std::nullopt, category.name, category.name});
        QVariantMap group{
            {QStringLiteral("key"), keyBase},
            {QStringLiteral("title"), category.name},
            {QStringLiteral("rows"), rows},
        };
        if (wholeButtons)
            group.insert(QStringLiteral("buttons"), holdButtons(keyBase, category.name, category.off, true));
        if (category.off) {
            const QString label = category.hold && !category.hold->label.isEmpty()
                                      ? category.hold->label
                                      : QStringLiteral("Unavailable");
            // The added words tell a hold on the whole section from one on a single dish.
            group.insert(QStringLiteral("holdText"), holdLabelText(w, label) + u' ' + listSeparator(w) +
                                                         u' ' +
                                                         words::word(w, QStringLiteral("wholeSection")));
        }
        groups << group;
    }
    QVariantList rest;
    // Dishes without a category, or with one the answer does not list, are gathered in a last
    // group so that they do not drop out of the page.
    for (const MenuDish& dish : answer.items) {
        if ((!dish.category || !named.contains(*dish.category)) && kept(dish))
            rest << dishRow(dish);
    }
    if (!rest.isEmpty())
        groups << QVariantMap{{QStringLiteral("key"), QStringLiteral("menu")},
                              {QStringLiteral("title"), words::word(w, QStringLiteral("menuGroup"))},
                              {QStringLiteral("rows"), rest}};
    // Covers the dishes hidden by the search too, so a key taken earlier still works after the
    // query changes.
    for (const MenuDish& dish : answer.items)
        _targets.insert(kItemBase + QString::number(dish.id),
                        MenuHoldTarget{dish.id, std::nullopt, dish.name});
    view.insert(QStringLiteral("groups"), groups);
    // The same text serves an empty menu and a search without a match.
    view.insert(QStringLiteral("empty"),
                groups.isEmpty() ? words::word(w, QStringLiteral("noDishes")) : QString());
    return view;
}

} // namespace brenvik

#include "moc_menu_availability_page.cpp"
