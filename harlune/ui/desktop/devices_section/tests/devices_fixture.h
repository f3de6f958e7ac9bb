#pragma once

#include "harlune/ui/desktop/devices_section/phones_section_model.h"
#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_core/services/companion/host_client.h"
#include "harlune_core/services/companion/host_server.h"
#include "harlune_engine/host/local_api_host.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace harlune::desk::testing {

// A paired device as the test drives it: its row, its token and, once joined, its own link to the host.
struct TestDevice {
    qint64 id = 0;
    QString name{};
    QString token{};
    // The device's clock: never moved, so a lost link is not opened again behind the test's back.
    platform::ManualClock clock{};
    std::unique_ptr<HostClient> client{};
    std::vector<Json> events{};

    bool got(const char* type) const {
        for (const Json& event : events)
            if (event.value("type", "") == type)
                return true;
        return false;
    }
    // The last event of this type; null when none came.
    Json last(const char* type) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->value("type", "") == type)
                return *it;
        return nullptr;
    }
};

// The desktop state over a real engine whose host server listens on loopback once the owner finished the
// first-run setup, with devices paired straight into its table and joined by real companion clients.
class DevicesTest : public DeskEngineTest {
protected:
    void SetUp() override {
        DeskEngineTest::SetUp();
        customise = [this](AppStateOptions& made) {
            made.engine.hostAddress = QHostAddress(QHostAddress::LocalHost);
            made.engine.discoverTarget = QHostAddress(QHostAddress::LocalHost);
            if (takenPort)
                made.engine.hostPort = takenPort;
        };
    }
    void TearDown() override {
        for (auto& device : devices)
            if (device->client)
                platform::testing::runTask(device->client->close());
        devices.clear();
        section.reset();
        DeskEngineTest::TearDown();
    }

    // Starts the engine and signs the owner in through the first-run setup, which starts the host side.
    void startHost() {
        startState();
        ASSERT_EQ(state->gateKey(), "setup");
        const User owner = platform::testing::runTask(
            engine().auth().createUser(QStringLiteral("Ana Owner"), QStringLiteral("ana"),
                                       QStringLiteral("a long password"), Role::owner));
        platform::testing::runTask(state->finishSetup(owner), std::chrono::seconds(60));
        ASSERT_NE(engine().hostServer(), nullptr);
    }
    // startHost() with the host's port held by another listener first.
    void startHostOnATakenPort() {
        blocker = std::make_unique<QTcpServer>();
        ASSERT_TRUE(blocker->listen(QHostAddress(QHostAddress::LocalHost)));
        takenPort = blocker->serverPort();
        startHost();
    }

    LocalApiHost& local() { return *dynamic_cast<LocalApiHost*>(engine().hostServer()); }
    HostServer& server() { return local().server(); }
    QString base() { return QStringLiteral("http://127.0.0.1:%1").arg(local().port()); }

    // A device paired as the host pairs one; not connected.
    TestDevice& pairDevice(const QString& name, const QString& platformName) {
        auto device = std::make_unique<TestDevice>();
        const DeviceTokens::Added added = server().devices().add(name, platformName);
        device->id = added.id;
        device->name = name;
        device->token = added.token;
        devices.push_back(std::move(device));
        return *devices.back();
    }
    // Opens the device's event socket with a real companion client; true once the host counts it.
    bool join(TestDevice& device) {
        HostClientOptions clientOptions;
        clientOptions.clock = &device.clock;
        device.client = std::make_unique<HostClient>(base(), device.token, clientOptions);
        TestDevice* target = &device;
        QObject::connect(device.client.get(), &HostClient::events, device.client.get(),
                         [target](const Json& event) { target->events.push_back(event); });
        platform::testing::runTask(device.client->connect());
        return QTest::qWaitFor([&] { return engine().hostServer()->deviceConnected(device.id); }, 10'000);
    }
    // The device's link ends from its side; true once the host has let it go.
    bool leave(TestDevice& device) {
        platform::testing::runTask(device.client->close());
        return QTest::qWaitFor([&] { return !engine().hostServer()->deviceConnected(device.id); }, 10'000);
    }

    // The section's view model over the state, as a view makes it.
    PhonesSectionModel& sectionModel() {
        if (!section) {
            section = std::make_unique<PhonesSectionModel>();
            section->setModelObject(state.get());
        }
        return *section;
    }
    const DeviceRow* row(const TestDevice& device) { return sectionModel().devices()->find(device.id); }

    QStringList auditLines() {
        QStringList lines;
        for (const DbRow& line : engine().db().query(QStringLiteral("audit")))
            lines.append(line.text(QStringLiteral("what")));
        return lines;
    }
    std::optional<DbRow> deviceRecord(qint64 id) {
        const QList<DbRow> rows =
            engine().db().query(QStringLiteral("devices"), DbQuery{QStringLiteral("id = ?"), {id}});
        return rows.isEmpty() ? std::nullopt : std::optional<DbRow>(rows.first());
    }

    // Saves what the view shows under the test's folder and, when HARLUNE_PNG_DIR is set, there too.
    void savePicture(harlune::ui::testing::ViewHarness& view, const QString& name) {
        const QImage image = view.grab();
        const QString own = dir.filePath(QStringLiteral("png"));
        ASSERT_TRUE(QDir().mkpath(own));
        EXPECT_TRUE(image.save(own + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
        const QString wanted = qEnvironmentVariable("HARLUNE_PNG_DIR");
        if (!wanted.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(wanted));
            EXPECT_TRUE(image.save(wanted + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
        }
    }

    std::deque<std::unique_ptr<TestDevice>> devices;
    std::unique_ptr<PhonesSectionModel> section;
    // Holds the host's port in the tests where another program has it.
    std::unique_ptr<QTcpServer> blocker;
    quint16 takenPort = 0;
};

} // namespace harlune::desk::testing
