/*
 * Backs the menu page: MenuRowsModel flattens the menu into header and dish rows, and
 * MenuScreenState fetches the menu and its photos and publishes the page's texts as one view map.
 * Setting an engine starts _load, whose answers pass through the row reset and then rebuild, while
 * a search only re-marks the existing rows. Rows point at dishes by index into the menu's items,
 * so they must be reset whenever _menu is replaced. The coroutines hold a QPointer to the screen
 * and test it before using its members after a wait. The number in _loads lets the newest load or
 * take win over older answers.
 */
#include "brenvik_app/src/cloud/business/menu/menu_screen.h"

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/cloud/business/menu/dish_editor_rules.h"
#include "brenvik_app/src/cloud/business/menu/menu_words.h"
#include "brenvik_app/src/cloud/business/menu_import/menu_photo_api.h"
#include "brenvik_app/src/cloud/business/photos/photo_improver.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_model/apps/dietary.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QJsonDocument>

namespace brenvik {

namespace fields = platform::fields;

namespace {

// Tags come in a fixed order: spice, diets, then flags. A spice level of 0, or one that is not a
// whole number, gives no tag.
QString dishTags(const QString& wording, const MenuRoles& roles, const Json& dish) {
    QStringList tags;
    if (roles.spice) {
        const qint64 level =
            menuWhole(fields::member(dish, roles.spice->id.toStdString().c_str())).value_or(0);
        if (level > 0)
            tags << spiceLabel(wording, level);
    }
    for (harlune::Diet diet : harlune::DishDietary::fromJson(dish).diets.diets)
        tags << dietWord(wording, QString::fromLatin1(harlune::dietKey(diet)));
    for (const MenuField* flag : roles.flags) {
        // Only a JSON true counts; a text "true" or a number 1 leaves the flag out.
        if (fields::member(dish, flag->id.toStdString().c_str()) == Json(true))
            tags << fieldLabel(wording, flag->label);
    }
    return tags.join(menuSeparator(wording));
}

// A price stored as text gives an empty string, just as a missing one does, so the row shows no
// amount rather than a wrong one.
QString dishPrice(const QString& wording, const MenuRoles& roles, const Json& dish) {
    if (!roles.price)
        return {};
    const Json& value = fields::member(dish, roles.price->id.toStdString().c_str());
    return value.is_number() ? menuPrice(wording, value.get<double>()) : QString();
}

} // namespace

MenuRowsModel::MenuRowsModel(QObject* parent)
    : QAbstractListModel(parent) {}

int MenuRowsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat. Qt asks for the children of a row through a valid parent, and the answer
    // has to be 0.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant MenuRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = _rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case KindRole:
        return row.header ? QStringLiteral("header") : QStringLiteral("dish");
    case KeyRole:
        return row.key;
    case TitleRole:
        return row.title;
    case TagsRole:
        return row.tags;
    case GapsRole:
        return row.gaps;
    case PriceRole:
        return row.price;
    case PhotoRole:
        return row.photo;
    case DishIdRole:
        // An invalid QVariant stands for a dish without a whole-number id. On a header this is the
        // id of its first shown dish, which mark copies there.
        return row.dishId ? QVariant(*row.dishId) : QVariant();
    case LastRole:
        return row.last;
    case ShownRole:
        return row.shown;
    case CheckedRole:
        return row.checked;
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuRowsModel::roleNames() const {
    return {{KindRole, "kind"}, {KeyRole, "key"},     {TitleRole, "title"},    {TagsRole, "tags"},
            {GapsRole, "gaps"}, {PriceRole, "price"}, {PhotoRole, "photo"},    {DishIdRole, "dishId"},
            {LastRole, "last"}, {ShownRole, "shown"}, {CheckedRole, "checked"}};
}

void MenuRowsModel::reset(const BusinessMenu& menu, const QString& wording,
                          const std::optional<QString>& address, const QString& query) {
    beginResetModel();
    _rows.clear();
    const MenuRoles roles = MenuRoles::of(menu);
    // Every dish has its row; the search only hides rows, so the groups are those of the whole menu.
    for (const MenuGroup& group : groupMenu(menu, QString())) {
        Row header;
        header.header = true;
        header.key = group.key;
        // Only the title falls back to "Other"; the key stays empty, so a lookup by key, as in
        // _setCategoryCheck, still finds the unnamed group.
        header.title = group.key.isEmpty() ? menuWord(wording, QStringLiteral("Other")) : group.key;
        _rows.push_back(header);
        for (int item : group.dishes) {
            const Json& dish = menu.items[static_cast<std::size_t>(item)];
            Row row;
            row.key = group.key;
            // The index into menu.items ties the row to its dish. mark reads the dish through it
            // later, so it must be given the same menu as this reset.
            row.item = item;
            row.title = menuText(fields::member(dish, roles.nameKey.toStdString().c_str()));
            row.tags = dishTags(wording, roles, dish);
            row.gaps = gapTexts(wording, DishGaps::of(menu, dish)).join(menuSeparator(wording));
            row.price = dishPrice(wording, roles, dish);
            if (roles.picture) {
                row.photo =
                    dishPhotoUrl(menuText(fields::member(dish, roles.picture->id.toStdString().c_str())),
                                 address)
                        .value_or(QString());
            }
            row.dishId = menuWhole(fields::member(dish, "id"));
            _rows.push_back(row);
        }
    }
    // Has to run before endResetModel, since views read the new rows as soon as the reset ends and
    // need shown, last and checked already set.
    mark(menu, query);
    endResetModel();
}

void MenuRowsModel::filter(const BusinessMenu& menu, const QString& query) {
    // mark changes rows in place and neither adds nor removes any, so the copy lines up with _rows
    // index by index.
    const std::vector<Row> before = _rows;
    mark(menu, query);
    // One signal over the span of changed rows: the list relays out once per keystroke.
    int first = -1;
    int last = -1;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const Row& was = before[i];
        const Row& now = _rows[i];
        // The item is compared because a header's item follows its first shown dish: when that
        // changes, the header's dish id changes too, even if the header stays visible.
        if (was.shown != now.shown || was.last != now.last || was.checked != now.checked ||
            was.item != now.item) {
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    }
    // If rows 3 and 7 changed, the signal covers 3 to 7, including unchanged rows between them. No
    // signal goes out when the search made no difference.
    if (first >= 0)
        emit dataChanged(index(first), index(last), {ShownRole, LastRole, CheckedRole, DishIdRole});
}

// One pass sets the flags of all rows, with header and lastShown pointing at the group being read.
// For a header, soup and salad searched with "sal", soup is hidden, salad is shown and last, and
// the header takes salad's index and id. The pointers into _rows hold because nothing is added to
// it meanwhile.
void MenuRowsModel::mark(const BusinessMenu& menu, const QString& query) {
    const MenuRoles roles = MenuRoles::of(menu);
    const QString needle = query.trimmed().toLower();
    Row* header = nullptr;
    Row* lastShown = nullptr;
    const auto closeGroup = [&] {
        if (header) {
            // A header's item is -1 until one of its dishes is shown, so a group with no match
            // hides its header as well.
            header->shown = header->item >= 0;
            if (lastShown)
                lastShown->last = true;
        }
    };
    for (Row& row : _rows) {
        if (row.header) {
            closeGroup();
            header = &row;
            lastShown = nullptr;
            row.item = -1;
            // The starting value, which stays when no dish of the group is shown.
            row.checked = true;
            continue;
        }
        const Json& dish = menu.items[static_cast<std::size_t>(row.item)];
        // Name and description are searched as one text, so a word found only in the description
        // keeps the dish visible.
        const QString text = menuText(fields::member(dish, roles.nameKey.toStdString().c_str())) +
                             QLatin1Char(' ') + menuText(fields::member(dish, "description"));
        row.shown = needle.isEmpty() || text.toLower().contains(needle);
        row.last = false;
        if (!row.shown)
            continue;
        lastShown = &row;
        // Only the first shown dish gets in here. The group's switch is read from it, and off
        // means that its exempt mark is a JSON true.
        if (header && header->item < 0) {
            header->item = row.item;
            header->dishId = row.dishId;
            header->checked = fields::member(dish, "allergy_check_exempt") != Json(true);
        }
    }
    // A group is closed when the next header arrives; the last one has no follower and is closed
    // here.
    closeGroup();
}

MenuScreenState::MenuScreenState(QObject* parent)
    : QObject(parent)
    , _rows(this) {
    _photoList.setOnDelete([this](Json record) -> QCoro::Task<void> {
        const QPointer<MenuScreenState> self(this);
        harlune::ui::AppModel* model = api().model();
        // _app is known only after a load has read the business overview, so a delete before that
        // does nothing.
        if (!_app || !model)
            co_return;
        MenuPhotoApi photoApi = makeMenuPhotoApi(*model);
        Json further = Json::object();
        further["hash"] = fields::member(record, "hash");
        auto deleting = photoApi.call(*_app, QStringLiteral("delete"), std::move(further));
        co_await std::move(deleting);
        // The photo is not taken out locally; the new load brings the list as it stands after the
        // delete.
        if (self)
            self->load();
    });
    // Gives the page a complete view, in its loading state, before any engine is set.
    rebuild();
}

void MenuScreenState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    // Without this the former improver would go on starting loads here, and setting its engine
    // again would connect it twice. It has to come before watchJobs, which overwrites _improver.
    if (_improver)
        disconnect(_improver, nullptr, this, nullptr);
    _engine = engine;
    emit engineChanged();
    watchJobs();
    // A null engine starts no load and leaves the rows already shown in place.
    if (_engine)
        load();
}

