/*
 * Turns the apps service's current build job into properties the wizard's views bind to, and sends
 * the owner's input back into that job. Each change of the engine model leads to reread(), which
 * picks up the job, rebuilds question and setup rows when their lists differ, and then emits
 * changed(). Typed text, answers and switches are written straight into the job, while plan edits
 * go to the service's editPlan() as a changed copy. The AI steps are coroutines: a view's call
 * goes through launch(), and the step runs in aiStep() on a job kept alive for its whole run.
 */
#include "harlune_ui/ui/builder/wizard_model.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/apps/site_kind.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/builder/builder_dialogs.h"
#include "harlune_ui/ui/builder/wizard_guard.h"
#include "harlune_ui/ui/builder/wizard_logic.h"
#include "harlune_ui/ui/builder/wizard_words.h"
#include "platform/json/json.h"

#include "harlune_ui/ui/setup/show_business_details.h"

#include <QCoroCore>
#include <QLoggingCategory>

#include <algorithm>

namespace harlune::ui {

namespace {

using platform::toQString;
using platform::toStdString;

} // namespace

// ---- One question ----

WizardQuestion::WizardQuestion(int number, QString question, std::optional<BuildChoice> choice,
                               QString stored, QObject* parent)
    : QObject(parent)
    , _number(number)
    , _question(std::move(question))
    , _choice(std::move(choice))
    , _text(new TextController(this)) {
    // The stored string has two readings: for a choice question it is split into picks and other
    // text, for a free question it is the text itself.
    if (_choice) {
        for (const std::string& option : _choice->options)
            _options << toQString(option);
        const ChoiceAnswer read = readChoiceAnswer(stored);
        _picks = read.picks;
        _text->setText(read.other);
    } else {
        _text->setText(stored);
    }
    // Connected after the text is filled, so loading a stored answer does not count as an edit and
    // is not written back to the job.
    connect(_text, &TextController::textChanged, this, &WizardQuestion::edited);
}

QString WizardQuestion::label() const {
    return QString::number(_number) + QStringLiteral(". ") + _question;
}

// The first question has a hint of its own. The number never changes during an object's life,
// which is what lets the property be CONSTANT.
QString WizardQuestion::otherHint() const {
    return _number == 1 ? wizard_words::firstOtherHint : wizard_words::otherHint;
}

// Six options do not get the button, seven do; a single-choice question never does, whatever its
// length.
bool WizardQuestion::offersAll() const {
    return multi() && _options.size() > 6;
}

QString WizardQuestion::allLabel() const {
    // Tests each option instead of comparing counts, because picks read from a stored answer may
    // hold texts that are not among the options.
    const bool all = std::all_of(_options.begin(), _options.end(),
                                 [this](const QString& option) { return _picks.contains(option); });
    return all ? wizard_words::clear : wizard_words::selectAll;
}

QString WizardQuestion::pickNote() const {
    return multi() ? wizard_words::pickMany : wizard_words::pickOne;
}

void WizardQuestion::toggle(const QString& option) {
    if (!_choice)
        return;
    // With several picks allowed, a click adds or removes that one option. With a single pick,
    // clicking B while A is picked leaves just B, and clicking B again leaves nothing picked.
    const bool picked = _picks.contains(option);
    if (multi()) {
        if (picked)
            _picks.removeAll(option);
        else
            _picks << option;
    } else {
        _picks.clear();
        if (!picked)
            _picks << option;
    }
    // picksChanged refreshes the views, edited makes the wizard store the new answer. The picks
    // must be final before either is sent.
    Q_EMIT picksChanged();
    Q_EMIT edited();
}

void WizardQuestion::pickAllOrClear() {
    if (!offersAll())
        return;
    // Decides by the label itself, so the click does what the button says: with 5 of 7 options
    // picked it reads "Select all" and adds the other 2, with all 7 picked it clears.
    if (allLabel() == wizard_words::clear) {
        _picks.clear();
    } else {
        // The ones already picked keep their place; the rest follow in option order.
        for (const QString& option : _options)
            if (!_picks.contains(option))
                _picks << option;
    }
    Q_EMIT picksChanged();
    Q_EMIT edited();
}

// Gives the same format the constructor reads, so an answer put into the job can later fill a new
// question object.
QString WizardQuestion::answer() const {
    if (!_choice)
        return _text->text();
    return writeChoiceAnswer(ChoiceAnswer{_picks, _text->text()});
}

// ---- The wizard ----

WizardModel::WizardModel(QObject* parent)
    : QObject(parent)
    , _request(new TextController(this))
    , _business(new TextController(this))
    , _change(new TextController(this)) {
    // The text goes into the job as typed, spaces included. changed() has to follow, because
    // canNext, selectedStyle and styleIds all depend on the request.
    connect(_request, &TextController::textChanged, this, [this] {
        if (!_job)
            return;
        _job->request = toStdString(_request->text());
        Q_EMIT changed();
    });
    // The name is stored trimmed while the field keeps what was typed. No property here is
    // computed from the name, so changed() is not sent.
    connect(_business, &TextController::textChanged, this, [this] {
        if (_job)
            _job->businessName = toStdString(_business->text().trimmed());
    });
}

WizardModel::~WizardModel() = default;

QVariantMap WizardModel::words() const {
    return wizardWords();
}

QObject* WizardModel::model() const {
    return _model.data();
}

void WizardModel::setModel(QObject* model) {
    // A null pointer or an object of another type becomes null here, which detaches the wizard:
    // the reread below then finds no job and drops the old one.
    auto* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    // The old model must be disconnected before the new one is connected, or its changes would go
    // on triggering rereads.
    disconnect(_listening);
    _model = app;
    if (_model)
        _listening = connect(_model, &platform::Notifier::changed, this, &WizardModel::reread);
    Q_EMIT modelChanged();
    reread();
}

void WizardModel::setView(QQuickItem* view) {
    if (_view == view)
        return;
    _view = view;
    Q_EMIT modelChanged();
}

void WizardModel::reread() {
    std::shared_ptr<BuildJob> job;
    if (_model)
        job = _model->apps().job();
    // Compares the job's identity, not its content. While the same job is being changed the text
    // fields are left alone, so an engine change cannot overwrite what the owner is typing.
    if (job != _job) {
        _job = job;
        // A new job starts its fields from what it holds.
        for (auto& [question, state] : _questionStates)
            state->deleteLater();
        // The states are keyed by question text, so a new job asking the same question would
        // otherwise show the previous job's answer.
        _questionStates.clear();
        _questions.clear();
        _questionKey.clear();
        _setupKey.clear();
        // deleteLater rather than delete, since views may still be bound to these controllers
        // until the new rows reach them.
        for (auto& [id, controller] : _setup)
            controller->deleteLater();
        _setup.clear();
        _siteFor.reset();
        _siteUrl.reset();
        if (_job) {
            // Both fields are loaded silently first, so that no handler runs while one still shows
            // the previous job's text.
            const QSignalBlocker quietRequest(_request);
            const QSignalBlocker quietBusiness(_business);
            _request->setText(toQString(_job->request));
            _business->setText(toQString(_job->businessName));
        }
        // The blocked signals still have to reach the bound fields.
        Q_EMIT _request->textChanged();
        // These emits also run the constructor's handlers, which write the loaded texts back into
        // the job just read, the business name trimmed.
        Q_EMIT _business->textChanged();
    }
    syncQuestions();
    syncSetup();
    lookUpWebsite();
    Q_EMIT changed();
}

void WizardModel::syncQuestions() {
    const std::vector<std::string> key = _job ? _job->questions : std::vector<std::string>{};
    // This runs on each engine change, for example while an AI step progresses. Leaving early
    // keeps the same list, so the views need not rebuild their question items.
    if (key == _questionKey && _questions.size() == static_cast<qsizetype>(key.size()))
        return;
    _questionKey = key;
    _questions.clear();
    int number = 0;
    for (const std::string& text : key) {
        ++number;
        const QString question = toQString(text);
        auto found = _questionStates.find(question);
        // An object is reused only at the same position, because its number, label and hint are
        // constant. A question moving from third to second place gets a new object, and its answer
        // survives since each edit was already stored in the job.
        if (found == _questionStates.end() || found->second->number() != number) {
            std::optional<BuildChoice> choice;
            for (const auto& [asked, offered] : _job->choices)
                if (asked == text)
                    choice = offered;
            QString stored;
            for (const auto& [asked, answer] : _job->answers)
                if (asked == text)
                    stored = toQString(answer);
            auto* state = new WizardQuestion(number, question, choice, stored, this);
            // The raw pointer is good here: the state is the sender, so it exists whenever the
            // handler runs.
            connect(state, &WizardQuestion::edited, this,
                    [this, state] { storeAnswer(state->question(), state->answer()); });
            if (found != _questionStates.end())
                found->second->deleteLater();
            found = _questionStates.insert_or_assign(question, state).first;
        }
        _questions << found->second;
    }
    Q_EMIT questionsChanged();
}

// Replaces the answer in place or appends it, so each question has one entry and keeps its
// position. An emptied answer stays as an entry with empty text.
void WizardModel::storeAnswer(const QString& question, const QString& answer) {
    if (!_job)
        return;
    const std::string key = toStdString(question);
    for (auto& [asked, stored] : _job->answers) {
        if (asked == key) {
            stored = toStdString(answer);
            return;
        }
    }
    _job->answers.emplace_back(key, toStdString(answer));
}

void WizardModel::syncSetup() {
    const QStringList ids = _job && _job->plan ? tablesNeedingCount(*_job->plan) : QStringList{};
    // The size check matters after a job switch, when reread() has emptied the key but not the
    // rows: 2 old rows against 0 new ids would otherwise pass as unchanged.
    if (ids == _setupKey && _setupRows.size() == ids.size())
        return;
    _setupKey = ids;
    _setupRows.clear();
    for (const QString& id : ids) {
        // A reference to the map's slot, null when the id is new. A table that leaves the plan and
        // comes back within the same job finds its controller and text again.
        TextController*& controller = _setup[id];
        if (!controller) {
            controller = new TextController(this);
            const std::string key = toStdString(id);
            for (const auto& [table, text] : _job->setup)
                if (table == key)
                    controller->setText(toQString(text));
            // Connected after the prefill so that loading is not stored as an edit. Capturing the
            // reference by copy takes the pointer itself, so the handler does not depend on the
            // map slot.
            connect(controller, &TextController::textChanged, this, [this, key, controller] {
                if (!_job)
                    return;
                const std::string text = toStdString(controller->text());
                for (auto& [table, stored] : _job->setup) {
                    if (table == key) {
                        stored = text;
                        return;
                    }
                }
                _job->setup.emplace_back(key, text);
            });
        }
        // The plan can be dereferenced because ids is empty without one, and then this loop does
        // not run.
        const TableSpec* table = _job->plan->table(toStdString(id));
        // The row carries the controller object, not its text, so typing needs no new rows. The
        // title is a copy taken now and is refreshed when the list of ids changes.
        _setupRows.append(QVariantMap{{QStringLiteral("id"), id},
                                      {QStringLiteral("title"), table ? toQString(table->title) : id},
                                      {QStringLiteral("text"), QVariant::fromValue<QObject*>(controller)}});
    }
    Q_EMIT setupRowsChanged();
}

void WizardModel::lookUpWebsite() {
    // Comparing with _siteFor makes this one request per app, although it is called on each
    // reread.
    if (!finished() || !_model || _siteFor == _job->appId)
        return;
    const qint64 id = *_job->appId;
    _siteFor = id;
    // The lambda captures nothing on purpose of lifetime: its closure is gone once this method
    // returns, while parameters live in the coroutine's frame until the lookup ends.
    auto look = [](QPointer<WizardModel> self, QPointer<AppModel> model, qint64 appId) -> QCoro::Task<void> {
        auto asking = model->apps().app(appId);
        const std::optional<BuiltApp> app = co_await std::move(asking);
        // During the wait the wizard or the model may have been destroyed, or another job may have
        // reset _siteFor; a late result is then dropped.
        if (!self || !model || !app || self->_siteFor != appId)
            co_return;
        self->_siteUrl = model->apps().siteUrl(*app);
        Q_EMIT self->changed();
    };
    launch(look(this, _model, id));
}

// A view's call has nobody to await the task, so showingFailure wraps it to deal with exceptions,
// and the empty callback just ties its completion to this object.
void WizardModel::launch(QCoro::Task<void> work) {
    auto guarded = showingFailure(_model, std::move(work));
    QCoro::connect(std::move(guarded), this, [] {});
}

QCoro::Task<void> WizardModel::aiStep(std::function<QCoro::Task<void>(std::shared_ptr<BuildJob>)> step) {
    if (!_model || !_job)
        co_return;
    // This copy keeps the job alive until the step ends, even if a reread replaces _job meanwhile.
    // The step works on the job it was started with.
    std::shared_ptr<BuildJob> job = _job;
    auto work = step(job);
    auto guarded = showingFailure(_model, std::move(work), [self = QPointer<WizardModel>(this)] {
        if (self)
            Q_EMIT self->changed();
    });
    co_await std::move(guarded);
}

// ---- Frame ----

QString WizardModel::stage() const {
    return _job ? toQString(_job->stage) : QString();
}

int WizardModel::step() const {
    return _job ? wizardStepNumber(_job->stage) : 0;
}

QString WizardModel::heading() const {
    return wizard_words::heading;
}

QString WizardModel::subtitle() const {
    return wizardSubtitle(step());
}

QStringList WizardModel::stepNames() const {
    return wizard_words::stepNames;
}

QString WizardModel::headAction() const {
    return _job && _job->stage == "done" ? wizard_words::close : wizard_words::cancel;
}

// During the build the action is hidden while a step is working, and is back once none is, for
// example after a step has failed.
bool WizardModel::headActionShown() const {
    if (!_job || _job->stage != "build")
        return true;
    return std::none_of(_job->steps.begin(), _job->steps.end(),
                        [](const BuildStep& s) { return s.state == BuildState::working; });
}

bool WizardModel::aiReady() const {
    return _model && _model->aiReady();
}

bool WizardModel::busy() const {
    return _job && _job->busy.has_value();
}

QString WizardModel::busyText() const {
    return busy() ? toQString(*_job->busy) : QString();
}

QString WizardModel::modelNote() const {
    return _model ? QStringLiteral("(") + _model->modelLabel() + QStringLiteral(")") : QString();
}

QString WizardModel::errorLine() const {
    // While a step runs, the error of an earlier attempt is held back, so a retry does not show
    // old trouble beside the busy text.
    if (!_job || !_job->error || _job->busy)
        return QString();
    return wizard_words::troublePrefix + toQString(*_job->error) + wizard_words::troubleSuffix;
}

// ---- Describe ----

QStringList WizardModel::ideas() const {
    QStringList chips;
    for (const wizard_words::Idea& idea : wizard_words::ideaList)
        chips << idea.chip;
    return chips;
}

bool WizardModel::canNext() const {
    // Reads the field, not the job. "  pizza app " counts 9 characters after trimming and is
    // refused, "pizza apps" counts 10 and is accepted.
    return _job && !busy() && requestReady(_request->text());
}

void WizardModel::useIdea(int index) {
    // The index comes from the view, so -1 or one past the last idea is ignored rather than used
    // on the list.
    if (index < 0 || index >= static_cast<int>(wizard_words::ideaList.size()))
        return;
    _request->setText(wizard_words::ideaList[static_cast<std::size_t>(index)].text);
}

void WizardModel::next() {
    launch(nextTask());
}

QCoro::Task<void> WizardModel::nextTask() {
    if (!canNext())
        co_return;
    // The service gets the trimmed request while the field keeps its spaces. A missing model is
    // not checked here: aiStep() returns before calling the lambda, so model is not null when the
    // step starts.
    _job->request = toStdString(_request->text().trimmed());
    QPointer<AppModel> model = _model;
    auto running = aiStep([model](std::shared_ptr<BuildJob> job) { return model->apps().askQuestions(job); });
    co_await std::move(running);
}

// ---- Questions ----

QList<QObject*> WizardModel::questions() const {
    return _questions;
}

QString WizardModel::questionsTitle() const {
    return _questions.isEmpty() ? wizard_words::noQuestionsTitle : wizard_words::questionsTitle;
}

QString WizardModel::questionsNote() const {
    return _questions.isEmpty() ? wizard_words::noQuestionsNote : wizard_words::questionsNote;
}

bool WizardModel::website() const {
    return _job && _job->features.website;
}

bool WizardModel::duz() const {
    return _job && _job->features.duz;
}

bool WizardModel::exampleData() const {
    return _job && _job->exampleData;
}

void WizardModel::setWebsite(bool on) {
    if (!_job)
        return;
    // A direct write into the job tells the engine nothing, so changed() must be sent here for the
    // bound switches to follow. The two setters below do the same.
    _job->features.website = on;
    Q_EMIT changed();
}

void WizardModel::setDuz(bool on) {
    if (!_job)
        return;
    _job->features.duz = on;
    Q_EMIT changed();
}

void WizardModel::setExampleData(bool on) {
    if (!_job)
        return;
    _job->exampleData = on;
    Q_EMIT changed();
}

QString WizardModel::selectedStyle() const {
    if (!_job)
        return QString();
    // Until a style is picked, the guess follows the request as it is typed; a pick then holds
    // whatever the request says.
    return toQString(_job->style ? *_job->style : guessCuisine(_job->request));
}

QStringList WizardModel::styleIds() const {
    if (!_job)
        return {};
    const QString selected = selectedStyle();
    const std::vector<const SiteStyle*> offered = sitePresetsFor(siteKindOf(_job->request));
    QStringList ids;
    // The selected style must appear in the list even if it does not belong to the request's kind
    // of site. With A and B offered, selecting C gives C, A, B, while selecting B gives A, B.
    const bool among = std::any_of(offered.begin(), offered.end(),
                                   [&](const SiteStyle* style) { return toQString(style->id) == selected; });
    if (!among)
        ids << toQString(SiteStyle::byId(toStdString(selected)).id);
    for (const SiteStyle* style : offered)
        ids << toQString(style->id);
    return ids;
}

void WizardModel::pickStyle(const QString& id) {
    if (!_job)
        return;
    _job->style = toStdString(id);
    Q_EMIT changed();
}

void WizardModel::backTo(const QString& stage) {
    if (!_job)
        return;
    // Moves the stage and nothing else: answers, style and plan stay in the job, so going back
    // loses no input.
    _job->stage = toStdString(stage);
    Q_EMIT changed();
}

void WizardModel::makePlan() {
    launch(makePlanTask());
}

QCoro::Task<void> WizardModel::makePlanTask() {
    // canMakePlan is true even without a job, so the job has to be checked again here.
    if (!_job || busy())
        co_return;
    QPointer<AppModel> model = _model;
    auto running = aiStep([model](std::shared_ptr<BuildJob> job) { return model->apps().makePlan(job); });
    co_await std::move(running);
}

// ---- Plan ----

QString WizardModel::planName() const {
    return _job && _job->plan ? toQString(_job->plan->name) : QString();
}

QString WizardModel::planSummary() const {
    return _job && _job->plan ? toQString(_job->plan->summary) : QString();
}

QVariantList WizardModel::tables() const {
    QVariantList rows;
    if (!_job || !_job->plan)
        return rows;
    for (const TableSpec& table : _job->plan->tables) {
        QStringList line;
        if (!table.purpose.empty())
            line << toQString(table.purpose);
        if (table.single)
            line << wizard_words::oneRecord;
        rows.append(QVariantMap{{QStringLiteral("id"), toQString(table.id)},
                                {QStringLiteral("title"), toQString(table.title)},
                                {QStringLiteral("line"), line.join(wizard_words::lineJoin)},
                                {QStringLiteral("single"), table.single},
                                {QStringLiteral("access"), accessIndex(table.access)}});
    }
    return rows;
}

QStringList WizardModel::accessChoices() const {
    return wizard_words::accessChoices;
}

QVariantList WizardModel::setupRows() const {
    return _setupRows;
}

bool WizardModel::showPages() const {
    // Looks at the features of the plan, not at the job's website switch, so flipping the switch
    // does not show or hide pages of a plan already made.
    return _job && _job->plan && _job->plan->features.website;
}

QVariantList WizardModel::pages() const {
    QVariantList rows;
    if (!showPages())
        return rows;
    for (const PageSpec& page : _job->plan->pages)
        rows.append(QVariantMap{{QStringLiteral("id"), toQString(page.id)},
                                {QStringLiteral("title"), toQString(page.title)},
                                {QStringLiteral("purpose"), toQString(page.purpose)}});
    return rows;
}

bool WizardModel::canBuild() const {
    // A plan whose last table was removed cannot be built.
    return _job && !busy() && _job->plan && !_job->plan->tables.empty();
}

void WizardModel::rename() {
    launch(renameTask());
}

QCoro::Task<void> WizardModel::renameTask() {
    if (!_job || !_job->plan || !_model)
        co_return;
    // The copy lives in the coroutine's frame, so the prompt remains callable and its captures
    // valid until the answer arrives, even if the wizard is destroyed.
    TextPrompt prompt = _prompt;
    if (!prompt) {
        QPointer<QQuickItem> view = _view;
        prompt = [view](QString title, QString hint, QString initial) {
            return promptText(view, std::move(title), std::move(hint), std::move(initial));
        };
    }
    QPointer<WizardModel> self = this;
    std::shared_ptr<BuildJob> job = _job;
    auto asking = prompt(wizard_words::renameTitle, QString(), planName());
    const std::optional<QString> answer = co_await std::move(asking);
    // Everything is checked again because the dialog may have been open for long. The name goes to
    // the job the dialog was opened for, not to one that replaced it.
    if (!self || !answer || answer->trimmed().isEmpty() || !job->plan || !self->_model)
        co_return;
    // The plan is copied after the wait, so edits made while the dialog was open are kept and just
    // the name differs.
    AppSpec renamed = *job->plan;
    renamed.name = toStdString(answer->trimmed());
    self->_model->apps().editPlan(job, std::move(renamed));
}

void WizardModel::setAccess(const QString& tableId, int choice) {
    if (!_job || !_job->plan || !_model)
        return;
    // The edit is made on a copy, so if editPlan() throws, this method has not touched the job's
    // plan. An unknown table id changes nothing.
    AppSpec plan = *_job->plan;
    for (TableSpec& table : plan.tables)
        if (table.id == toStdString(tableId))
            table.access = accessAt(choice);
    try {
        _model->apps().editPlan(_job, std::move(plan));
    } catch (const std::exception& failure) {
        _model->toast(failureSentence(failure));
    }
    // Sent after a failure too, so that the view's access choice returns to what the plan really
    // holds.
    Q_EMIT changed();
}

void WizardModel::removeTable(const QString& tableId) {
    if (!_job || !_job->plan || !_model)
        return;
    AppSpec plan = *_job->plan;
    // Erases by id; the service receives the whole plan without the table rather than a removal
    // request.
    std::erase_if(plan.tables, [&](const TableSpec& table) { return table.id == toStdString(tableId); });
    try {
        _model->apps().editPlan(_job, std::move(plan));
    } catch (const std::exception& failure) {
        _model->toast(failureSentence(failure));
    }
    Q_EMIT changed();
}

void WizardModel::removePage(const QString& pageId) {
    if (!_job || !_job->plan || !_model)
        return;
    AppSpec plan = *_job->plan;
    std::erase_if(plan.pages, [&](const PageSpec& page) { return page.id == toStdString(pageId); });
    try {
        _model->apps().editPlan(_job, std::move(plan));
    } catch (const std::exception& failure) {
        _model->toast(failureSentence(failure));
    }
    // As with the other plan edits, sent on success and failure alike, so the list matches the
    // stored plan again.
    Q_EMIT changed();
}

void WizardModel::changePlan() {
    launch(changePlanTask());
}

QCoro::Task<void> WizardModel::changePlanTask() {
    // The words are taken before the step starts, so typing during the run does not alter what was
    // asked for.
    const QString text = _change->text().trimmed();
    if (!_job || busy() || text.isEmpty() || !_model)
        co_return;
    QPointer<WizardModel> self = this;
    std::shared_ptr<BuildJob> job = _job;
    QPointer<AppModel> model = _model;
    auto running =
        aiStep([model, text](std::shared_ptr<BuildJob> on) { return model->apps().changePlan(on, text); });
    co_await std::move(running);
    // After an error the words stay, so the owner can say them again.
    if (self && !job->error)
        self->_change->setText(QString());
}

void WizardModel::build() {
    launch(buildTask());
}

QCoro::Task<void> WizardModel::buildTask() {
    if (!canBuild())
        co_return;
    QPointer<AppModel> model = _model;
    auto running = aiStep([model](std::shared_ptr<BuildJob> job) { return model->apps().build(job); });
    co_await std::move(running);
}

// ---- Build ----

QString WizardModel::buildTitle() const {
    return _job && _job->stage == "done" ? wizard_words::built : wizard_words::building;
}

QVariantList WizardModel::steps() const {
    QVariantList rows;
    if (!_job)
        return rows;
    for (const BuildStep& s : _job->steps)
        rows.append(QVariantMap{{QStringLiteral("title"), toQString(s.title)},
                                {QStringLiteral("state"), QString::fromLatin1(buildStateName(s.state))},
                                {QStringLiteral("note"), s.note ? toQString(*s.note) : QString()},
                                {QStringLiteral("working"), s.state == BuildState::working}});
    return rows;
}

bool WizardModel::anyFailed() const {
    return _job && std::any_of(_job->steps.begin(), _job->steps.end(),
                               [](const BuildStep& s) { return s.state == BuildState::failed; });
}

bool WizardModel::finished() const {
    // Both parts are needed: lookUpWebsite(), addDetails() and manageIt() dereference appId
    // relying on this check.
    return _job && _job->stage == "done" && _job->appId.has_value();
}

void WizardModel::tryAgain() {
    launch(tryAgainTask());
}

QCoro::Task<void> WizardModel::tryAgainTask() {
    if (!_job || busy())
        co_return;
    QPointer<AppModel> model = _model;
    auto running = aiStep([model](std::shared_ptr<BuildJob> job) { return model->apps().retryFrom(job); });
    co_await std::move(running);
}

void WizardModel::addDetails() {
    if (!finished() || !_model)
        return;
    const qint64 id = *_job->appId;
    DetailsOpener opener = _details;
    if (!opener) {
        QPointer<QQuickItem> view = _view;
        QPointer<AppModel> model = _model;
        opener = [view, model](qint64 appId) { return showBusinessDetails(view, model, appId, true); };
    }
    // The local opener is gone when this method returns, while the task goes on. The default
    // lambda just returns a task; an opener that is itself a coroutine must not use its captures
    // after its first suspension.
    launch(opener(id));
}

void WizardModel::openWebsite() {
    // Does nothing until lookUpWebsite() has stored an address, the same condition websiteKnown
    // reports.
    if (!_siteUrl || !_model)
        return;
    launch(_model->openUrl(*_siteUrl));
}

void WizardModel::manageIt() {
    if (!finished() || !_model)
        return;
    // The id is copied first because cancelling drops the job, and a reread set off by that may
    // clear _job before done() is sent.
    const qint64 id = *_job->appId;
    QPointer<WizardModel> self = this;
    try {
        _model->apps().cancelJob();
    } catch (const std::exception& failure) {
        _model->toast(failureSentence(failure));
        // If the job could not be dropped, done() is not sent and the wizard stays where it is.
        return;
    }
    // Cancelling may lead a host to destroy the wizard, hence the check before touching the object
    // again.
    if (self)
        Q_EMIT self->done(id);
}

void WizardModel::cancel() {
    if (!_model)
        return;
    try {
        _model->apps().cancelJob();
    } catch (const std::exception& failure) {
        _model->toast(failureSentence(failure));
    }
}

void WizardModel::openSettings() {
    if (_model)
        _model->showPage(PageId::settings);
}

} // namespace harlune::ui

#include "moc_wizard_model.cpp"
