// The builder's flows on an engine in this process and on one behind the cloud stand-in's remote link: a
// template made with the owner's answers and the wizard's four steps must leave alike databases, and the
// builder without its head (as the cloud's websites screen shows it) keeps a protected app undeletable.

#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/builder/builder_flows.h"
#include "harlune_ui/ui/builder/builder_page_model.h"
#include "harlune_ui/ui/builder/wizard_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "harlune_engine/engine/app_engine.h"
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace brenvik::testing::builder_remote_test {
namespace {

using harlune::testing::ModelAnswer;
using harlune::testing::ModelPeer;
using harlune::ui::AppModel;
using harlune::ui::testing::EngineTestModel;
using harlune::ui::testing::EngineTestModelOptions;
using platform::testing::runTask;

// The limit runTask gets for one engine task. The wizard's build step passes its own 90 seconds
// instead.
constexpr std::chrono::seconds kEngineTime{60};
// The limit for one qWaitFor. A wait ends as soon as its condition holds, so the full 20 seconds
// pass just when something fails.
constexpr int kWaitMs = 20000;

// The page a template flow runs for: always shown, it keeps what it was told.
class RecordingFlowPage : public harlune::ui::TemplateFlowPage {
public:
    // The id the flow asked to open. makePizza returns it, and an empty value becomes 0 there.
    std::optional<qint64> openId{};
    std::optional<QString> creating{};
    // Stays true once a template id has been set. The creating field is empty again by the end of
    // a good run, so it alone could not show that the mark was ever on.
    bool everCreating = false;
    void setCreating(std::optional<QString> templateId) override {
        everCreating = everCreating || templateId.has_value();
        creating = std::move(templateId);
    }
    void setOpenId(std::optional<qint64> id) override { openId = id; }
    bool pageShown() const override { return true; }
};

// A 1×1 PNG as the logo.
const char* const kLogo =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// Picks the first preset whose id differs from the template's own, so that the style answer asks
// for a real change and the check on the stored style means something. With no other preset the
// own id comes back.
std::string builderOtherStyle(const std::string& own) {
    for (const harlune::SiteStyle* style : harlune::sitePresets())
        if (style->id != own)
            return style->id;
    return own;
}

// Everything the owner answers in the set-up steps of the pizza template.
harlune::SetupAnswers pizzaAnswers(const harlune::AppTemplate& pizza) {
    harlune::SetupAnswers answers;
    answers.name = "Pizzeria Bella";
    answers.phone = "020 7946 0000";
    answers.address = "12 Quay Street, Bristol BS1 4DJ";
    answers.email = "ciao@bella.example";
    answers.lat = 51.454513;
    answers.lng = -2.587910;
    // The same choices stand again in the __features__ text below, with 1 for true and 0 for
    // false: gallery is true here and gallery=1 there. Change both together, or the answers
    // contradict each other.
    answers.features = {
        {"collection", true}, {"delivery", false}, {"reviews", false}, {"gallery", true}, {"duz", false}};
    answers.setup = Json::object();
    answers.setup["__features__"] = "collection=1,delivery=0,reviews=0,gallery=1,duz=0";
    answers.setup["__social__instagram"] = "pizzeriabella";
    // The first test expects exactly two menu_items records, the two dishes below, so sample
    // records in that table would break its count.
    answers.examples = false;
    // A plan without a style gives an empty text here, and then the first preset with a non-empty
    // id is taken.
    answers.style = builderOtherStyle(pizza.plan["site"].value("style", ""));
    // The first test looks for this exact spelling, capitals included, under the key "theme" of
    // the stored spec.
    answers.accent = "#2563EB";
    harlune::MenuDish margherita;
    margherita.category = "Pizza";
    margherita.name = "Margherita";
    margherita.description = "Tomato, mozzarella, basil";
    margherita.price = 950;
    margherita.vegetarian = true;
    // Has no description and leaves the vegetarian mark at its default, so a dish with fewer
    // answers goes through the flow beside a fuller one.
    harlune::MenuDish diavola;
    diavola.category = "Pizza";
    diavola.name = "Diavola";
    diavola.price = 1150;
    diavola.spicy = true;
    answers.menu = {margherita, diavola};
    // Passed on as base64 text. The first test decodes the same constant and looks for a stored
    // file with the SHA-1 of those bytes, so the engine has to keep the image byte for byte.
    answers.logo = kLogo;
    return answers;
}

// The template flow after the set-up steps, with the answers given; the id of the app it made (0: none).
qint64 makePizza(AppModel* model, QStringList* detailsOpened) {
    const harlune::AppTemplate* pizza = harlune::templateById("pizza");
    // Both ways of failing, no such template and a flow that opened no app, end in 0, which the
    // caller's ASSERT_GT reports.
    if (!pizza)
        return 0;
    // Shared with the flow. The reference kept here lets the results be read after the task has
    // ended.
    auto page = std::make_shared<RecordingFlowPage>();
    harlune::ui::TemplatePages pages;
    // Takes the place of the details page: it notes the id and ends at once, so the flow does not
    // wait for an owner to fill anything in. The list is held by pointer and must outlive the
    // flow.
    pages.businessDetails = [detailsOpened](QQuickItem*, AppModel*, qint64 id, bool) -> QCoro::Task<void> {
        detailsOpened->append(QString::number(id));
        co_return;
    };
    runTask(harlune::ui::makeFromTemplate(page, nullptr, model, *pizza, pizzaAnswers(*pizza), pages),
            kEngineTime);
    EXPECT_TRUE(page->everCreating);
    // The mark must have been taken back by the end, or the page would still show a template as
    // being made.
    EXPECT_FALSE(page->creating.has_value());
    return page->openId.value_or(0);
}

// The photos' random file names differ by nature: they are masked.
Json builderMasked(const Json& value) {
    static const QRegularExpression fileName(QStringLiteral("/files/[A-Za-z0-9_-]+\\.(png|jpg|jpeg|webp)"));
    // Objects and arrays are rebuilt value by value, so a path is masked at any depth. Keys are
    // left alone, and numbers, booleans and null come back unchanged.
    if (value.is_object()) {
        Json kept = Json::object();
        for (const auto& [key, item] : value.items())
            kept[key] = builderMasked(item);
        return kept;
    }
    if (value.is_array()) {
        Json kept = Json::array();
        for (const Json& item : value)
            kept.push_back(builderMasked(item));
        return kept;
    }
    if (value.is_string()) {
        QString text = QString::fromStdString(value.get<std::string>());
        text.replace(fileName, QStringLiteral("/files/*.\\1"));
        return text.toStdString();
    }
    return value;
}

// A record without the keys that differ by nature: its id and times.
Json builderRecord(const Json& data) {
    Json kept = builderMasked(data);
    // Just the outermost keys go; an "id" deeper inside the record is still compared. A key that
    // is absent is no error for erase, and a value that is not an object is returned as it came
    // from the masking.
    if (kept.is_object())
        for (const char* key : {"id", "created_at", "updated_at"})
            kept.erase(key);
    return kept;
}

// Parses with exceptions off: text that is not JSON gives a discarded value, which is not an
// object, instead of ending the test with a throw.
Json builderParsed(const QString& text) {
    return Json::parse(text.toStdString(), nullptr, false);
}

// What a database holds of one app: its row (spec parsed) and its records by table, sorted.
struct AppContents {
    // Stays an empty object when the app id is not in the database, so a check on the name or
    // status then fails.
    Json row = Json::object();
    Json records = Json::array();
    // The photos in its files folder: "<suffix> <sha1 of the bytes>", sorted.
    QStringList photos{};
};

// Reads one app into a form that two engines can share: ids, times and random file names are taken
// out and the lists are sorted, so that what is left can be compared with plain equality. The
// database and the data folder must belong to the same engine, as the photos are found by the
// app's id under that folder.
AppContents appContents(harlune::Db& db, const QString& dataDir, qint64 id) {
    AppContents contents;
    const QList<harlune::DbRow> rows =
        db.select(QStringLiteral("SELECT name, request, spec, status FROM apps WHERE id = ?"), {id});
    if (rows.size() == 1) {
        contents.row["name"] = rows[0].text(QStringLiteral("name")).toStdString();
        contents.row["request"] = rows[0].text(QStringLiteral("request")).toStdString();
        contents.row["status"] = rows[0].text(QStringLiteral("status")).toStdString();
        contents.row["spec"] = builderMasked(builderParsed(rows[0].text(QStringLiteral("spec"))));
    }
    // The query asks for no order, so the records may come in any; the sort after the loop settles
    // it.
    for (const harlune::DbRow& row :
         db.select(QStringLiteral("SELECT tbl, data FROM app_rows WHERE app_id = ?"), {id})) {
        Json record = Json::object();
        record["tbl"] = row.text(QStringLiteral("tbl")).toStdString();
        record["data"] = builderRecord(builderParsed(row.text(QStringLiteral("data"))));
        contents.records.push_back(std::move(record));
    }
    // Sorts by the JSON text. This has to come after the masking and the removal of ids and times,
    // or those values would decide the order and equal records could land in different places.
    std::sort(contents.records.begin(), contents.records.end(),
              [](const Json& a, const Json& b) { return a.dump() < b.dump(); });
    const QDir files(QStringLiteral("%1/apps/%2/files").arg(dataDir).arg(id));
    // A missing folder gives an empty list, and a file that cannot be opened adds no entry.
    // Content stands for identity here, because the file names are random: one entry reads "png"
    // followed by a space and 40 hex digits.
    for (const QFileInfo& file : files.entryInfoList(QDir::Files)) {
        QFile read(file.absoluteFilePath());
        if (!read.open(QIODevice::ReadOnly))
            continue;
        contents.photos
            << file.suffix() + QLatin1Char(' ') +
                   QString::fromLatin1(
                       QCryptographicHash::hash(read.readAll(), QCryptographicHash::Sha1).toHex());
    }
    // The folder lists files by name, and those names differ between the engines, so the entries
    // are sorted again by what they hold.
    contents.photos.sort();
    return contents;
}

// The data parts of one table's records, without the table name and in the sorted order of the
// contents. A table with no records gives an empty array.
Json recordsOf(const AppContents& contents, const std::string& table) {
    Json kept = Json::array();
    for (const Json& record : contents.records)
        if (record.value("tbl", "") == table)
            kept.push_back(record["data"]);
    return kept;
}

// Opens the remote engine's database file directly, past the link, so the tests compare what was
// stored and not what the link reports.
std::unique_ptr<harlune::Db> openRemoteDb(const RemoteEngine& remote) {
    return harlune::Db::openFile(
        QDir(remote.engineDataDir()).filePath(QString::fromLatin1(harlune::Db::fileName)));
}

TEST(BuilderRemote, TheTemplateFlowGivesTheSameAppInProcessAndOverTheLink) {
    EngineTestModel local;
    ASSERT_NO_THROW(runTask(local.open(), kEngineTime));
    QStringList localDetails;
    const qint64 localId = makePizza(&local, &localDetails);
    ASSERT_GT(localId, 0) << local.toasts().join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(local.toasts().isEmpty());
    EXPECT_EQ(local.toasts().last(), QStringLiteral("Pizzeria Bella is ready and running."));
    // Taken while the local engine is open, because it reads through that engine's own database.
    const AppContents here = appContents(local.engine().db(), local.dataDir(), localId);

    std::unique_ptr<RemoteEngine> remote;
    ASSERT_NO_THROW(remote = std::make_unique<RemoteEngine>());
    std::unique_ptr<RemoteModel> model = remote->makeModel();
    ASSERT_TRUE(RemoteEngine::waitReady(*model));
    harlune::ui::SnackMessenger snacks;
    QStringList remoteToasts;
    QObject::connect(&snacks, &harlune::ui::SnackMessenger::snackChanged, &snacks, [&] {
        // The signal also comes with an empty text, which is skipped: an extra empty entry would
        // break the exact comparison of the list below.
        if (!snacks.text().isEmpty())
            remoteToasts << snacks.text();
    });
    // Must be set before the flow runs, or its snacks would not reach the list.
    model->setMessenger(&snacks);
    QStringList remoteDetails;
    const qint64 remoteId = makePizza(model.get(), &remoteDetails);
    ASSERT_GT(remoteId, 0) << remoteToasts.join(QLatin1Char('\n')).toStdString();
    // Compares the whole list: one snack and no other, so an error shown along the way fails the
    // test even if the app was made.
    EXPECT_EQ(remoteToasts, QStringList{QStringLiteral("Pizzeria Bella is ready and running.")});
    // The pizza template has a menu: neither run opens the details page after it.
    EXPECT_TRUE(localDetails.isEmpty());
    EXPECT_TRUE(remoteDetails.isEmpty());
    // Each step of the flow went over the link.
    for (const char* method :
         {"apps.createFromTemplate", "apps.setStyle", "apps.saveMenu", "apps.fillDetails"})
        EXPECT_EQ(remote->sentCount(QString::fromLatin1(method)), 1) << method;

    // The run here did what the answers ask (equal empty databases would prove nothing).
    const Json& spec = here.row["spec"];
    const harlune::AppTemplate* pizza = harlune::templateById("pizza");
    ASSERT_NE(pizza, nullptr);
    const harlune::SetupAnswers answers = pizzaAnswers(*pizza);
    EXPECT_EQ(here.row["name"], "Pizzeria Bella");
    EXPECT_EQ(here.row["status"], "running");
    EXPECT_EQ(spec["site"].value("style", ""), answers.style);
    EXPECT_EQ(spec.value("theme", ""), "#2563EB");
    // The masked form of the path, as builderMasked has already been over the spec.
    EXPECT_EQ(spec["site"].value("logo", ""), "/files/*.png");
    EXPECT_EQ(spec["site"].value("address", ""), answers.address);
    EXPECT_EQ(recordsOf(here, "menu_items").size(), 2u) << here.records.dump();
    // Builds the entry the way appContents does, suffix, space and hash, so the two can be matched
    // as text.
    const QByteArray logo = QByteArray::fromBase64(kLogo);
    EXPECT_TRUE(here.photos.contains(
        QStringLiteral("png ") +
        QString::fromLatin1(QCryptographicHash::hash(logo, QCryptographicHash::Sha1).toHex())))
        << here.photos.join(QLatin1Char(',')).toStdString();

    // The database behind the link holds the same app.
    std::unique_ptr<harlune::Db> remoteDb = openRemoteDb(*remote);
    const AppContents there = appContents(*remoteDb, remote->engineDataDir(), remoteId);
    EXPECT_EQ(there.row["name"], here.row["name"]);
    EXPECT_EQ(there.row["request"], here.row["request"]);
    EXPECT_EQ(there.row["status"], here.row["status"]);
    // Compares key by key first, so that a failure names the key; one missing over there counts as
    // null. The loop walks the local keys, and the comparison of the whole spec after it catches a
    // key that just the remote spec has.
    for (const auto& [key, value] : spec.items()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(there.row["spec"].value(key, Json()), value);
    }
    EXPECT_EQ(there.row["spec"], spec);
    EXPECT_EQ(there.records, here.records);
    EXPECT_EQ(there.photos, here.photos);

    // The model was given a plain pointer, and snacks, declared later, is destroyed before the
    // model. Detaching it first keeps the model from holding a messenger that is gone.
    model->setMessenger(nullptr);
    model->dispose();
    runTask(local.close(), kEngineTime);
}

// The builder's prompts, answered as a small model would.
const char* const kWizardQuestions =
    R"({"features":["Repair tracking"],"questions":[{"q":"Do you collect bikes?","options":["Yes","No"],"multi":false}]})";
// Two values here are meant to be overruled by the owner. The name "Spoke Repairs" must give way
// to the typed "Spoke & Co", and the access "see" of services is raised before the build. The
// staff table keeps what the peer proposed.
const char* const kWizardPlan =
    R"({"name":"Spoke Repairs","summary":"Bike repairs.","tagline":"Back on the road","currency":"£",
        "tables":[{"id":"services","title":"Services","purpose":"repairs offered","kind":"list","access":"see"},
                  {"id":"staff","title":"Mechanics","purpose":"who repairs","kind":"list","access":"none"}],
        "pages":[]})";
