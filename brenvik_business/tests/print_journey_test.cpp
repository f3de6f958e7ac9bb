// Tickets through the program as it runs in the shop: the owner signed in in cloud mode against the cloud
// stand-in and its engine, a receipt printer on the shop's network played by a TCP listener, and orders
// that customers send to the business's website, which the engine's own app server takes over HTTP.

#include "brenvik_business/tests/started_program.h"

#include "brenvik_app/src/cloud/printing/printer_connection.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/print/testing/printer_standin.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using harlune::testing::PrinterStandIn;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

// The kitchen printer's address on the shop's network.
const QString kKitchenHost = QStringLiteral("192.168.1.50");

// A connection to the kitchen printer that reaches the printer stand-in on this machine instead.
class StandInConnection final : public PrinterConnection {
public:
    StandInConnection(std::unique_ptr<PrinterConnection> tcp, quint16 port)
        : _tcp(std::move(tcp))
        , _port(port) {
        connect(_tcp.get(), &PrinterConnection::changed, this, &PrinterConnection::changed);
    }

    void open(const QString& host, quint16 port) override {
        if (host == kKitchenHost && port == 9100)
            _tcp->open(QStringLiteral("127.0.0.1"), _port);
        else
            _tcp->open(host, port);
    }
    State state() const override { return _tcp->state(); }
    void write(const QByteArray& bytes) override { _tcp->write(bytes); }
    qint64 unsentBytes() const override { return _tcp->unsentBytes(); }
    qint64 readableBytes() const override { return _tcp->readableBytes(); }
    QByteArray read(qint64 max) override { return _tcp->read(max); }
    void close() override { _tcp->close(); }
    void abort() override { _tcp->abort(); }

private:
    std::unique_ptr<PrinterConnection> _tcp;
    quint16 _port;
};

// The shop's network as this device reaches it: real TCP sockets, the kitchen printer at the stand-in.
class ShopNetwork final : public PrinterConnector {
public:
    explicit ShopNetwork(quint16 printerPort)
        : _port(printerPort) {}
    std::unique_ptr<PrinterConnection> connection() override {
        return std::make_unique<StandInConnection>(_sockets.connection(), _port);
    }

private:
    TcpPrinterConnector _sockets;
    quint16 _port;
};

std::unique_ptr<harlune::Db> engineDb(const testing::RemoteEngine& remote) {
    return harlune::Db::openFile(
        QDir(remote.engineDataDir()).filePath(QString::fromLatin1(harlune::Db::fileName)));
}

// The kitchen printer in the site settings of the business's app, as the owner sets it up in the app on the
// engine's computer; the app starts again on them.
void setKitchenPrinter(const testing::RemoteEngine& remote, RemoteModel& engine) {
    const QList<harlune::DbRow> apps =
        engineDb(remote)->select(QStringLiteral("SELECT id, spec FROM apps ORDER BY id LIMIT 1"));
    ASSERT_FALSE(apps.isEmpty());
    const qint64 app = apps.first().integer(QStringLiteral("id"));
    harlune::AppSpec spec =
        harlune::AppSpec::fromJson(Json::parse(apps.first().text(QStringLiteral("spec")).toStdString()));
    const Json kitchen{{"id", "kit"}, {"name", "Kitchen"}, {"link", "network"}, {"address", "192.168.1.50"}};
    spec.site.emplace_back("printers", Json::array({kitchen}).dump());
    runTask(engine.call(QStringLiteral("db.update"),
                        Json::array({"apps", app, Json{{"spec", spec.toJson().dump()}}})),
            20s);
    runTask(engine.call(QStringLiteral("apps.stop"), Json::array({app})), 20s);
    runTask(engine.call(QStringLiteral("apps.start"), Json::array({app})), 20s);
}

