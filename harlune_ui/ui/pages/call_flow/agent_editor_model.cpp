/*
 * Holds the working copy of one agent row while it is edited and writes it back on save. The
 * constructor unpacks the row into text controllers, flags and _access; load() then fetches the
 * lists to choose from, and the getters combine those lists with _access into items and chips. The
 * choosing and toggling methods change the copy and emit changed, which makes the view read the
 * getters again. save() and remove() send their tasks through run(), which keeps the busy flag and
 * shows failures as a toast. A finished save, a removal or a cancel sets _done before emitting
 * finished, because the opener relies on done().
 */
#include "harlune_ui/ui/pages/call_flow/agent_editor_model.h"

#include "harlune_engine/engine/voices_by_language.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/call_flow/agent_editor_words.h"
#include "harlune_ui/ui/pages/call_flow/editor_access.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(editorLog, "harlune.ui.call_flow.editor")

using platform::fields::member;
using platform::fields::textForm;

QString text(const Json& row, const char* key) {
    return textForm(member(row, key));
}

// A row whose id is not a number counts as id 0.
qint64 idOf(const Json& row) {
    const Json& id = member(row, "id");
    return id.is_number() ? platform::fields::truncatedInteger(id) : 0;
}

// Keeps some knowledge rows out of the documents section. The match is exact: "MCP: Files" is left
// out, while "MCP:Files" without the space, or "mcp: Files", stays in.
bool excludedDocument(const Json& row) {
    const QString name = text(row, "name");
    return name == agent_words::pastConversations || name.startsWith(QStringLiteral("MCP: ")) ||
           name.startsWith(QStringLiteral("Skill: "));
}

QVariantMap item(const QString& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

QVariantMap chip(qint64 id, const QString& label, bool selected, const QString& tip = {}) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("label"), label},
            {QStringLiteral("tip"), tip},
            {QStringLiteral("selected"), selected}};
}

} // namespace

AgentEditorModel::AgentEditorModel(AppModel* model, Json row, QString appName, QObject* parent)
    : QObject(parent)
    , _model(model)
    , _row(std::move(row))
    , _appName(std::move(appName)) {
    // Anything but an object is replaced by an empty one, so the lookups below and in rowId() have
    // an object to search.
    if (!_row.is_object())
        _row = Json::object();
    // The two flags are never both set. Any other value of handles leaves both false, which
    // title() shows as the AI agent.
    _person = text(_row, "handles") == QStringLiteral("human");
    _incoming = text(_row, "handles") == QStringLiteral("incoming");
    _name.setText(text(_row, "name"));
    _when.setText(text(_row, "transfer_when"));
    _greeting.setText(text(_row, "greeting"));
    _instructions.setText(text(_row, "instructions"));
    // Edits go into this copy. The stored access stays as it is until saveTask() merges the copy
    // into it.
    _access = editor_access::read(member(_row, "access")).access;
    _number.setText(textForm(member(_access, "number")));
    const Json& voice = member(_row, "voice");
    // A null or empty voice leaves _voice unset, which voiceValue() gives as an empty string, the
    // value of the default voice item.
    if (!voice.is_null() && !textForm(voice).isEmpty())
        _voice = textForm(voice);
    const Json& enabled = member(_row, "enabled");
    // The flag may arrive as a number or as text: 1 and "1" both mean on, while 0, 2 or "yes" mean
    // off. The initial true of _on therefore never outlasts the constructor.
    _on = enabled.is_number() ? platform::fields::truncatedInteger(enabled) == 1 : textForm(enabled) == u"1";
}

AgentEditorModel::~AgentEditorModel() = default;

qint64 AgentEditorModel::rowId() const {
    return idOf(_row);
}

QString AgentEditorModel::title() const {
    if (_person)
        return agent_words::person;
    return _incoming ? agent_words::answersCalls : agent_words::aiAgent;
}

QString AgentEditorModel::whenHint() const {
    return _person ? agent_words::whenHintPerson : agent_words::whenHintAgent;
}