void MenuScreenState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit wordingChanged();
    // Tags, gaps and prices are stored in the rows as finished texts, so another wording needs
    // them built anew.
    if (_menu)
        _rows.reset(*_menu, _wording, _address, _search);
    rebuild();
}

void MenuScreenState::setAddress(const QString& address) {
    // An empty address is stored as none, so setting an empty one when there is none counts as no
    // change.
    const std::optional<QString> next = address.isEmpty() ? std::nullopt : std::optional<QString>(address);
    if (_address == next)
        return;
    _address = next;
    emit addressChanged();
    // The address only goes into the rows' picture links; the view map does not use it, so no
    // rebuild follows.
    if (_menu)
        _rows.reset(*_menu, _wording, _address, _search);
}

void MenuScreenState::setSearch(const QString& search) {
    if (_search == search)
        return;
    _search = search;
    emit searchChanged();
    // Filtering keeps the rows and their finished texts. A search set before the menu arrives is
    // kept, and the load applies it in its reset.
    if (_menu)
        _rows.filter(*_menu, _search);
}

QVariantList MenuScreenState::photos() const {
    QVariantList list;
    for (const Json& photo : _photos)
        list.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(photo.dump())).toVariant());
    return list;
}

void MenuScreenState::fromPhotos(const QString& hash) {
    // Messages are shown on the parent item. With a parent that is not a QQuickItem the context is
    // null and a failure shows nothing.
    platform::startGuarded(this, _fromPhotos(hash, qobject_cast<QQuickItem*>(parent())));
}

