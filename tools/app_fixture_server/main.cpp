// Serves one business app on 127.0.0.1 the way a running app is served, over a fresh database in the given
// folder. Prints one JSON line {"port", "db", "app"} once it listens; runs until it is stopped. Every
// answer of status 500 is logged to standard error as "app <name>: <path> failed: <error>".
// "--draft <layout>" gives the server a pending draft of the site, as the apps manager does after a change
// not yet confirmed; the ready line then also carries its preview "token" (always the same) and "rev".
// "--public-mcp" also serves the public assistant side (the OAuth paths and endpoints) as a running app
// will, for the browser tests of its consent page.
// "--table-chat" wires the table assistant with a scripted stand-in for the outside model service, so the
// table chat's real events, cards, baskets and orders run without a model. "--imaging" gives the server the
// engine's site-imaging service, as a running app has it (sized photos, the QR studio). "--printing" gives
// the app the engine's print job store, so orders can be sent to its printers. "--now <ms>" starts the
// server's wall clock at that moment (it runs on from there), so pages whose browser clock is set to the same
// moment see the same opening hours whatever the time of day the test runs at. Each line read from standard
// input names a manager view (an empty line for the dashboard); the answer is one JSON line {"link"} with a
// fresh one-time link to the manager page, as the engine's button makes.

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/print/print_job_store.h"
#include "harlune_apps/public_mcp/public_routes.h"
#include "harlune_apps/site_services/photos/image_site_imaging.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_apps/table_chat/table_chat.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json.h"
#include "platform/process/end_with_application.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

using harlune::AppData;
using harlune::AppServer;
using harlune::Db;

// Far more than a scanner run sends to one route.
constexpr int kRaisedLimitFactor = 100'000;

struct FixtureOptions {
    QString folder;
    Json layout;
    Json records;
    int dishes = 0;
    QString dishTable;
    quint16 port = 0;
    QString pin;
    QString toolKey;
    QString tableSecret;
    bool paused = false;
    bool raiseLimits = false;
    // The layout of a pending draft, served as the preview.
    std::optional<Json> draft;
    // The audiences of the public assistant side ("customers,team"); empty leaves it out.
    QString publicMcp;
    bool tableChat = false;
    bool imaging = false;
    bool printing = false;
    // The wall clock's start in milliseconds since 1970; none: the system clock as it is.
    std::optional<qint64> now;
};

// The system clock moved to a given moment: the wall time runs on from there; the steady time is the
// system's.
class ShiftedClock final : public platform::Clock {
public:
    explicit ShiftedClock(qint64 startMs)
        : _shiftMs(startMs - platform::systemClock().nowMs()) {}
    qint64 nowMs() const override { return platform::systemClock().nowMs() + _shiftMs; }
    std::chrono::steady_clock::time_point steadyNow() const override {
        return platform::systemClock().steadyNow();
    }

private:
    qint64 _shiftMs = 0;
};

std::optional<Json> readJsonFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return platform::parseJson(QString::fromUtf8(file.readAll()));
}

// A plausible menu: names, prices from £3.50 upwards, a few sections and a line of description each.
Json generatedDish(int n) {
    static const char* const sections[] = {"Starters", "Mains", "Grill", "Sides", "Desserts", "Drinks"};
    return Json{{"name", "Dish " + std::to_string(n + 1)},
                {"price", 3.5 + (n % 40) * 0.25},
                {"category", sections[n % 6]},
                {"description", "Slow-cooked with herbs, served with bread and a small salad (" +
                                    std::to_string(n % 7 + 1) + " pieces)."},
                {"available", true}};
}

struct RunningFixture {
    // The clock of the data and the server, which keep a reference to it.
    std::unique_ptr<platform::Clock> shifted;
    std::unique_ptr<Db> db;
    std::optional<AppData> data;
    // Outlives the server, which keeps a pointer to it.
    std::unique_ptr<harlune::ImageSiteImaging> imaging;
    std::unique_ptr<AppServer> server;
    std::unique_ptr<harlune::TableChat> chat;
};