// The peer does not look at which table is asked about, so both tables of the plan get these same
// two fields.
const char* const kWizardFields =
    R"({"fields":[{"id":"name","label":"Name","type":"text","required":true},{"id":"price","label":"Price","type":"money"}]})";

// Chooses the answer by a phrase in the last user message, so it depends on the wording of the
// engine's prompts. If one of these phrases changes there, that prompt falls through to the empty
// object at the end.
void scriptBuilderPeer(ModelPeer& peer) {
    peer.reply([](const Json& body) {
        const QString asked = ModelPeer::lastUser(body);
        if (asked.contains(QStringLiteral("Help them choose what it does")))
            return ModelAnswer::says({QString::fromLatin1(kWizardQuestions)});
        if (asked.contains(QStringLiteral("Make a small plan")))
            return ModelAnswer::says({QString::fromLatin1(kWizardPlan)});
        if (asked.contains(QStringLiteral("Now design the fields of the table")))
            return ModelAnswer::says({QString::fromLatin1(kWizardFields)});
        // Any other prompt gets valid JSON with nothing in it.
        return ModelAnswer::says({QStringLiteral("{}")});
    });
}

// Points the engine of this data folder at the peer before the engine first starts.
void useBuilderPeer(const QString& dataDir, const ModelPeer& peer) {
    // The engine has not run yet, so its folder may not exist, and the database file needs one.
    // The connection closes when this function returns, before the engine is started on the same
    // file.
    QDir().mkpath(dataDir);
    const std::unique_ptr<harlune::Db> db =
        harlune::Db::openFile(QDir(dataDir).filePath(QString::fromLatin1(harlune::Db::fileName)));
    harlune::testing::useModelAt(*db, peer.url());
}

