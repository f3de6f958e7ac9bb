/*
 * Backs the form of the assistant page: loads the first agent that handles incoming calls, lets
 * the page edit its texts and language, and writes back what differs from the baseline. _load
 * fills the agent, the pronunciations key and the baseline together; _save needs all three and
 * refuses to run before that. Pronunciations live in a setting of their own, the other form fields
 * in the agent's row. Voice and skills are not part of the form and are stored at once. The slots
 * start coroutines through run, and these check their QPointers after each wait before touching
 * the page or the app again.
 */
#include "harlune_ui/ui/pages/knowledge/assistant_page_model.h"

#include "harlune_core/data/db_row.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/ui/pages/calls/calls_logic.h"
#include "harlune_ui/ui/pages/knowledge/knowledge_logic.h"
#include "harlune_ui/ui/pages/knowledge/pronunciation_text.h"
#include "harlune_ui/ui/pages/knowledge/skill_from_document.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/core/user_error.h"

namespace harlune::ui {
namespace {

// These texts are both the labels and the values stored with the agent, so rewording one makes
// agents saved with the old text fall back to the first entry on screen.
const QStringList kLanguages{QStringLiteral("English"), QStringLiteral("Persian (فارسی)"),
                             QStringLiteral("Spanish"), QStringLiteral("French"),
                             QStringLiteral("German"),  QStringLiteral("Arabic")};

// The settings key of the agent's pronunciations, from the columns it depends on.
QString pronunciationsKeyOf(const Json& agent) {
    // A row without an id passes on a null value, not 0, so it is not mistaken for an agent
    // numbered 0.
    const std::optional<qint64> id = columnNumber(agent, "id");
    DbRow row{{QStringLiteral("id"), id ? QVariant(*id) : QVariant()},
              {QStringLiteral("role"), columnValue(agent, "role")}};
    return Agents::pronunciationsKey(row);
}

} // namespace

// The text controllers are made here, before anything is loaded, because the page reads them as
// constant properties; loading later changes their text and never replaces them.
AssistantPageModel::AssistantPageModel(QObject* parent)
    : KnowledgeViewModel(parent)
    , _name(std::make_unique<TextController>())
    , _greeting(std::make_unique<TextController>())
    , _instructions(std::make_unique<TextController>())
    , _pronunciation(std::make_unique<TextController>()) {}

AssistantPageModel::~AssistantPageModel() = default;

QString AssistantPageModel::title() const {
    if (!_agent)
        return {};
    return columnText(*_agent, "name") + QStringLiteral(" · ") + columnText(*_agent, "role");
}

QString AssistantPageModel::languageShown() const {
    // Only the display falls back. An agent stored with "Italian" shows "English", yet _language
    // stays "Italian" and equals the baseline, so saving leaves the stored language as it is until
    // the owner picks another.
    return kLanguages.contains(_language) ? _language : kLanguages.first();
}

QVariantList AssistantPageModel::languageItems() {
    QVariantList items;
    for (const QString& language : kLanguages)
        items.append(QVariantMap{{QStringLiteral("value"), language}, {QStringLiteral("label"), language}});
    return items;
}

QString AssistantPageModel::voice() const {
    return model() ? model()->ttsVoice() : QString();
}

QVariantList AssistantPageModel::voiceItems() const {
    QVariantList items;
    if (!model())
        return items;
    // The map runs in key order, so the list is sorted by the stored voice value and not by the
    // label shown.
    const QMap<QString, QString> choices = model()->voiceChoices();
    for (auto choice = choices.cbegin(); choice != choices.cend(); ++choice)
        items.append(QVariantMap{{QStringLiteral("value"), choice.key()},
                                 {QStringLiteral("label"), shownText(choice.value())}});
    return items;
}

QVariantMap AssistantPageModel::words() {
    return {
        {QStringLiteral("subtitle"),
         QStringLiteral("How this assistant sounds, what it says first, and how it behaves on calls.")},
        {QStringLiteral("tryIt"), QStringLiteral("Try it")},
        {QStringLiteral("saveChanges"), QStringLiteral("Save changes")},
        {QStringLiteral("name"), QStringLiteral("Name")},
        {QStringLiteral("greeting"), QStringLiteral("First thing callers hear")},
        {QStringLiteral("instructions"), QStringLiteral("Instructions")},
        {QStringLiteral("instructionsNote"), QStringLiteral("Write it like you’d brief a person.")},
        {QStringLiteral("pronunciation"), QStringLiteral("Pronunciation")},
        {QStringLiteral("pronunciationNote"),
         QStringLiteral("One per line: business, dish, staff or street name = how to say it. Shared by this "
                        "business’s assistants; used on the next call.")},
        {QStringLiteral("language"), QStringLiteral("Language")},
        {QStringLiteral("voice"), QStringLiteral("Voice")},
        {QStringLiteral("hearGreeting"), QStringLiteral("Hear greeting")},
        {QStringLiteral("skills"), QStringLiteral("What Duz can do")},
        {QStringLiteral("addSkill"), QStringLiteral("Add skill")}};
}

void AssistantPageModel::open() {
    if (_opened)
        return;
    // Set before the load starts, so a second call during the wait cannot start another load that
    // would overwrite what was typed since.
    _opened = true;
    run(_load());
}

void AssistantPageModel::save() {
    run(saveOnly());
}

void AssistantPageModel::tryIt() {
    run(_tryIt());
}

void AssistantPageModel::chooseLanguage(const QString& language) {
    // Values outside the list are ignored, and choosing the current language again sends no
    // signal.
    if (!kLanguages.contains(language) || _language == language)
        return;
    _language = language;
    emit formChanged();
}

// Takes effect at once through the app model, without waiting for "Save changes".
void AssistantPageModel::chooseVoice(const QString& voice) {
    if (model())
        run(model()->setTtsVoice(voice));
}

void AssistantPageModel::hearGreeting() {
    // Speaks the text now in the field, saved or not, with the app's current voice.
    if (model())
        run(model()->previewVoice(model()->ttsVoice(), _greeting->text()));
}

QString AssistantPageModel::skillLabel(const QVariantMap& row) const {
    return columnText(platform::fromVariant(row), "name");
}

void AssistantPageModel::setSkill(qint64 id, bool on) {
    run(_setSkill(id, on));
}

void AssistantPageModel::addSkill() {
    run(_addSkill());
}

QCoro::Task<void> AssistantPageModel::_load() {
    // The page can be destroyed while a query runs, so its members may be used after a co_await
    // only once this pointer has been checked.
    QPointer<AssistantPageModel> self(this);
    QPointer<AppModel> app = model();
    if (!app)
        co_return;
    auto querying = app->db().all(QStringLiteral("agents"), QStringLiteral("handles = 'incoming'"),
                                  std::nullopt, QStringLiteral("id"));
    const QList<Json> agents = co_await std::move(querying);
    // With no agent for incoming calls the form stays empty, loaded() stays false and saving does
    // nothing.
    if (!self || !app || agents.isEmpty())
        co_return;
    const Json agent = agents.first();
    const QString key = pronunciationsKeyOf(agent);
    auto reading = app->db().setting(key);
    const std::optional<QString> stored = co_await std::move(reading);
    if (!self)
        co_return;
    // Members are set only after both reads are done and with no wait in between, so a save can
    // never meet an agent without its key and baseline.
    _pronunciationsKey = key;
    // The stored pronunciations are turned into the same text the field shows, so that _save can
    // compare text with text.
    _baseline = Baseline{columnValue(agent, "name"), columnValue(agent, "greeting"),
                         columnValue(agent, "instructions"), Pronunciations::fromJson(stored).toText(),
                         columnValue(agent, "language")};
    _pronunciation->setText(_baseline.pronunciation);
    _agent = agent;
    _name->setText(_baseline.name);
    _greeting->setText(_baseline.greeting);
    _instructions->setText(_baseline.instructions);
    _language = _baseline.language;
    emit formChanged();
}

QCoro::Task<bool> AssistantPageModel::_save() {
    QPointer<AssistantPageModel> self(this);
    QPointer<AppModel> app = model();
    if (!app || !_agent)
        co_return false;
    Pronunciations lexicon;
    // Parsed before the first write, so one badly written line stops the whole save and the other
    // fields are not stored without it.
    try {
        lexicon = parsePronunciations(_pronunciation->text());
    } catch (const platform::UserError& error) {
        app->toast(error.message());
        co_return false;
    }
    // A copy taken before the first wait. What the owner types while the save runs is not in it,
    // so it still differs from the new baseline and goes out with the next save.
    const Baseline form{_name->text(), _greeting->text(), _instructions->text(), _pronunciation->text(),
                        _language};
    const qint64 id = columnNumber(*_agent, "id").value_or(0);
    if (form.pronunciation != _baseline.pronunciation) {
        auto storing = app->db().setSetting(_pronunciationsKey, lexicon.toJson());
        co_await std::move(storing);
        if (!self || !app)
            co_return false;
    }
    // Holds just the changed columns; one that is left out keeps its stored value, even if it was
    // changed elsewhere since loading.
    Json changes = Json::object();
    if (form.name != _baseline.name) {
        // A name of only spaces is stored as "Duz", and " Ana " as "Ana".
        const QString name = form.name.trimmed();
        changes["name"] = platform::toStdString(name.isEmpty() ? QStringLiteral("Duz") : name);
    }
    if (form.greeting != _baseline.greeting)
        changes["greeting"] = platform::toStdString(form.greeting.trimmed());
    if (form.instructions != _baseline.instructions)
        changes["instructions"] = platform::toStdString(form.instructions.trimmed());
    if (form.language != _baseline.language)
        changes["language"] = platform::toStdString(form.language);
    // With nothing changed the row is not updated, but the save still counts as done, with its log
    // entry and toast.
    if (!changes.empty()) {
        auto updating = app->db().update(QStringLiteral("agents"), id, changes);
        co_await std::move(updating);
        if (!self || !app)
            co_return false;
    }
    // Moved only after both writes went through. If one throws, the old baseline stays and the
    // next save sends the same changes again.
    _baseline = form;
    // From here on only the app and local values are used, so the page may go away during the
    // logging and the result is still true.
    auto logging = app->log(QStringLiteral("Updated assistant ") + form.name);
    co_await std::move(logging);
    if (app)
        app->toast(QStringLiteral("Saved. Duz will use this on the next call."));
    co_return true;
}

QCoro::Task<void> AssistantPageModel::saveOnly() {
    auto saving = _save();
    co_await std::move(saving);
}

QCoro::Task<void> AssistantPageModel::_tryIt() {
    QPointer<AssistantPageModel> self(this);
    auto saving = _save();
    const bool saved = co_await std::move(saving);
    // _save can return true after the page has gone, so self must be checked before model() is
    // called on it.
    if (saved && self && model())
        model()->showPage(PageId::talk);
}

QCoro::Task<void> AssistantPageModel::_setSkill(qint64 id, bool on) {
    // Only the app is needed after the wait, so the switch is stored and announced even if the
    // page closes meanwhile.
    QPointer<AppModel> app = model();
    if (!app)
        co_return;
    auto updating = app->db().update(QStringLiteral("skills"), id, Json{{"enabled", on ? 1 : 0}});
    co_await std::move(updating);
    // The row was written directly to the database, so listeners are told here that something
    // changed.
    if (app)
        app->notifyListeners();
}

QCoro::Task<void> AssistantPageModel::_addSkill() {
    // Held in a local so that the picker lives until the awaited work is over, even if the page
    // drops its own pointer.
    const std::shared_ptr<FilePicker> picker = pickers().files(view());
    if (!picker)
        throw platform::UserError(QStringLiteral("Couldn't open the file picker."));
    auto adding = addSkillFromDocument(model(), *picker, view());
    co_await std::move(adding);
}

} // namespace harlune::ui

#include "moc_assistant_page_model.cpp"
