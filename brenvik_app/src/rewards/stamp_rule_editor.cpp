/*
 * Holds the state of the stamp card editor and turns it into the JSON card that is saved. open()
 * fills every field from an existing card or from defaults, the setters and pickers change them,
 * and save() checks the counts, builds the body and sends it through the function given to open().
 * Changes are announced through update(). Dates are kept in local time while editing and become
 * UTC text only in the body. After close() a running save no longer reports back until the editor
 * is opened again.
 */
#include "brenvik_app/src/rewards/stamp_rule_editor.h"

#include "brenvik_app/l10n/local_dates.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/dishes/dish_choice.h"
#include "brenvik_app/src/rewards/reward_picker_words.h"
#include "brenvik_app/src/rewards/rewards_api.h"
#include "brenvik_app/src/rewards/rewards_editor_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <array>

Q_LOGGING_CATEGORY(lcStampRuleEditor, "brenvik.rewards.editor")

namespace brenvik {
namespace {

// The order is the order of the choices shown. Each entry is the stored scope and also the name of
// its label, and chooseScope refuses anything outside this list.
constexpr std::array<const char*, 5> kStampRuleScopes{"item", "items", "group", "category", "menu"};

QString editorWord(const QString& wording, const char* name) {
    return rewards_editor_words::word(wording, QString::fromLatin1(name));
}

QString editorText(const Json& record, const char* key) {
    if (!record.is_object())
        return {};
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                       : QString();
}

// Unlike editorText, this tells a missing value from an empty one: an empty string is returned as
// text, while a missing key, null or another type gives none.
std::optional<QString> editorOptionalText(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key) || !record.at(key).is_string())
        return std::nullopt;
    return QString::fromStdString(record.at(key).get<std::string>());
}

// A number of the card as the field shows it; whole numbers only, anything else leaves the field empty.
std::optional<QString> editorCountText(const Json& record, const char* key) {
    if (!record.is_object() || !record.contains(key))
        return std::nullopt;
    const Json& value = record.at(key);
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    // JSON may carry a whole number as a float: 10.0 is shown as "10", while 2.5 does not survive
    // the round trip through an integer and gives none.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
    }
    return std::nullopt;
}

// A UTC time becomes local here, so the editor's dates are days of the user's calendar;
// editorUtcText turns them back.
std::optional<QDateTime> editorReadTime(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    const QDateTime at =
        QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at.toLocalTime();
}

// The text a whole number is typed as, white space around it allowed; none when it is not one.
std::optional<qint64> editorWholeNumber(const QString& text) {
    // Only ASCII digits with an optional sign pass: "12" and "+5" do, "2.5" and an empty text do
    // not.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    // The pattern sets no length, so a run of 20 digits matches but does not fit 64 bits and is
    // refused here.
    if (!ok)
        return std::nullopt;
    return number;
}

std::string editorUtcText(const QDateTime& at) {
    // The Z is a literal in the format and is true only because toUTC() comes first. Midnight in a
    // zone one hour ahead of UTC goes out as 23:00 of the day before.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

// pickDay reads days and bounds back with this same pattern, so the two must change together.
QString editorDayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The long date: the Solar Hijri "d MMMM y" in Persian, the day, English month name and year otherwise.
QString editorDateShown(const QString& wording, const QDateTime& at) {
    const QString language = persianWording(wording) ? QStringLiteral("fa") : QStringLiteral("en");
    return localDigits(wording,
                       LocalDateFormat::forPattern(QStringLiteral("d MMMM y"), language)->format(at));
}

} // namespace

StampRuleEditorState::StampRuleEditorState(QObject* parent)
    : platform::Notifier(parent) {}

StampRuleEditorState::~StampRuleEditorState() {
    _closed = true;
}