// Lets events run while it waits. Returns true at once when the wizard is already at the stage,
// and false after kWaitMs.
bool wizardAt(harlune::ui::WizardModel& wizard, const char* stage) {
    return QTest::qWaitFor([&] { return wizard.stage() == QLatin1String(stage); }, kWaitMs);
}

// Every snack the model shows while it lives, so that a step that fails says why.
class SnackLog {
public:
    explicit SnackLog(AppModel* model)
        : _model(model) {
        QObject::connect(&_snacks, &harlune::ui::SnackMessenger::snackChanged, &_snacks, [this] {
            if (!_snacks.text().isEmpty())
                _texts << _snacks.text();
        });
        // Replaces the messenger the model had; the destructor leaves the model with none, not
        // with the former one.
        _model->setMessenger(&_snacks);
    }
    // Runs before the members are destroyed, so the model lets go of the messenger while it still
    // exists.
    ~SnackLog() { _model->setMessenger(nullptr); }
    // The model and the connected lambda both point into this object, so a copy would share them
    // wrongly.
    SnackLog(const SnackLog&) = delete;
    SnackLog& operator=(const SnackLog&) = delete;

    std::string said() const { return _texts.join(QStringLiteral(" | ")).toStdString(); }

private:
    AppModel* _model;
    harlune::ui::SnackMessenger _snacks;
    QStringList _texts;
};