// The hash is taken by value because the coroutine runs on after fromPhotos and its reference have
// gone.
QCoro::Task<void> MenuScreenState::_fromPhotos(QString hash, QPointer<QQuickItem> context) {
    const QPointer<MenuScreenState> self(this);
    const RpcBusinessApi engine = api();
    const QPointer<RemoteModel> remote = qobject_cast<RemoteModel*>(engine.model());
    std::optional<qint64> app;
    bool found = false;
    std::optional<QString> failed;
    try {
        auto overview = fetchOverview(engine);
        const BusinessOverview business = co_await std::move(overview);
        // The apps facade over the engine link: "apps.app" takes the id as its one positional argument.
        if (business.app && remote) {
            auto asking = remote->call(QStringLiteral("apps.app"), Json::array({*business.app}));
            const Json record = co_await std::move(asking);
            // Stays false when the business has no app, the engine is not a RemoteModel, or the
            // answer is not an object. All three lead to the same sentence about having a menu
            // first.
            found = record.is_object();
            app = business.app;
        }
    } catch (...) {
        failed = failureSentence(std::current_exception());
    }
    if (!self)
        co_return;
    if (failed || !found) {
        if (context) {
            harlune::ui::showSnack(
                context,
                failed.value_or(menuWord(_wording, QStringLiteral("Your menu can be read from photos "
                                                                  "once your business has its menu (My "
                                                                  "business)."))));
        }
        co_return;
    }
    // found becomes true only in the branch that also sets app, so app holds a value here.
    emit importAsked(*app, hash);
}