QVariantMap AgentEditorModel::words() const {
    namespace w = agent_words;
    return {{QStringLiteral("on"), w::on},
            {QStringLiteral("name"), w::name},
            {QStringLiteral("when"), w::when},
            {QStringLiteral("who"), w::who},
            {QStringLiteral("whoHelp"), w::whoHelpStart + _appName + w::whoHelpEnd},
            {QStringLiteral("ring"), w::ringStart + _appName + w::ringEnd},
            {QStringLiteral("deviceHelp"), w::deviceHelp},
            {QStringLiteral("phone"), w::phone},
            {QStringLiteral("phoneHint"), w::phoneHint},
            {QStringLiteral("phoneHelp"), w::phoneHelp},
            {QStringLiteral("greeting"), w::greeting},
            {QStringLiteral("voice"), w::voice},
            {QStringLiteral("instructions"), w::instructions},
            {QStringLiteral("instructionsHelp"), w::instructionsHelp},
            {QStringLiteral("mayUse"), w::mayUse},
            {QStringLiteral("lessIsFaster"), w::lessIsFaster},
            {QStringLiteral("canDo"), w::canDo},
            {QStringLiteral("website"), w::website},
            {QStringLiteral("websiteHelp"), w::websiteHelp},
            {QStringLiteral("everything"), w::everything},
            {QStringLiteral("noneYet"), w::noneYet},
            {QStringLiteral("delete"), w::deleteLabel},
            {QStringLiteral("cancel"), w::cancel},
            {QStringLiteral("save"), w::save}};
}

// The first item has an empty value, which chooseMember() takes as a request to remove the choice.
QVariantList AgentEditorModel::whoItems() const {
    QVariantList items{item(QString(), agent_words::chooseSomeone)};
    for (const Json& member : _members) {
        QString label = text(member, "name");
        // The loop variable hides the imported member(), hence the full name. Anything but a real
        // true, a missing hasApp included, adds the note that this person cannot be rung.
        if (platform::fields::member(member, "hasApp") != Json(true))
            label += agent_words::noRingStart + _appName + agent_words::noRingEnd;
        items.append(item(text(member, "id"), label));
    }
    return items;
}

QString AgentEditorModel::whoValue() const {
    return textForm(member(_access, "member"));
}

QVariantList AgentEditorModel::deviceItems() const {
    QVariantList items{item(QString(), agent_words::noApp)};
    for (const Json& device : _devices)
        items.append(item(QString::number(idOf(device)), text(device, "name")));
    return items;
}

// Must give the same text as the matching value in deviceItems(). chooseDevice() stores a number,
// so a stored 3 becomes "3" here.
QString AgentEditorModel::deviceValue() const {
    const Json& device = member(_access, "device");
    if (device.is_number())
        return QString::number(platform::fields::truncatedInteger(device));
    return textForm(device);
}

QVariantList AgentEditorModel::voiceItems() const {
    QVariantList items{item(QString(), agent_words::defaultVoice)};
    // A voice labelled "Ada" with language "en" is shown as "Ada (EN)".
    for (const VoiceOption& voice : voicesByLanguage())
        items.append(item(voice.id, voice.label + QStringLiteral(" (") + voice.language.toUpper() + u')'));
    return items;
}

QVariantList AgentEditorModel::abilityChips() const {
    // Paired by position with editor_access::abilityKeys(). A key added or moved there needs the
    // same change here, or chips get the wrong label or the index runs past the end.
    static const QStringList labels{agent_words::takeMessages, agent_words::bookAppointments,
                                    agent_words::takeOrders};
    const QSet<QString> chosen = editor_access::abilities(_access, _incoming);
    QVariantList chips;
    for (qsizetype i = 0; i < editor_access::abilityKeys().size(); ++i) {
        const QString& key = editor_access::abilityKeys().at(i);
        chips.append(QVariantMap{{QStringLiteral("key"), key},
                                 {QStringLiteral("label"), labels.at(i)},
                                 {QStringLiteral("selected"), chosen.contains(key)}});
    }
    return chips;
}