Json toolResult(const harlune::ToolOutcome& outcome) {
    std::optional<Json> value = platform::parseJson(outcome.text);
    return value && value->is_object() ? *value : Json::object();
}

// The scripted model answers the guest's last message the way a model with the table tools would:
//   "order [N] <words>": searches the menu for the words and proposes N of the best match;
//   a message about the menu or a kind of dish: searches the menu (the guest sees the cards);
//   a message with a photo: says so and searches for pizza;
//   "broken": the service fails; anything else: a plain reply of a few sentences.
QCoro::Task<QString> scriptedTableChat(std::vector<harlune::ChatMessage> messages,
                                       harlune::ToolBindings tools, harlune::ToolLoop::Call run) {
    const harlune::ChatMessage* last = nullptr;
    for (auto it = messages.rbegin(); it != messages.rend() && !last; ++it)
        if (it->role() == QLatin1String("user"))
            last = &*it;
    const QString said = last ? last->content().trimmed().toLower() : QString();
    const bool withPhoto = last && !last->images().isEmpty();
    harlune::ToolBindingPtr search;
    harlune::ToolBindingPtr propose;
    for (const harlune::ToolBindingPtr& each : tools) {
        if (each->fnName == QLatin1String("search_menu"))
            search = each;
        if (each->fnName == QLatin1String("propose_order"))
            propose = each;
    }
    if (said.contains(QLatin1String("broken")))
        throw std::runtime_error("the scripted model service is down");
    static const QRegularExpression orderWords(QStringLiteral("^order\\s+(?:(\\d+)\\s+)?(.+)$"));
    const QRegularExpressionMatch order = orderWords.match(said);
    if (order.hasMatch() && search && propose) {
        const Json query{{"query", order.captured(2).toStdString()}};
        QCoro::Task<harlune::ToolOutcome> searching = run(search, query);
        const harlune::ToolOutcome found = co_await std::move(searching);
        const Json dishes = toolResult(found).value("dishes", Json::array());
        if (!dishes.is_array() || dishes.empty())
            co_return QStringLiteral("Sorry, I couldn’t find that on the menu.");
        const int qty = order.captured(1).isEmpty() ? 1 : order.captured(1).toInt();
        const Json items{{"items", Json::array({Json{{"id", dishes[0]["id"]}, {"qty", qty}}})},
                         {"notes", "Scripted order"}};
        QCoro::Task<harlune::ToolOutcome> proposing = run(propose, items);
        const harlune::ToolOutcome shown = co_await std::move(proposing);
        if (shown.isError || !toolResult(shown).contains("items"))
            co_return QStringLiteral("Sorry, I couldn’t put that order together.");
        co_return QStringLiteral("Here’s your basket for the table. Check it and tap “Place order”.");
    }
    static const QRegularExpression menuWords(
        QStringLiteral("menu|pizza|pasta|dessert|drink|starter|vegan|vegetarian"));
    if ((withPhoto || said.contains(menuWords)) && search) {
        const Json query{{"query", withPhoto ? std::string("pizza") : said.toStdString()}};
        QCoro::Task<harlune::ToolOutcome> searching = run(search, query);
        const harlune::ToolOutcome found = co_await std::move(searching);
        (void)found;
        co_return withPhoto ? QStringLiteral("I see your photo. It looks like pizza! Here is what we have.")
                            : QStringLiteral("Here is what we have. Ask me about any of them!");
    }
    co_return QStringLiteral("Happy to help. Ask me about the menu, or say “order” and a dish!");
}

QCoro::Task<void> scriptedChatRoutes(harlune::TableChat* chat, platform::http::Request request,
                                     harlune::SiteReply reply, QString routePath) {
    co_await chat->chatRoutes(std::move(request), reply, std::move(routePath));
}