// Resets every field of the edit, so one object can serve several cards in turn. The parts of a
// card are read one by one, and a missing or mistyped part falls back to its default without
// spoiling the others.
void StampRuleEditorState::open(StampCardSave save, QString tenant, Json places, std::optional<Json> card,
                                std::function<QDateTime()> now) {
    _send = std::move(save);
    _now = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
    _tenant = std::move(tenant);
    _places = places.is_array() ? std::move(places) : Json::array();
    // A card that is not an object counts as none, and the empty record below then yields the
    // defaults of a new card.
    _card = card && card->is_object() ? std::move(card) : std::nullopt;
    const Json record = _card.value_or(Json::object());

    _place = editorOptionalText(record, "place_id");
    if (!_place) {
        const std::vector<Json> rows = jsonMaps(_places);
        // Rows that are not objects are already filtered out, so this is the first usable place;
        // with no places at all, _place stays unset and the body sends null.
        if (!rows.empty())
            _place = editorText(rows.front(), "id");
    }
    _name = editorText(record, "name");
    const std::optional<QString> scope = editorOptionalText(record, "scope");
    _scope = scope.value_or(QStringLiteral("menu"));
    _targets.clear();
    if (record.contains("targets") && record.at("targets").is_array()) {
        for (const Json& target : record.at("targets")) {
            if (target.is_string())
                _targets.append(QString::fromStdString(target.get<std::string>()));
        }
    }
    _every = editorCountText(record, "every_items").value_or(QStringLiteral("10"));
    _reward = editorOptionalText(record, "reward_item_id");
    _maximum = editorCountText(record, "max_per_customer").value_or(QString());
    // Keeps apart a start that is absent and one that is present but unreadable. The unreadable
    // value is held in _keptStart and sent back unchanged by body(), while the page shows the
    // current time; picking a start day drops it.
    const Json storedStart = record.contains("starts_at") ? record.at("starts_at") : Json();
    const std::optional<QDateTime> start = editorReadTime(storedStart);
    _start = start.value_or(_now());
    _keptStart.reset();
    if (!start && !storedStart.is_null())
        _keptStart = storedStart;
    _end = record.contains("ends_at") ? editorReadTime(record.at("ends_at")) : std::nullopt;
    // Anything but a true boolean means paused, which is also how a new card starts.
    _active =
        record.contains("active") && record.at("active").is_boolean() && record.at("active").get<bool>();
    _saving = false;
    _closed = false;
    _error.reset();
    _picking.clear();
    update();
}

void StampRuleEditorState::open(std::shared_ptr<RewardsApi> api, QString tenant, Json places,
                                std::optional<Json> card) {
    // The lambda holds its own share of the API object, so it lives as long as the editor keeps
    // the function. The arguments are taken by value and moved on, because a coroutine must not
    // depend on the caller's temporaries.
    StampCardSave save = [api](QString to, Json body, std::optional<QString> id) -> QCoro::Task<void> {
        auto task = api->saveStampCard(std::move(to), std::move(body), std::move(id));
        co_await std::move(task);
    };
    open(std::move(save), std::move(tenant), std::move(places), std::move(card));
}

// Announces a change twice: to listeners of the Notifier base and through the Qt signal. Call it
// after all fields of a step are set, so that nobody sees half a change.
void StampRuleEditorState::update() {
    notifyListeners();
    emit changed();
}

void StampRuleEditorState::setWording(const QString& wording) {
    // An unchanged value is not announced, which keeps a two-way binding from going round in
    // circles. The other setters do the same.
    if (wording == _wording)
        return;
    _wording = wording;
    update();
}

QString StampRuleEditorState::title() const {
    return editorWord(_wording, editing() ? "titleEdit" : "titleNew");
}

QVariantList StampRuleEditorState::placeChoices() const {
    QVariantList choices;
    for (const Json& row : jsonMaps(_places)) {
        choices.append(QVariantMap{{QStringLiteral("value"), editorText(row, "id")},
                                   {QStringLiteral("label"), editorText(row, "name")}});
    }
    return choices;
}

QVariantList StampRuleEditorState::scopeChoices() const {
    QVariantList choices;
    for (const char* value : kStampRuleScopes) {
        const QString scope = QString::fromLatin1(value);
        choices.append(QVariantMap{{QStringLiteral("value"), scope},
                                   {QStringLiteral("label"), editorWord(_wording, value)}});
    }
    return choices;
}

void StampRuleEditorState::setName(const QString& name) {
    if (name == _name)
        return;
    _name = name;
    update();
}

// Place and scope are the two choices that clear the targets, and the key changes with either:
// place "p1" with scope "item" gives "rule-targets-p1-item".
QString StampRuleEditorState::targetsKey() const {
    return QStringLiteral("rule-targets-") + place() + u'-' + _scope;
}

QString StampRuleEditorState::targetsTitle() const {
    return editorWord(_wording, targetsCategories() ? "chooseCategories" : "chooseEarning");
}

QVariantMap StampRuleEditorState::targetsLabels() const {
    return RewardPickerWords::dishPickerLabels(_wording).toVariant(targetsTitle());
}

// The pointer leads into _places and is good only until open() replaces that list. With duplicate
// ids the first row wins. A row without an id is passed over, as it would otherwise read as empty
// text and match an empty place id.
const Json* StampRuleEditorState::selectedPlace() const {
    if (!_place || !_places.is_array())
        return nullptr;
    for (const Json& row : _places) {
        if (row.is_object() && row.contains("id") && editorText(row, "id") == *_place)
            return &row;
    }
    return nullptr;
}

