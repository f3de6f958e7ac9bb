/*
 * Keeps the answer of staffAccess as JSON in _data and works out what the panel shows from it at
 * each read. Once both model and appId are set, one load starts. choose and backToUsual go through
 * saveStaffAccess, which writes one person's access and then loads the whole answer again, so the
 * panel shows what the engine holds. _savingKey marks the row being saved and also serves as the
 * lock that lets one save run at a time.
 */
#include "harlune_ui/ui/builder/staff_assistant_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/builder/wizard_guard.h"
#include "harlune_ui/ui/builder/wizard_logic.h"
#include "harlune_ui/ui/builder/wizard_words.h"

#include <QCoroCore>
#include <QRegularExpression>
#include <QVariantMap>

namespace harlune::ui {

namespace {

using platform::toQString;
using platform::toStdString;

// Null becomes an empty text and not "null"; a number or a list becomes its JSON text.
QString textOf(const Json& value) {
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_null())
        return QString();
    return toQString(value.dump());
}

QString fieldText(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key))
        return QString();
    return textOf(object.at(key));
}

// A missing key, the text "true" or the number 1 all read as false. A person with a malformed
// "everything" is therefore listed among the restricted ones.
bool trueAt(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && object.at(key).is_boolean() &&
           object.at(key).get<bool>();
}

// Returns a reference into the given object, which has to outlive its use. The static empty array
// gives the fallback something lasting to refer to, so callers can loop without a check.
const Json& listAt(const Json& object, const char* key) {
    static const Json empty = Json::array();
    if (object.is_object() && object.contains(key) && object.at(key).is_array())
        return object.at(key);
    return empty;
}

// Gives an object in every case, so callers can use contains and items on it directly.
Json accessOf(const Json& person) {
    if (person.is_object() && person.contains("access") && person.at("access").is_object())
        return person.at("access");
    return Json::object();
}

} // namespace

// Takes off the first word only when it ends in Error or Exception and a colon and space follow:
// "ValueError: no such table" becomes "no such table", while "The Error: x" stays as it is.
QString withoutErrorName(const QString& text) {
    static const QRegularExpression name(QStringLiteral("^\\w*(Error|Exception): "));
    QString cleaned = text;
    cleaned.remove(name);
    return cleaned;
}

StaffAssistantModel::StaffAssistantModel(QObject* parent)
    : QObject(parent) {}

QVariantMap StaffAssistantModel::words() const {
    return wizardWords();
}

QObject* StaffAssistantModel::model() const {
    return _model.data();
}

void StaffAssistantModel::setModel(QObject* model) {
    // An object of another type becomes null here, and loading then waits for a real model. Both
    // setters call startLoading, so it does not matter which property is set first.
    _model = qobject_cast<AppModel*>(model);
    Q_EMIT changed();
    startLoading();
}

void StaffAssistantModel::setAppId(qint64 id) {
    _appId = id;
    Q_EMIT changed();
    startLoading();
}

void StaffAssistantModel::startLoading() {
    // Loaded once, when the panel is first set up; a failed load is tried again only by a new panel.
    if (_started || !_model || _appId <= 0)
        return;
    _started = true;
    QCoro::connect(loadStaffAccess(), this, [] {});
}

// A failure leaves _data as it was and sets _failed, which hides the panel through shown(). self
// is tested after the wait, because the panel may have been closed meanwhile.
QCoro::Task<void> StaffAssistantModel::loadStaffAccess() {
    if (!_model)
        co_return;
    QPointer<StaffAssistantModel> self = this;
    try {
        auto asking = _model->apps().staffAccess(_appId);
        Json answer = co_await std::move(asking);
        if (!self)
            co_return;
        self->_data = std::move(answer);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        self->_failed = true;
    }
    Q_EMIT self->changed();
}

// An empty access is passed on as it is and stands for the usual access. The parameters are taken
// by value, so they stay valid across the waits.
QCoro::Task<void> StaffAssistantModel::saveStaffAccess(QString key, std::optional<Json> access) {
    if (!_model || _savingKey)
        co_return;
    QPointer<StaffAssistantModel> self = this;
    QPointer<AppModel> model = _model;
    // Set before the first wait, so a second save started meanwhile finds the lock taken and
    // returns.
    _savingKey = key;
    Q_EMIT changed();
    try {
        auto saving = model->apps().setStaffAccess(_appId, key, access);
        co_await std::move(saving);
        if (self) {
            // The lock is still held during this load, so the row shows as saving until the new
            // answer is in. loadStaffAccess handles its own failures; the catch below is there for
            // the save.
            auto loading = self->loadStaffAccess();
            co_await std::move(loading);
        }
    } catch (const std::exception& failure) {
        // Goes through the model's own pointer and not through self, so a failed save is told even
        // when the panel is gone.
        if (model)
            model->toast(withoutErrorName(failureSentence(failure)));
    }
    if (self) {
        self->_savingKey.reset();
        Q_EMIT self->changed();
    }
}

int StaffAssistantModel::restricted() const {
    int count = 0;
    if (_data)
        for (const Json& person : listAt(*_data, "people"))
            if (!trueAt(person, "everything"))
                ++count;
    return count;
}