QVariantList AgentEditorModel::appGroups() const {
    // A missing appSkills list means that no app skill is chosen. That differs from sections(),
    // where a missing list means everything.
    const QList<qint64> chosen =
        editor_access::ids(_access, QStringLiteral("appSkills")).value_or(QList<qint64>{});
    QVariantList groups;
    for (const auto& [app, skills] : _appSkills) {
        QVariantList chips;
        const QString prefix = app + QStringLiteral(": ");
        for (const Json& skill : skills) {
            QString label = text(skill, "name");
            // Drops the app's name where the group already stands for the app: in the group
            // "Calendar", the skill "Calendar: Add event" becomes "Add event".
            if (const qsizetype at = label.indexOf(prefix); at >= 0)
                label.remove(at, prefix.size());
            const qint64 id = idOf(skill);
            chips.append(chip(id, label, chosen.contains(id), text(skill, "description")));
        }
        // With a single app the group has no name.
        groups.append(QVariantMap{{QStringLiteral("name"), _appSkills.size() > 1 ? app : QString()},
                                  {QStringLiteral("chips"), chips}});
    }
    return groups;
}

// Builds the three sections from one table, so that they treat a choice alike. A missing id list
// means no limit: everything is true and no chip is selected. An empty list means that nothing may
// be used: everything is false and again no chip is selected. The table points at the member lists
// instead of copying them.
QVariantList AgentEditorModel::sections() const {
    const std::pair<QString, std::pair<QString, const QList<Json>*>> all[] = {
        {QStringLiteral("tools"), {agent_words::connected, &_mcpServers}},
        {QStringLiteral("skills"), {agent_words::skills, &_plainSkills}},
        {QStringLiteral("docs"), {agent_words::documents, &_documents}}};
    QVariantList sections;
    for (const auto& [key, shown] : all) {
        const std::optional<QList<qint64>> chosen = editor_access::ids(_access, key);
        QVariantList chips;
        for (const Json& row : *shown.second)
            chips.append(chip(idOf(row), text(row, "name"), chosen && chosen->contains(idOf(row))));
        sections.append(QVariantMap{{QStringLiteral("key"), key},
                                    {QStringLiteral("title"), shown.first},
                                    {QStringLiteral("everything"), !chosen.has_value()},
                                    {QStringLiteral("chips"), chips}});
    }
    return sections;
}

// Collects all answers in locals and fills the members after the last wait, so the view never sees
// half of the lists. A failed table read is thrown to the caller with the members unchanged.
QCoro::Task<void> AgentEditorModel::load() {
    QPointer<AgentEditorModel> self(this);
    QPointer<AppModel> model = _model;
    if (!model)
        co_return;
    QList<QList<Json>> tables;
    // The order matters: the code below picks the tables by position, from 0 for mcp_servers to 4
    // for devices.
    for (const char* table : {"mcp_servers", "skills", "apps", "knowledge", "devices"}) {
        auto reading =
            model->db().all(QString::fromLatin1(table), std::nullopt, std::nullopt, QStringLiteral("id"));
        tables.append(co_await std::move(reading));
        if (!self || !model)
            co_return;
    }
    QList<Json> members;
    // The team is asked for only when the card is a person. If that fails, the member list stays
    // empty, so showDevice() turns true in place of showWho() and a device can still be chosen.
    if (_person) {
        try {
            auto asking = model->people();
            members = co_await std::move(asking);
        } catch (const std::exception& error) {
            qCWarning(editorLog) << "the team could not be read:" << error.what();
            members.clear();
        }
        if (!self)
            co_return;
    }
    _mcpServers = tables.at(0);
    _devices = tables.at(4);
    _members.clear();
    for (const Json& member : members)
        if (member.is_object())
            _members.append(member);
    _plainSkills.clear();
    _appSkills.clear();
    std::map<qint64, QString> appNames;
    for (const Json& app : tables.at(2))
        appNames[idOf(app)] = text(app, "name");
    // Sorts the skills by app_id. Null makes a plain skill; a known app puts it in that app's
    // group; an id without an app row, or one that is not a number, leaves it out of both lists.
    // With app 1 as the only app, a skill with app_id 1 is grouped and one with app_id 9 is not
    // shown.
    for (const Json& skill : tables.at(1)) {
        const Json& appId = member(skill, "app_id");
        if (appId.is_null()) {
            _plainSkills.append(skill);
            continue;
        }
        const auto app =
            appId.is_number() ? appNames.find(platform::fields::truncatedInteger(appId)) : appNames.end();
        if (app == appNames.end())
            continue;
        // Groups are found by app name, so two apps with the same name share one. A plain search
        // through a list keeps them in the order first met, which a map sorted by key would not.
        auto group = std::find_if(_appSkills.begin(), _appSkills.end(),
                                  [&app](const auto& entry) { return entry.first == app->second; });
        if (group == _appSkills.end())
            _appSkills.append({app->second, {skill}});
        else
            group->second.append(skill);
    }
    _documents.clear();
    for (const Json& doc : tables.at(3))
        if (!excludedDocument(doc))
            _documents.append(doc);
    // Set before the signal, because loaded has changed as its notifier and is read again along
    // with the lists.
    _loaded = true;
    emit changed();
}