// The business's website as a customer's browser reaches it: the app server of the engine's ordering app.
class Website {
public:
    explicit Website(const testing::RemoteEngine& remote) {
        const QList<harlune::DbRow> apps =
            engineDb(remote)->select(QStringLiteral("SELECT port, pin FROM apps ORDER BY id LIMIT 1"));
        if (apps.isEmpty())
            throw std::runtime_error("the business has no app");
        _port = int(apps.first().integer(QStringLiteral("port")));
        _pin = apps.first().text(QStringLiteral("pin")).toUtf8();
    }

    // The owner's dishes, put on the menu with the app's manager key.
    void addDishes(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            send("POST", QStringLiteral("menu_items"),
                 Json{{"name", name}, {"category", "Pizza"}, {"price", 9.5}}, true);
    }

    Json send(const QByteArray& method, const QString& table, const Json& body = Json(),
              bool manager = false) {
        platform::http::ClientRequest request;
        // The website's own pages mark a visitor's requests; the owner's carry the app's key.
        if (manager)
            request.setHeader("x-key", _pin);
        else
            request.setHeader("x-visitor", "1");
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/t/%2").arg(_port).arg(table));
        if (!body.is_null()) {
            request.setHeader("content-type", "application/json");
            request.body = QByteArray::fromStdString(body.dump());
        }
        const platform::http::ClientResponse answer = runTask(_http.send(request), 20s);
        if (answer.status != 200)
            throw std::runtime_error(method.toStdString() + " " + table.toStdString() +
                                     ": the website answered " + std::to_string(answer.status) + ": " +
                                     answer.body.toStdString());
        return Json::parse(answer.body.toStdString());
    }

    // The id of the dish of that name on the menu.
    qint64 dish(const std::string& name) {
        const Json menu = send("GET", QStringLiteral("menu_items"));
        for (const Json& item : menu)
            if (item.value("name", std::string()) == name)
                return item.at("id").get<qint64>();
        throw std::runtime_error("no dish " + name + " on the menu " + menu.dump());
    }

    struct Placed {
        // The order's record.
        qint64 id = 0;
        // The number the customer is told; it is also the one the ticket carries.
        qint64 number = 0;
    };

    // A collection order of these dishes as the website's order form sends it.
    Placed order(const std::string& customer, const std::vector<std::pair<std::string, int>>& dishes) {
        Json items = Json::array();
        for (const auto& [name, qty] : dishes)
            items.push_back(Json{{"id", dish(name)}, {"qty", qty}});
        const Json saved = send(
            "POST", QStringLiteral("orders"),
            Json{{"name", customer}, {"phone", "07700 900123"}, {"type", "Collection"}, {"items", items}});
        return Placed{saved.at("id").get<qint64>(), saved.at("number").get<qint64>()};
    }

private:
    int _port = 0;
    QByteArray _pin;
    platform::http::HttpClient _http;
};

// The owner's program in cloud mode over a set-up business whose kitchen printer is on the shop's network.
class PrintJourney : public ::testing::Test {
protected:
    void SetUp() override {
        setUpBusiness(remote);
        std::unique_ptr<RemoteModel> engine = remote.makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
        setKitchenPrinter(remote, *engine);
        if (HasFatalFailure())
            return;
        website = std::make_unique<Website>(remote);
        website->addDishes({"Margherita", "Pepperoni", "Garlic bread"});
        auto secrets = std::make_shared<platform::testing::MemorySecureStore>();
        ProgramSetup setup{
            .apiBase = remote.cloud().url().toString(), .secrets = secrets, .before = [&](Prefs prefs) {
                keepOwnerSignIn(remote, std::move(prefs), secrets);
            }};
        setup.devices.printerNetwork = std::make_shared<ShopNetwork>(printer.port());
        program = std::make_unique<StartedProgram>(QStringLiteral("cloud"), std::move(setup));
        ASSERT_TRUE(program->started);
    }