QString StaffAssistantModel::pill() const {
    if (!_data)
        return wizard_words::loading;
    const int n = restricted();
    // One person takes the singular word; 0 and 2 both take the plural.
    return QString::number(n) + (n == 1 ? wizard_words::person : wizard_words::people);
}

QString StaffAssistantModel::pillTone() const {
    return _data && restricted() > 0 ? QStringLiteral("green") : QStringLiteral("neutral");
}

QVariantList StaffAssistantModel::everyone() const {
    QVariantList rows;
    if (!_data)
        return rows;
    for (const Json& person : listAt(*_data, "people")) {
        if (!trueAt(person, "everything"))
            continue;
        // Whoever has everything without the role "owner" is labelled as an admin.
        const bool owner = fieldText(person, "role") == QStringLiteral("owner");
        rows.append(QVariantMap{
            {QStringLiteral("name"), fieldText(person, "name")},
            {QStringLiteral("pill"), owner ? wizard_words::ownerEverything : wizard_words::adminEverything}});
    }
    return rows;
}

QString StaffAssistantModel::titleOf(const QString& tableId) const {
    if (_data)
        for (const Json& table : listAt(*_data, "tables"))
            if (fieldText(table, "id") == tableId)
                return fieldText(table, "title");
    return tableId;
}

QString StaffAssistantModel::accessSummary(const Json& access) const {
    if (!access.is_object() || access.empty())
        return wizard_words::nothingYet;
    QStringList parts;
    for (const auto& [table, value] : access.items()) {
        QString part = titleOf(toQString(table));
        // Only "change" adds the mark; a table with "see" is listed by its title alone.
        if (textOf(value) == QStringLiteral("change"))
            part += wizard_words::canChangeMark;
        parts << part;
    }
    return parts.join(wizard_words::listJoin);
}

QVariantList StaffAssistantModel::people() const {
    QVariantList rows;
    if (!_data)
        return rows;
    for (const Json& person : listAt(*_data, "people")) {
        if (trueAt(person, "everything"))
            continue;
        const QString key = fieldText(person, "key");
        const bool custom = trueAt(person, "custom");
        const Json access = accessOf(person);
        QString line;
        const QString section = fieldText(person, "section");
        if (!section.isEmpty())
            line += section + wizard_words::lineJoin;
        if (!custom)
            line += wizard_words::usual;
        line += accessSummary(access);
        QVariantList tables;
        // Goes over the tables of the answer, not over the person's access, so tables without
        // access get a row too. With {"menu": "see"} and the tables menu and bookings the values
        // are "see" and an empty text.
        for (const Json& table : listAt(*_data, "tables")) {
            const QString id = fieldText(table, "id");
            const std::string stdId = toStdString(id);
            const QString value = access.contains(stdId) ? textOf(access.at(stdId)) : QString();
            tables.append(QVariantMap{{QStringLiteral("id"), id},
                                      {QStringLiteral("title"), fieldText(table, "title")},
                                      {QStringLiteral("value"), value}});
        }
        rows.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("name"), fieldText(person, "name")},
                                {QStringLiteral("line"), line},
                                {QStringLiteral("open"), _openKey == key},
                                {QStringLiteral("saving"), _savingKey == key},
                                {QStringLiteral("custom"), custom},
                                {QStringLiteral("rows"), tables}});
    }
    return rows;
}

bool StaffAssistantModel::nobodyElse() const {
    // False while nothing is loaded yet, although restricted() is 0 then as well.
    return _data && restricted() == 0;
}

// The pointer leads into _data, which the next load replaces, so it must not be kept across a
// wait.
const Json* StaffAssistantModel::personOf(const QString& key) const {
    if (_data)
        for (const Json& person : listAt(*_data, "people"))
            if (fieldText(person, "key") == key)
                return &person;
    return nullptr;
}

// One key is kept, so opening a person closes the one open before.
void StaffAssistantModel::toggle(const QString& key) {
    if (_openKey == key)
        _openKey.reset();
    else
        _openKey = key;
    Q_EMIT changed();
}

void StaffAssistantModel::choose(const QString& key, const QString& tableId, const QString& value) {
    const Json* person = personOf(key);
    if (!person || _savingKey)
        return;
    // The save takes the person's whole access, so the other tables are copied and only the chosen
    // one is set anew or left out. From {"menu": "see", "bookings": "change"}, an empty value for
    // menu sends {"bookings": "change"}.
    Json access = Json::object();
    const std::string table = toStdString(tableId);
    const Json current = accessOf(*person);
    for (const auto& [id, given] : current.items())
        if (id != table)
            access[id] = given;
    if (!value.isEmpty())
        access[table] = toStdString(value);
    QCoro::connect(saveStaffAccess(key, std::move(access)), this, [] {});
}

void StaffAssistantModel::backToUsual(const QString& key) {
    if (_savingKey)
        return;
    // nullopt and not an empty object: an empty object would be an access of its own, one with no
    // tables.
    QCoro::connect(saveStaffAccess(key, std::nullopt), this, [] {});
}

} // namespace harlune::ui

#include "moc_staff_assistant_model.cpp"