void AgentEditorModel::setOn(bool on) {
    if (_on == on)
        return;
    _on = on;
    emit changed();
}

void AgentEditorModel::chooseMember(const QString& value) {
    if (value.isEmpty()) {
        _access.erase("member");
    } else {
        _access["member"] = value.toStdString();
        const QString current = _name.text().trimmed();
        // A name the user typed is kept. The person's name is filled in only where the field is
        // blank, or still holds the manager text.
        if (current.isEmpty() || _name.text() == agent_words::manager)
            for (const Json& member : _members)
                if (text(member, "id") == value)
                    _name.setText(text(member, "name"));
    }
    emit changed();
}

void AgentEditorModel::chooseDevice(const QString& value) {
    // Text that does not parse as an integer removes the device.
    const std::optional<qint64> id = platform::fields::parseInteger(value);
    if (!id)
        _access.erase("device");
    else
        _access["device"] = *id;
    emit changed();
}

void AgentEditorModel::chooseVoice(const QString& value) {
    // The empty value belongs to the default voice item and is kept as no voice at all, which
    // saveTask() writes as null.
    _voice = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    emit changed();
}

void AgentEditorModel::toggleAbility(const QString& key, bool on) {
    editor_access::toggleAbility(_access, _incoming, key, on);
    emit changed();
}

void AgentEditorModel::toggleAppSkill(qint64 id, bool on) {
    editor_access::toggleId(_access, QStringLiteral("appSkills"), id, on);
    emit changed();
}

void AgentEditorModel::setEverything(const QString& key, bool on) {
    editor_access::setEverything(_access, key, on);
    emit changed();
}

void AgentEditorModel::toggleItem(const QString& key, qint64 id, bool on) {
    editor_access::toggleId(_access, key, id, on);
    emit changed();
}