    // My business → Devices → Printers, as the owner walks to the kitchen printer.
    void openPrinters() {
        ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
        ASSERT_NO_FATAL_FAILURE(pressHubTile(*program, QStringLiteral("hub-devices")));
        ASSERT_TRUE(program->waitShown(QStringLiteral("devices-printers")))
            << program->shot(QStringLiteral("print-journey-no-printers-row")).toStdString();
        harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("devices-printers")));
        ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("printer-kit")) != nullptr; }, 30s))
            << program->shot(QStringLiteral("print-journey-no-printer")).toStdString();
    }

    PrinterStandIn printer;
    testing::RemoteEngine remote;
    std::unique_ptr<Website> website;
    std::unique_ptr<StartedProgram> program;
};

TEST_F(PrintJourney, AWebsiteOrderPrintsByItselfAndAgainFromItsPrintButtonAndAPersianOneAsAPicture) {
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program));
    const Website::Placed placed = website->order("Ada Guest", {{"Margherita", 2}, {"Garlic bread", 1}});
    ASSERT_TRUE(waitUntil([&] { return printer.tickets() == 1; }, 30s)) << "nothing printed";
    ASSERT_FALSE(printer.decodeError()) << printer.decodeError()->reason.toStdString();
    const QString ticket = printer.printed().front().texts().join(u'\n');
    EXPECT_TRUE(ticket.contains(u'#' + QString::number(placed.number))) << ticket.toStdString();
    for (const QString& dish : {QStringLiteral("Margherita"), QStringLiteral("Garlic bread")})
        EXPECT_TRUE(ticket.contains(dish)) << dish.toStdString() << " missing from\n" << ticket.toStdString();

    // The order's print button on My business → today's orders prints it once more on the printer chosen.
    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("today-orders")));
    ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("print-") + QString::number(placed.id)));
    ASSERT_TRUE(program->waitShown(QStringLiteral("print-on-kit")))
        << program->shot(QStringLiteral("print-journey-no-sheet")).toStdString();
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("print-on-kit")));
    ASSERT_TRUE(waitUntil([&] { return printer.tickets() == 2; }, 30s)) << "the asked print never came";
    EXPECT_TRUE(printer.printed().back().texts().join(u'\n').contains(u'#' + QString::number(placed.number)));

    // Persian letters are beyond the printer's code page: the ticket comes as a picture.
    website->order("سارا رضایی", {{"Pepperoni", 1}});
    ASSERT_TRUE(waitUntil([&] { return printer.tickets() == 3; }, 30s));
    const harlune::testing::DecodedTicket& persian = printer.printed().back();
    EXPECT_GT(persian.rasterHeight, 0);
    EXPECT_GT(persian.rasterWidth, 0);
    EXPECT_FALSE(printer.decodeError());
    persian.savePng(program->shot(QStringLiteral("print-journey-window")) + QStringLiteral(".ticket.png"));
}

TEST_F(PrintJourney, APrinterThatRefusedTheFirstTryGetsTheTicketOnALaterPollExactlyOnce) {
    ASSERT_NO_FATAL_FAILURE(openPrinters());
    printer.goAway();
    website->order("Ada Guest", {{"Margherita", 1}});
    // The printers page shows the station's failed try.
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("station-problem")) != nullptr; }, 30s))
        << program->shot(QStringLiteral("print-journey-no-problem")).toStdString();
    ASSERT_TRUE(printer.comeBack());
    ASSERT_TRUE(waitUntil([&] { return printer.tickets() == 1; }, 30s)) << "never printed";
    // The station's next poll goes by: the job does not come out again.
    const int takes = remote.sentCount(QStringLiteral("print.take"));
    ASSERT_TRUE(waitUntil([&] { return remote.sentCount(QStringLiteral("print.take")) > takes; }, 30s));
    EXPECT_EQ(printer.tickets(), 1);
    EXPECT_EQ(printer.connections(), 1);
}

} // namespace
} // namespace brenvik