// Describe, questions, plan and build; the id of the app made (0: none).
qint64 runWizard(AppModel* model) {
    // Declared before the wizard, so it is destroyed after it and hears the snacks of the whole
    // run.
    const SnackLog snacks(model);
    harlune::ui::WizardModel wizard;
    wizard.setModel(model);
    model->apps().newJob();
    // The job and the model connection arrive separately, and the first step needs both.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.hasJob() && wizard.aiReady(); }, kWaitMs));
    wizard.business()->setText(QStringLiteral("Spoke & Co"));
    wizard.request()->setText(QStringLiteral("A bike repair shop: customers see our repairs and prices."));
    runTask(wizard.nextTask(), kEngineTime);
    if (!wizardAt(wizard, "questions")) {
        ADD_FAILURE() << "describe: " << wizard.stage().toStdString() << " "
                      << wizard.errorLine().toStdString() << " busy: " << wizard.busyText().toStdString()
                      << " request: " << wizard.request()->text().toStdString()
                      << " snacks: " << snacks.said();
        return 0;
    }
    // The stage can be reached before the questions are there, so their number is waited for on
    // its own. The peer's question is expected in second place, and its text is checked before it
    // is answered.
    if (!QTest::qWaitFor([&] { return wizard.questions().size() >= 2; }, kWaitMs)) {
        ADD_FAILURE() << "the questions did not come";
        return 0;
    }
    auto* collect = qobject_cast<harlune::ui::WizardQuestion*>(wizard.questions().at(1));
    if (!collect || collect->question() != QLatin1String("Do you collect bikes?")) {
        ADD_FAILURE() << "not the peer's question";
        return 0;
    }
    // Gives both a chosen option and free text, so both kinds of answer take part in the plan.
    collect->toggle(QStringLiteral("Yes"));
    collect->text()->setText(QStringLiteral("within 3 miles"));
    wizard.setWebsite(false);
    wizard.setDuz(false);

    runTask(wizard.makePlanTask(), kEngineTime);
    if (!wizardAt(wizard, "plan")) {
        ADD_FAILURE() << "plan: " << wizard.stage().toStdString() << " " << wizard.errorLine().toStdString()
                      << " snacks: " << snacks.said();
        return 0;
    }
    EXPECT_EQ(wizard.planName(), QStringLiteral("Spoke & Co"));
    // Level 3 must arrive in the job's plan as Access{true, true}, which is what the wait below
    // looks for.
    wizard.setAccess(QStringLiteral("services"), 3);
    // The change has to be in the job before the build starts, or the app could be built with the
    // old access. Each try fetches the job anew and holds it while the table, which lies inside
    // its plan, is read.
    if (!QTest::qWaitFor(
            [&] {
                const std::shared_ptr<harlune::BuildJob> job = model->apps().job();
                const harlune::TableSpec* table = job && job->plan ? job->plan->table("services") : nullptr;
                return table && table->access == harlune::Access{true, true};
            },
            kWaitMs)) {
        ADD_FAILURE() << "the access change did not reach the job";
        return 0;
    }

    runTask(wizard.buildTask(), std::chrono::seconds(90));
    // Reaching the last stage and being finished are two conditions, and the job's app id is read
    // after both hold.
    if (!wizardAt(wizard, "done") || !QTest::qWaitFor([&] { return wizard.finished(); }, kWaitMs)) {
        ADD_FAILURE() << "build: " << wizard.stage().toStdString() << " " << wizard.errorLine().toStdString()
                      << " snacks: " << snacks.said();
        return 0;
    }
    // A run can reach its end with a failed step, so each one is checked, and its note says why it
    // failed.
    for (const QVariant& step : wizard.steps())
        EXPECT_NE(step.toMap()[QStringLiteral("state")].toString(), QStringLiteral("failed"))
            << step.toMap()[QStringLiteral("note")].toString().toStdString();
    const std::shared_ptr<harlune::BuildJob> job = model->apps().job();
    // Copied before manageIt, because that call clears the job, as the check after it confirms.
    const qint64 id = job && job->appId ? *job->appId : 0;
    wizard.manageIt();
    EXPECT_EQ(model->apps().job(), nullptr);
    wizard.setModel(nullptr);
    return id;
}