// Writes the row, then the log line, and only then marks the editor as done. An exception on the
// way leaves _done false, so finished is not emitted and the dialog stays open with the user's
// edits.
QCoro::Task<void> AgentEditorModel::saveTask() {
    QPointer<AgentEditorModel> self(this);
    QPointer<AppModel> model = _model;
    if (!model)
        co_return;
    Json edited = _access;
    // While editing, the number lives in its text field and _access keeps the old one, so it is
    // put in here. For agents that are not a person the key is left alone.
    if (_person)
        edited["number"] = platform::fields::trimmed(_number.text()).toStdString();
    // Read the stored access again: keys this editor does not own (such as the page's "passTo") may have
    // changed while it was open.
    const qint64 id = rowId();
    auto reading = model->db().all(QStringLiteral("agents"), QStringLiteral("id = ?"), QList<Json>{Json(id)});
    const QList<Json> rows = co_await std::move(reading);
    if (!self || !model)
        co_return;
    // Ifs, not conditional expressions, in coroutines: g++ 12 mishandles their temporaries.
    Json stored;
    if (!rows.isEmpty())
        stored = member(rows.first(), "access");
    const QString trimmedName = platform::fields::trimmed(_name.text());
    // A name of spaces alone trims to nothing and is stored as the fallback name.
    QString savedName = trimmedName;
    if (savedName.isEmpty())
        savedName = agent_words::fallbackName;
    // Stays null when no voice is chosen, which the constructor reads back as the default voice.
    Json voice;
    if (_voice)
        voice = Json(_voice->toStdString());
    // The values take the forms the constructor reads: enabled as 1 or 0, and access as JSON text,
    // with the edits merged into what was just read from the store.
    const Json values{{"name", savedName.toStdString()},
                      {"transfer_when", platform::fields::trimmed(_when.text()).toStdString()},
                      {"greeting", platform::fields::trimmed(_greeting.text()).toStdString()},
                      {"instructions", platform::fields::trimmed(_instructions.text()).toStdString()},
                      {"voice", voice},
                      {"access", platform::dumpJsonQ(editor_access::merged(stored, edited)).toStdString()},
                      {"enabled", _on ? 1 : 0}};
    auto writing = model->db().update(QStringLiteral("agents"), id, values);
    co_await std::move(writing);
    if (!model)
        co_return;
    QString kind = QStringLiteral("agent");
    if (_person)
        kind = QStringLiteral("person");
    const QString line =
        QStringLiteral("Updated ") + kind + u' ' + trimmedName + QStringLiteral(" in the call flow");
    auto logging = model->log(line);
    co_await std::move(logging);
    // The editor may have been destroyed during the wait, and its members may be touched only if
    // it still exists.
    if (self) {
        _done = true;
        emit finished();
    }
}

QCoro::Task<void> AgentEditorModel::removeTask() {
    QPointer<AgentEditorModel> self(this);
    QPointer<AppModel> model = _model;
    if (!model)
        co_return;
    // Copied before the first wait, because the log line is written after it, when the editor may
    // be gone.
    const QString name = _name.text();
    auto deleting = model->db().delete_(QStringLiteral("agents"), rowId());
    co_await std::move(deleting);
    if (!model)
        co_return;
    auto logging = model->log(QStringLiteral("Removed ") + name + QStringLiteral(" from the call flow"));
    co_await std::move(logging);
    if (self) {
        _done = true;
        emit finished();
    }
}

void AgentEditorModel::save() {
    run(saveTask());
}

void AgentEditorModel::remove() {
    run(removeTask());
}

void AgentEditorModel::cancel() {
    if (_done)
        return;
    // Set before the signal: finished closes the dialog, and if that leads back into cancel(), the
    // check above ends it there.
    _done = true;
    emit finished();
}

void AgentEditorModel::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}

void AgentEditorModel::run(QCoro::Task<void> task) {
    if (_busy || _done)
        return;
    setBusy(true);
    QPointer<AgentEditorModel> self(this);
    // Wraps the work so that busy is cleared on success and on failure alike. The exception is
    // kept, the flag reset, and then it is thrown again for startGuarded() to report. The lambda
    // captures nothing: a coroutine's parameters live in its own frame, whereas captures would be
    // lost with the lambda when run() returns.
    auto guarded = [](QPointer<AgentEditorModel> owner, QCoro::Task<void> work) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await std::move(work);
        } catch (...) {
            failure = std::current_exception();
        }
        // A finished save or removal closes the dialog, which owns the editor, so the editor may
        // no longer exist here.
        if (owner)
            owner->setBusy(false);
        if (failure)
            std::rethrow_exception(failure);
    };
    platform::startGuarded(this, guarded(self, std::move(task)), [this](QString message) {
        qCWarning(editorLog) << "the agent could not be changed:" << message;
        if (_model)
            _model->toast(message);
    });
}

} // namespace harlune::ui

#include "moc_agent_editor_model.cpp"