// Answers each line of standard input with a manager link of the running server; stops at its end.
void answerLinkRequests(QCoreApplication& app, RunningFixture& running) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    auto pending = std::make_shared<std::string>();
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier, pending, &running] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending->append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end = pending->find('\n'); end != std::string::npos; end = pending->find('\n')) {
            const QString view = QString::fromStdString(pending->substr(0, end)).trimmed();
            pending->erase(0, end + 1);
            Json answer = Json::object();
            try {
                if (running.server)
                    answer["link"] = platform::toStdString(running.server->managerLinks.make(view));
            } catch (const std::invalid_argument& refused) {
                answer["error"] = refused.what();
            }
            std::printf("%s\n", answer.dump().c_str());
            std::fflush(stdout);
        }
    });
}

QCoro::Task<void> serveFixture(FixtureOptions options, RunningFixture& running) {
    // The audiences are the site setting that switches the public side on, stored with the layout.
    if (!options.publicMcp.isEmpty()) {
        if (!options.layout["site"].is_object())
            options.layout["site"] = Json::object();
        options.layout["site"]["mcp"] = platform::toStdString(options.publicMcp);
    }
    if (options.now)
        running.shifted = std::make_unique<ShiftedClock>(*options.now);
    platform::Clock& clock = running.shifted ? *running.shifted : platform::systemClock();
    Db::supportDir = [folder = options.folder] { return folder; };
    running.db = Db::open();
    running.db->setClock(clock);
    const qint64 appId = running.db->insert(
        QStringLiteral("apps"),
        {{QStringLiteral("name"), platform::toQString(options.layout.value("name", std::string("App")))},
         {QStringLiteral("request"), QString()},
         {QStringLiteral("spec"), platform::toQString(options.layout.dump())},
         {QStringLiteral("port"), 0},
         {QStringLiteral("pin"), options.pin},
         {QStringLiteral("created_at"), 0},
         {QStringLiteral("updated_at"), 0}});
    harlune::SqliteRowStore& rows = harlune::SqliteRowStore::of(*running.db);
    const qint64 now = clock.nowMs();
    for (const auto& [table, list] : options.records.items()) {
        if (!list.is_array())
            continue;
        const QString tableName = QString::fromStdString(table);
        for (const Json& record : list) {
            const QString text = platform::toQString(record.dump());
            co_await rows.add(appId, tableName, text, now, now);
        }
    }
    for (int n = 0; n < options.dishes; ++n) {
        const QString text = platform::toQString(generatedDish(n).dump());
        co_await rows.add(appId, options.dishTable, text, now, now);
    }
    running.data.emplace(rows, *running.db, appId, harlune::AppSpec::fromJson(options.layout), clock);
    if (options.printing)
        running.data->setPrintJobs(std::make_shared<harlune::SqlitePrintJobStore>(*running.db));
    const QString files = QDir(options.folder).filePath(QStringLiteral("apps/%1/files").arg(appId));
    QDir().mkpath(files);
    running.server = std::make_unique<AppServer>(*running.data, options.pin, options.toolKey,
                                                 options.tableSecret, files, clock);
    AppServer* server = running.server.get();
    if (!options.publicMcp.isEmpty()) {
        running.server->publicMcpRoutes = [server](platform::http::Request request,
                                                   harlune::SiteReply reply) {
            return harlune::publicRoutes(*server, std::move(request), std::move(reply));
        };
    }
    if (options.imaging) {
        running.imaging = std::make_unique<harlune::ImageSiteImaging>();
        running.server->imaging = running.imaging.get();
    }
    if (options.tableChat) {
        running.chat = std::make_unique<harlune::TableChat>(*server, scriptedTableChat);
        harlune::TableChat* const chat = running.chat.get();
        running.server->chatRoutes = [chat](platform::http::Request request, harlune::SiteReply reply,
                                            QString routePath) {
            return scriptedChatRoutes(chat, std::move(request), reply, std::move(routePath));
        };
    }
    // Site edits are stored where the apps manager keeps layouts: the app's row.
    Db* db = running.db.get();
    running.server->hooks.saveSiteSpec = [db, appId](harlune::AppSpec spec) -> QCoro::Task<void> {
        db->update(QStringLiteral("apps"), appId,
                   {{QStringLiteral("spec"), platform::toQString(spec.toJson().dump())}});
        co_return;
    };
    // As the apps manager's record watcher does: every change of a record moves the site's revision, so
    // kept answers follow the records.
    AppData::watch(*running.db,
                   [server](qint64, std::optional<QString>, std::optional<qint64>) { ++server->rev; });
    // Scanners send thousands of requests from one address; the limits would turn them away unheard.
    if (options.raiseLimits)
        running.server->guards.raiseLimits(kRaisedLimitFactor);
    running.server->start(options.port, QHostAddress::LocalHost);
    // Set after the start, which clears it as a restart of a paused app does.
    running.server->paused = options.paused;
    Json ready{{"port", running.server->httpServer->port()},
               {"db", QDir(options.folder).filePath(QStringLiteral("harlune.db")).toStdString()},
               {"app", appId}};
    if (options.draft) {
        harlune::AppDraft draft;
        draft.spec = harlune::AppSpec::fromJson(*options.draft);
        draft.token = QStringLiteral("fixture-preview-token");
        draft.rev = 1;
        draft.started = now;
        ready["token"] = platform::toStdString(draft.token);
        ready["rev"] = draft.rev;
        running.server->draft = std::move(draft);
    }
    std::printf("%s\n", ready.dump().c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption folderOption(
        QStringLiteral("data"), QStringLiteral("A folder for the database."), QStringLiteral("folder"));
    const QCommandLineOption layoutOption(QStringLiteral("layout"), QStringLiteral("The app layout (JSON)."),
                                          QStringLiteral("file"));
    const QCommandLineOption recordsOption(QStringLiteral("records"),
                                           QStringLiteral("Records by table (JSON object of arrays)."),
                                           QStringLiteral("file"));
    const QCommandLineOption dishesOption(QStringLiteral("dishes"),
                                          QStringLiteral("Generated dishes to add."), QStringLiteral("count"),
                                          QStringLiteral("0"));
    const QCommandLineOption dishTableOption(QStringLiteral("dish-table"),
                                             QStringLiteral("The table the dishes go to."),
                                             QStringLiteral("table"), QStringLiteral("menu"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The port; 0 takes a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption pinOption(QStringLiteral("pin"), QStringLiteral("The manager PIN."),
                                       QStringLiteral("pin"), QStringLiteral("4321"));
    const QCommandLineOption toolKeyOption(QStringLiteral("tool-key"), QStringLiteral("The tool key."),
                                           QStringLiteral("key"), QStringLiteral("fixture-tool-key"));
    const QCommandLineOption secretOption(QStringLiteral("table-secret"),
                                          QStringLiteral("The table codes' key."), QStringLiteral("key"),
                                          QStringLiteral("fixture-table-secret-of-forty-three-letters"));
    const QCommandLineOption pausedOption(QStringLiteral("paused"), QStringLiteral("Serve the app paused."));
    const QCommandLineOption raiseLimitsOption(
        QStringLiteral("raise-limits"),
        QStringLiteral("Let every request limit take many times its hits, for injection scanners."));
    const QCommandLineOption publicMcpOption(
        QStringLiteral("public-mcp"),
        QStringLiteral("Serve the public assistant side for these audiences, e.g. customers,team."),
        QStringLiteral("audiences"));
    const QCommandLineOption tableChatOption(
        QStringLiteral("table-chat"),
        QStringLiteral("Serve the table assistant with a scripted stand-in for the model service."));
    const QCommandLineOption imagingOption(
        QStringLiteral("imaging"),
        QStringLiteral("Give the server the site-imaging service (the QR studio)."));
    const QCommandLineOption printingOption(
        QStringLiteral("printing"), QStringLiteral("Give the app a print job store, as the engine does."));
    const QCommandLineOption nowOption(
        QStringLiteral("now"),
        QStringLiteral("Start the server's wall clock at this moment (ms since 1970)."),
        QStringLiteral("ms"));
    const QCommandLineOption draftOption(
        QStringLiteral("draft"), QStringLiteral("A pending draft's layout (JSON), served as the preview."),
        QStringLiteral("file"));
    parser.addOptions({folderOption, layoutOption, recordsOption, dishesOption, dishTableOption, portOption,
                       pinOption, toolKeyOption, secretOption, pausedOption, raiseLimitsOption,
                       publicMcpOption, draftOption, tableChatOption, imagingOption, printingOption,
                       nowOption});
    parser.addHelpOption();
    parser.process(app);

    FixtureOptions options;
    options.folder = parser.value(folderOption);
    bool dishesOk = false;
    bool portOk = false;
    options.dishes = parser.value(dishesOption).toInt(&dishesOk);
    const uint port = parser.value(portOption).toUInt(&portOk);
    const std::optional<Json> layout = readJsonFile(parser.value(layoutOption));
    std::optional<Json> records = Json::object();
    if (parser.isSet(recordsOption))
        records = readJsonFile(parser.value(recordsOption));
    std::optional<Json> draft;
    if (parser.isSet(draftOption))
        draft = readJsonFile(parser.value(draftOption));
    const bool draftOk = !parser.isSet(draftOption) || (draft && draft->is_object());
    bool nowOk = true;
    if (parser.isSet(nowOption))
        options.now = parser.value(nowOption).toLongLong(&nowOk);
    if (options.folder.isEmpty() || !layout || !layout->is_object() || !records || !records->is_object() ||
        !draftOk || !nowOk || !dishesOk || options.dishes < 0 || !portOk || port > 65535) {
        std::fprintf(stderr,
                     "usage: harlune_app_fixture_server --data FOLDER --layout JSON-FILE "
                     "[--records JSON-FILE] [--dishes N] [--dish-table T] [--port N] [--pin PIN] "
                     "[--tool-key KEY] [--table-secret KEY] [--paused] [--raise-limits] "
                     "[--public-mcp AUDIENCES] [--draft JSON-FILE] [--table-chat] [--imaging] [--printing] "
                     "[--now MS]\n");
        return 2;
    }
    options.layout = *layout;
    options.records = *records;
    options.dishTable = parser.value(dishTableOption);
    options.port = quint16(port);
    options.pin = parser.value(pinOption);
    options.toolKey = parser.value(toolKeyOption);
    options.tableSecret = parser.value(secretOption);
    options.paused = parser.isSet(pausedOption);
    options.raiseLimits = parser.isSet(raiseLimitsOption);
    options.publicMcp = parser.value(publicMcpOption).trimmed();
    options.tableChat = parser.isSet(tableChatOption);
    options.imaging = parser.isSet(imagingOption);
    options.printing = parser.isSet(printingOption);
    options.draft = std::move(draft);

    // Killed with the test that started it (node or a script), so its port and database do not stay.
    platform::endWithParent();
    RunningFixture running;
    answerLinkRequests(app, running);
    // Started inside the loop, so a failure's exit() is not lost before exec() runs.
    QTimer::singleShot(0, &app, [&] {
        platform::startGuarded(&app, serveFixture(std::move(options), running),
                               [](std::exception_ptr failure) {
                                   std::fprintf(stderr, "harlune_app_fixture_server: %s\n",
                                                platform::failureMessage(failure).toUtf8().constData());
                                   QCoreApplication::exit(1);
                               });
    });
    const int code = app.exec();
    if (running.server)
        running.server->stop();
    return code;
}