QVariantList StampRuleEditorState::dishes() const {
    QVariantList choices;
    const Json* found = selectedPlace();
    if (!found)
        return choices;
    // A place without "items" gives a null value, which jsonMaps turns into an empty list.
    const Json items = found->contains("items") ? found->at("items") : Json();
    for (const Json& item : jsonMaps(items))
        choices.append(DishChoice::fromRow(item).toVariant());
    return choices;
}

void StampRuleEditorState::setEvery(const QString& every) {
    if (every == _every)
        return;
    _every = every;
    update();
}

QStringList StampRuleEditorState::rewardSelection() const {
    return _reward ? QStringList{*_reward} : QStringList{};
}

QString StampRuleEditorState::rewardTitle() const {
    return editorWord(_wording, "getOneFree");
}

QVariantMap StampRuleEditorState::rewardLabels() const {
    return RewardPickerWords::dishPickerLabels(_wording).toVariant(rewardTitle());
}

void StampRuleEditorState::setMaximum(const QString& maximum) {
    if (maximum == _maximum)
        return;
    _maximum = maximum;
    update();
}

QString StampRuleEditorState::startText() const {
    return editorDateShown(_wording, _start);
}

QString StampRuleEditorState::endText() const {
    return _end ? editorDateShown(_wording, *_end) : editorWord(_wording, "noEndDate");
}

void StampRuleEditorState::setActive(bool active) {
    if (active == _active)
        return;
    _active = active;
    update();
}

// An end cannot be picked before the start day. For a start, the bound is 1 January of last year
// or of the start's own year, whichever is earlier: with the clock in 2030, a start in 2030 gives
// 2029, and a stored start in 2026 gives 2026, so the current value stays within the range.
QString StampRuleEditorState::pickFirst() const {
    if (_picking == QStringLiteral("end"))
        return editorDayText(_start.date());
    if (_picking == QStringLiteral("start")) {
        const int year = std::min(_start.date().year(), _now().date().year() - 1);
        return editorDayText(QDate(year, 1, 1));
    }
    return {};
}

QString StampRuleEditorState::pickShown() const {
    if (_picking == QStringLiteral("end")) {
        // A stored end before the start would lie outside the picker's range, so the start day is
        // shown instead.
        if (_end && _end->date() >= _start.date())
            return editorDayText(_end->date());
        return editorDayText(_start.date());
    }
    if (_picking == QStringLiteral("start"))
        return editorDayText(_start.date());
    return {};
}

QString StampRuleEditorState::pickLast() const {
    if (_picking.isEmpty())
        return {};
    // The bound itself can be picked: with the clock in 2030 the last day is 1 January 2035.
    return editorDayText(QDate(_now().date().year() + 5, 1, 1));
}

QVariantMap StampRuleEditorState::words() const {
    return rewards_editor_words::words(_wording);
}

void StampRuleEditorState::choosePlace(const QString& placeId) {
    // A saved card stays with its place. For a new one, the reward and targets are ids from the
    // old place's menu, so they are cleared with the change.
    if (editing())
        return;
    _place = placeId;
    _reward.reset();
    _targets.clear();
    update();
}

void StampRuleEditorState::chooseScope(const QString& scope) {
    if (std::find(kStampRuleScopes.begin(), kStampRuleScopes.end(), scope.toStdString()) ==
        kStampRuleScopes.end())
        return;
    _scope = scope;
    // Targets are categories or dishes depending on the scope, so ids picked for one have no
    // meaning in another. Choosing the current scope again clears them as well.
    _targets.clear();
    update();
}

void StampRuleEditorState::pickTargets(const QStringList& selection) {
    _targets = selection;
    update();
}

void StampRuleEditorState::pickReward(const QStringList& selection) {
    // A card has one free item: only the first of the selection counts, and an empty selection
    // removes it.
    _reward = selection.isEmpty() ? std::nullopt : std::optional<QString>(selection.front());
    update();
}

void StampRuleEditorState::beginPick(const QString& field) {
    if (field != QStringLiteral("start") && field != QStringLiteral("end"))
        return;
    _picking = field;
    update();
}