TEST(BuilderRemote, TheWizardsFourStepsGiveTheSameAppInProcessAndOverTheLink) {
    ModelPeer peer;
    scriptBuilderPeer(peer);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // This function is shared by the whole process. It is kept here and put back once the local
    // engine is closed, so the remote half does not start with the local engine's folder.
    const std::function<QString()> previousSupportDir = harlune::Db::supportDir;
    const QString localData = folder.filePath(QStringLiteral("here"));
    useBuilderPeer(localData, peer);
    EngineTestModelOptions options;
    options.dataDir = localData;
    EngineTestModel local(std::move(options));
    ASSERT_NO_THROW(runTask(local.open(), kEngineTime));
    // The model hears the apps manager's job progress, as the engine host wires it.
    EngineTestModel* localModel = &local;
    local.appsManager().addListener([localModel] { localModel->notifyListeners(); });
    const qint64 localId = runWizard(&local);
    ASSERT_GT(localId, 0);
    // Read before the close that follows, as it uses the engine's open database.
    const AppContents here = appContents(local.engine().db(), local.dataDir(), localId);
    runTask(local.close(), kEngineTime);
    harlune::Db::supportDir = previousSupportDir;
    // Counted after the local engine has closed, so none of its chats can slip into the remote
    // run's share. More than two are expected, since questions, plan and fields take at least one
    // each.
    const size_t chatsHere = peer.chats().size();
    ASSERT_GT(chatsHere, 2u);

    RemoteEngineOptions remoteOptions;
    remoteOptions.engineDataDir = folder.filePath(QStringLiteral("there"));
    useBuilderPeer(remoteOptions.engineDataDir, peer);
    std::unique_ptr<RemoteEngine> remote;
    ASSERT_NO_THROW(remote = std::make_unique<RemoteEngine>(remoteOptions));
    std::unique_ptr<RemoteModel> model = remote->makeModel();
    ASSERT_TRUE(RemoteEngine::waitReady(*model));
    const qint64 remoteId = runWizard(model.get());
    ASSERT_GT(remoteId, 0);
    // The engine behind the link asked the peer as often as the one here did.
    EXPECT_EQ(peer.chats().size(), 2 * chatsHere);
    EXPECT_GE(remote->sentCount(QStringLiteral("apps.build")), 1);

    // The plan's tables with the owner's access change, the pages and the records.
    const harlune::AppSpec built = harlune::AppSpec::fromJson(here.row["spec"]);
    ASSERT_NE(built.table("services"), nullptr);
    EXPECT_EQ(built.table("services")->access, (harlune::Access{true, true}));
    EXPECT_EQ(here.row["name"], "Spoke & Co");
    std::unique_ptr<harlune::Db> remoteDb = openRemoteDb(*remote);
    const AppContents there = appContents(*remoteDb, remote->engineDataDir(), remoteId);
    EXPECT_EQ(there.row["name"], here.row["name"]);
    EXPECT_EQ(there.row["request"], here.row["request"]);
    // Compared before the whole spec, so that a difference in the tables shows up by itself.
    EXPECT_EQ(there.row["spec"]["tables"], here.row["spec"]["tables"]);
    EXPECT_EQ(there.row["spec"], here.row["spec"]);
    EXPECT_EQ(there.records, here.records);
    model->dispose();
}