RpcBusinessApi MenuScreenState::api() const {
    // The cast gives null when the engine is gone or is not an AppModel, so callers that use the
    // model directly test it first.
    return RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

void MenuScreenState::watchJobs() {
    _improver = PhotoImprover::of(_engine);
    // Taken before connecting, so that the first signal is compared with the real count rather
    // than with that of the former engine.
    _jobs = _improver ? _improver->jobCount() : 0;
    if (!_improver)
        return;
    connect(_improver, &PhotoImprover::jobCountChanged, this, [this] {
        const int now = _improver ? _improver->jobCount() : 0;
        // A job left the bar: its picture may now be a dish's.
        if (now < _jobs)
            load();
        _jobs = now;
    });
}

void MenuScreenState::load() {
    platform::startGuarded(this, _load());
}

QCoro::Task<void> MenuScreenState::_load() {
    const QPointer<MenuScreenState> self(this);
    // Each load takes its own number. If load 5 starts while load 4 is waiting, _loads is 5 and
    // load 4 drops its answers at the end.
    const int number = ++_loads;
    const RpcBusinessApi engine = api();
    // The screen or the engine client may go while an answer is awaited: both are checked after each one.
    const QPointer<harlune::ui::AppModel> model = engine.model();
    std::optional<BusinessMenu> loaded;
    std::optional<QString> failed;
    try {
        auto asking = fetchMenu(engine);
        loaded = co_await std::move(asking);
    } catch (...) {
        // The failure is kept as text and the photos are still asked for, so the menu and the
        // photos can fail independently of each other.
        failed = failureSentence(std::current_exception());
    }
    std::optional<std::vector<Json>> photos;
    std::optional<QString> photoFailed;
    std::optional<qint64> app;
    // With another kind of engine both photos and photoFailed stay empty, and the photo list and
    // its error are left as they were.
    if (self && model && model->inherits("brenvik::RemoteModel")) {
        try {
            auto overview = fetchOverview(engine);
            const BusinessOverview business = co_await std::move(overview);
            if (!self || !model)
                co_return;
            app = business.app;
            std::vector<Json> list;
            if (business.app) {
                MenuPhotoApi photoApi = makeMenuPhotoApi(*model);
                auto listing = photoApi.call(*business.app, QStringLiteral("list"));
                const Json answer = co_await std::move(listing);
                if (answer.is_array()) {
                    // An entry that is not an object becomes an empty one, so later code can treat
                    // each photo as a map.
                    for (const Json& entry : answer)
                        list.push_back(entry.is_object() ? entry : Json::object());
                }
            }
            // Set only once the whole list has been read, so a failure part way leaves it empty
            // and the earlier photos stay. A business without an app counts as a success with no
            // photos.
            photos = std::move(list);
        } catch (...) {
            photoFailed = failureSentence(std::current_exception());
        }
    }
    // A newer load is under way or done: its answers are the ones to show.
    if (!self || number != _loads)
        co_return;
    if (photos) {
        _app = app;
        _photos = std::move(*photos);
        _photoList.setPhotos(_photos);
        _photoError.reset();
    } else if (photoFailed) {
        _photoError = photoFailed;
    }
    if (loaded) {
        _menu = std::move(loaded);
        _error.reset();
        _rows.reset(*_menu, _wording, _address, _search);
    } else {
        // The menu and rows of an earlier load stay, so the page can show this error beside the
        // dishes it already has.
        _error = failed;
    }
    // Goes up after a failed menu too, so it does not count menus received.
    ++_applied;
    rebuild();
}

void MenuScreenState::take(BusinessMenu menu) {
    // Makes loads still waiting out of date. Otherwise an answer asked for earlier could replace
    // the menu handed in here.
    ++_loads;
    _menu = std::move(menu);
    _error.reset();
    _rows.reset(*_menu, _wording, _address, _search);
    ++_applied;
    rebuild();
}

QString MenuScreenState::word(const QString& english) const {
    return menuWord(_wording, english);
}

void MenuScreenState::setCategoryCheck(const QString& key, bool on) {
    platform::startGuarded(this, _setCategoryCheck(key, on));
}

QCoro::Task<void> MenuScreenState::_setCategoryCheck(QString key, bool on) {
    const QPointer<MenuScreenState> self(this);
    std::optional<qint64> first;
    for (const MenuRowsModel::Row& row : _rows.rows()) {
        // The switch is saved through a single dish, the one whose id the header carries. If that
        // dish has no whole-number id, nothing is sent.
        if (row.header && row.key == key)
            first = row.dishId;
    }
    if (!first)
        co_return;
    try {
        Json values = Json::object();
        // The stored value is the opposite of the switch: on sends false, off sends true.
        values["allergy_check_category_excluded"] = !on;
        auto saving = saveMenuItem(api(), *first, std::move(values));
        co_await std::move(saving);
    } catch (...) {
        const QString failed = failureSentence(std::current_exception());
        if (!self)
            co_return;
        _error = failed;
        // Only the error text changes; the rows keep the switch as last loaded, since nothing was
        // altered locally before the save.
        rebuild();
        co_return;
    }
    if (self)
        co_await self->_load();
}

QString MenuScreenState::dishJson(qint64 id) const {
    if (!_menu)
        return {};
    for (const Json& dish : _menu->items) {
        // A dish without a whole-number id gives an empty optional, which equals no id, so it is
        // passed over.
        if (menuWhole(fields::member(dish, "id")) == id)
            return QString::fromStdString(dish.dump());
    }
    return {};
}

// Field definitions are written out one by one because they are structs, while dishes are already
// JSON and go in unchanged. Before a menu has loaded the result is an empty string, not an empty
// menu.
QString MenuScreenState::menuJson() const {
    if (!_menu)
        return {};
    Json fieldList = Json::array();
    for (const MenuField& field : _menu->fields) {
        Json options = Json::array();
        for (const QString& option : field.options)
            options.push_back(option.toStdString());
        fieldList.push_back(Json{{"id", field.id.toStdString()},
                                 {"label", field.label.toStdString()},
                                 {"type", field.type.toStdString()},
                                 {"required", field.required},
                                 {"options", std::move(options)}});
    }
    Json items = Json::array();
    for (const Json& dish : _menu->items)
        items.push_back(dish);
    return QString::fromStdString(Json{{"fields", std::move(fieldList)}, {"items", std::move(items)}}.dump());
}

QVariantList MenuScreenState::dishesToFix() const {
    QVariantList list;
    if (!_menu)
        return list;
    const MenuRoles roles = MenuRoles::of(*_menu);
    for (const Json& dish : _menu->items) {
        const DishGaps gaps = DishGaps::of(*_menu, dish);
        const std::optional<qint64> id = menuWhole(fields::member(dish, "id"));
        // Entries are identified by their id, so a dish without one is left out even if it has
        // gaps.
        if (!gaps.needsFixing() || !id)
            continue;
        QString photo;
        if (roles.picture) {
            photo = dishPhotoUrl(menuText(fields::member(dish, roles.picture->id.toStdString().c_str())),
                                 _address)
                        .value_or(QString());
        }
        list.push_back(QVariantMap{
            {QStringLiteral("id"), *id},
            {QStringLiteral("title"), menuText(fields::member(dish, roles.nameKey.toStdString().c_str()))},
            {QStringLiteral("gaps"), gapTexts(_wording, gaps).join(menuSeparator(_wording))},
            {QStringLiteral("photo"), photo}});
    }
    return list;
}

QVariantList MenuScreenState::waitingDishes() const {
    QVariantList ids;
    if (!_menu)
        return ids;
    for (const Json& dish : _menu->items) {
        if (dishWaitsCheck(dish)) {
            // The list holds ids alone, so a waiting dish without one cannot appear in it.
            if (const std::optional<qint64> id = menuWhole(fields::member(dish, "id")))
                ids.push_back(*id);
        }
    }
    return ids;
}

void MenuScreenState::rebuild() {
    QVariantMap view;
    view[QStringLiteral("title")] = menuWord(_wording, QStringLiteral("Menu"));
    view[QStringLiteral("loaded")] = _menu.has_value();
    // True only until the first answer: a failed load sets the error, and later loads run with the
    // old menu still shown.
    view[QStringLiteral("loading")] = !_menu && !_error;
    view[QStringLiteral("error")] = _error.value_or(QString());
    view[QStringLiteral("photoError")] =
        _photoError
            ? menuWord(_wording, QStringLiteral("Your menu photos could not be loaded: ")) + *_photoError
            : QString();
    const qsizetype dishes = _menu ? static_cast<qsizetype>(_menu->items.size()) : 0;
    // Needs a loaded menu, so the page does not claim to have no dishes while the first load is
    // running.
    view[QStringLiteral("empty")] = _menu && dishes == 0;
    // The search appears from the ninth dish on.
    view[QStringLiteral("showSearch")] = dishes > 8;
    qint64 waiting = 0;
    // Without a menu these stay at their defaults, and the headline and detail are still worked
    // out from them.
    DishGapCounts counts;
    if (_menu) {
        for (const Json& dish : _menu->items)
            waiting += dishWaitsCheck(dish) ? 1 : 0;
        counts = dishGapCountsOf(*_menu);
    }
    view[QStringLiteral("waiting")] = waiting;
    view[QStringLiteral("waitingTitle")] =
        waiting == 1 ? menuWord(_wording, QStringLiteral("1 dish needs your confirmation"))
                     : menuWord(_wording, QStringLiteral("%1 dishes need your confirmation"),
                                QString::number(waiting));
    view[QStringLiteral("gapsAny")] = counts.any;
    view[QStringLiteral("gapsHeadline")] = gapsHeadline(_wording, counts);
    view[QStringLiteral("gapsDetail")] = gapsDetail(_wording, counts);
    // The map is replaced as a whole and announced once, so the page does not see new values mixed
    // with old ones.
    _view = std::move(view);
    emit viewChanged();
}

} // namespace brenvik

#include "moc_menu_screen.cpp"