void StampRuleEditorState::pickDay(const QString& day) {
    const QDate picked = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    // Copied because _picking is cleared before the date is stored. The bounds must be worked out
    // before that, since pickFirst and pickLast return nothing once no pick is open.
    const QString field = _picking;
    if (field.isEmpty() || _closed || !picked.isValid())
        return;
    // Outside the picker's range nothing changes: the picker offers only the days between its bounds.
    const QDate first = QDate::fromString(pickFirst(), QStringLiteral("yyyy-MM-dd"));
    const QDate last = QDate::fromString(pickLast(), QStringLiteral("yyyy-MM-dd"));
    if (picked < first || picked > last)
        return;
    _picking.clear();
    if (field == QStringLiteral("end")) {
        // The end is set to 23:59 local time so that the chosen day itself still counts.
        _end = QDateTime(picked, QTime(23, 59), Qt::LocalTime);
    } else {
        _start = QDateTime(picked, QTime(0, 0), Qt::LocalTime);
        // From here on the body sends the picked day instead of the unreadable stored start.
        _keptStart.reset();
        // An end before the new start is dropped rather than moved. An end picked for the same day
        // stays, as 23:59 is later than midnight.
        if (_end && *_end < _start)
            _end.reset();
    }
    update();
}

void StampRuleEditorState::cancelPick() {
    if (_picking.isEmpty())
        return;
    _picking.clear();
    update();
}

void StampRuleEditorState::removeEnd() {
    if (!_end)
        return;
    _end.reset();
    update();
}

// Reports one problem at a time, the purchase count first. A blank maximum is accepted because it
// means no limit.
std::optional<QString> StampRuleEditorState::bodyError() const {
    if (!editorWholeNumber(_every))
        return editorWord(_wording, "everyNotWhole");
    if (!_maximum.trimmed().isEmpty() && !editorWholeNumber(_maximum))
        return editorWord(_wording, "maximumNotWhole");
    return std::nullopt;
}

// Unset values are sent as explicit nulls, so a removed end date or limit is cleared rather than
// left out. The id is not part of the card; _save passes it separately.
Json StampRuleEditorState::body() const {
    Json targets = Json::array();
    for (const QString& target : _targets)
        targets.push_back(target.toStdString());
    const std::optional<qint64> every = editorWholeNumber(_every);
    const std::optional<qint64> maximum =
        _maximum.trimmed().isEmpty() ? std::nullopt : editorWholeNumber(_maximum);
    Json card = Json::object();
    card["place_id"] = _place ? Json(_place->toStdString()) : Json();
    card["name"] = _name.toStdString();
    card["scope"] = _scope.toStdString();
    card["targets"] = std::move(targets);
    card["every_items"] = every ? Json(*every) : Json();
    card["reward_item_id"] = _reward ? Json(_reward->toStdString()) : Json();
    card["max_per_customer"] = maximum ? Json(*maximum) : Json();
    card["active"] = _active;
    card["starts_at"] = _keptStart ? *_keptStart : Json(editorUtcText(_start));
    card["ends_at"] = _end ? Json(editorUtcText(*_end)) : Json();
    return card;
}

void StampRuleEditorState::save() {
    if (_saving || _closed)
        return;
    // The callback covers what escapes _save itself. It has to reset _saving, or every later save
    // would return at the check above.
    platform::startGuarded(this, _save(), [this](const QString& message) {
        qCWarning(lcStampRuleEditor) << "Saving the stamp card failed:" << message;
        _saving = false;
        _error = message;
        update();
    });
}

QCoro::Task<void> StampRuleEditorState::_save() {
    QPointer<StampRuleEditorState> self(this);
    if (_saving || _closed)
        co_return;
    _error.reset();
    // A count that is not a whole number would reach the service as "no value"; the person fixes it first.
    if (const std::optional<QString> refused = bodyError()) {
        _error = refused;
        update();
        co_return;
    }
    if (!_send) {
        _error = editorWord(_wording, "notReady");
        update();
        co_return;
    }
    _saving = true;
    update();
    // The id decides between the two requests: without one a new card is created, with one the
    // existing card is replaced.
    const std::optional<QString> id = _card ? editorOptionalText(*_card, "id") : std::nullopt;
    std::optional<QString> failure;
    try {
        auto task = _send(_tenant, body(), id);
        co_await std::move(task);
    } catch (...) {
        // The exception becomes text inside the handler, because std::current_exception() has
        // nothing to return outside it. The shared lines after the await then serve success and
        // failure alike.
        failure = apiErrorText(std::current_exception());
    }
    // The editor may have been destroyed or closed during the request. The pointer is tested
    // first, since reading _closed on a destroyed object would be invalid.
    if (!self || _closed)
        co_return;
    _saving = false;
    _error = failure;
    update();
    // Comes after the state is settled and announced, so a handler that closes or reopens the
    // editor does not have its changes overwritten.
    if (!failure)
        emit saved();
}

// Sends no notification, and leaves the fields as they are until the next open().
void StampRuleEditorState::close() {
    _closed = true;
    _picking.clear();
}

} // namespace brenvik

#include "moc_stamp_rule_editor.cpp"