TEST(BuilderRemote, TheBuilderWithoutItsHeadKeepsAProtectedAppOverTheLink) {
    std::unique_ptr<RemoteEngine> remote;
    ASSERT_NO_THROW(remote = std::make_unique<RemoteEngine>());
    std::unique_ptr<RemoteModel> model = remote->makeModel();
    ASSERT_TRUE(RemoteEngine::waitReady(*model));
    // The first app is the protected one. The second is the control: it shows that the delete
    // button is there when an app is not protected.
    qint64 ids[2] = {0, 0};
    const char* names[2] = {"Bean", "Crumb"};
    for (int i = 0; i < 2; ++i) {
        harlune::SetupAnswers answers;
        answers.name = names[i];
        answers.features = {{"duz", false}};
        // Assigned inside the macro so that a throw ends the test here, before an id of 0 is put
        // in the protected list.
        ASSERT_NO_THROW(ids[i] =
                            runTask(model->apps().createFromTemplate(*harlune::templateById("cafe"), answers),
                                    kEngineTime));
    }
    model->notifyListeners();

    // The page goes before the link does, so none of its reads is left waiting on a closed link.
    auto harness = std::make_unique<harlune::ui::testing::ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Builder")});
    harlune::ui::testing::ViewHarness& view = *harness;
    // The first app's id is written into the QML text as the one entry of protectedIds. The model
    // goes in as a plain pointer under the name "app", so the view must be gone before the model
    // is.
    QQuickItem* root = view.load(
        QStringLiteral("BuilderPage { width: parent.width; height: 868; model: app; showHead: false; "
                       "allowDescribe: false; protectedIds: [%1] }")
            .arg(ids[0]),
        {1100, 900}, {}, {{"app", QVariant::fromValue<QObject*>(model.get())}});
    ASSERT_TRUE(root) << view.errors().toStdString();
    auto* page = root->findChild<harlune::ui::BuilderPageModel*>();
    ASSERT_NE(page, nullptr);
    // The page fetches its list over the link, so the cards can be looked for once both apps have
    // arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->loaded() && page->apps().size() == 2; }, kWaitMs));
    view.grab();
    const auto shown = [&view](const QString& name) {
        QQuickItem* item = view.find(name);
        // An item that was not created and one that is hidden both count as not shown.
        return item && item->isVisible();
    };
    EXPECT_FALSE(shown(QStringLiteral("page-title")));
    EXPECT_FALSE(shown(QStringLiteral("describe-my-own")));
    EXPECT_FALSE(shown(QStringLiteral("describe-card")));
    const QString kept = QString::number(ids[0]);
    const QString other = QString::number(ids[1]);
    EXPECT_TRUE(shown(QStringLiteral("app-card-") + kept));
    EXPECT_TRUE(shown(QStringLiteral("open-") + kept));
    EXPECT_FALSE(shown(QStringLiteral("delete-app-") + kept));
    // Only the protected app lost its delete button.
    EXPECT_TRUE(shown(QStringLiteral("app-card-") + other));
    EXPECT_TRUE(shown(QStringLiteral("delete-app-") + other));
    // Its detail is told it may not be deleted either.
    page->openApp(static_cast<int>(ids[0]));
    EXPECT_FALSE(page->openCanDelete());
    // Returns to the list before the other app is opened, so each answer comes from a detail
    // opened afresh.
    page->back();
    page->openApp(static_cast<int>(ids[1]));
    EXPECT_TRUE(page->openCanDelete());
    page->back();
    view.grab();
    view.savePng(QStringLiteral("builder-remote-headless"));
    harness.reset();
    model->dispose();
}

} // namespace
} // namespace brenvik::testing::builder_remote_test
