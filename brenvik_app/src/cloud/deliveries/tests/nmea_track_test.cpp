#include "brenvik_app/src/cloud/deliveries/driver_control.h"
#include "brenvik_app/src/cloud/deliveries/drivers_api.h"
#include "brenvik_app/src/cloud/deliveries/tests/deliveries_fixture.h"
#include "brenvik_app/src/cloud/deliveries/tests/location_test_doubles.h"
#include "brenvik_app/src/cloud/deliveries/tracking/device_location_source.h"
#include "platform/testing/checkout_paths.h"

#include <QBuffer>
#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QTest>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace brenvik::deliveries_testing {
namespace {

using namespace std::chrono_literals;

// The street's nodes in the geo stand-in's York fixture, in the way's order.
std::vector<LatLng> nmeaStreet(const char* name) {
    QFile file(platform::testing::sourcePath(
        QStringLiteral(CLOUD_STANDIN_FIXTURES "/../../geo/fixtures/york.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const Json fixture = platform::parseJson(file.readAll()).value_or(Json());
    std::map<qint64, LatLng> nodes;
    for (const Json& node : fixture["nodes"])
        nodes[node["id"].get<qint64>()] = LatLng{node["lat"].get<double>(), node["lon"].get<double>()};
    for (const Json& way : fixture["ways"]) {
        if (way["tags"].value("name", std::string()) != name)
            continue;
        std::vector<LatLng> points;
        for (const Json& id : way["nodes"])
            points.push_back(nodes.at(id.get<qint64>()));
        return points;
    }
    ADD_FAILURE() << "no street " << name;
    return {};
}

// Each stretch between nodes in `steps` equal parts.
std::vector<LatLng> nmeaAlong(const std::vector<LatLng>& nodes, int steps) {
    std::vector<LatLng> points;
    // Writing i + 1 < size() keeps an empty list out of the loop; size() - 1 would wrap round, as
    // the type is unsigned.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
        for (int step = 0; step < steps; ++step) {
            const double part = double(step) / steps;
            points.push_back(LatLng{nodes[i].lat + (nodes[i + 1].lat - nodes[i].lat) * part,
                                    nodes[i].lng + (nodes[i + 1].lng - nodes[i].lng) * part});
        }
    // The loop leaves out each stretch's end, which is the next one's start, so only the last node
    // is missing. Three nodes in 5 steps give 2 × 5 + 1 = 11 points.
    if (!nodes.empty())
        points.push_back(nodes.back());
    return points;
}

// A sentence with its checksum: the XOR of every character between "$" and "*".
QByteArray nmeaSentence(const QByteArray& body) {
    char sum = 0;
    for (const char c : body)
        sum = char(sum ^ c);
    // quint8 keeps the number from being negative, and the padding holds the checksum to two
    // digits: a sum of 5 is written as 05.
    return "$" + body + "*" + QByteArray::number(quint8(sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// Degrees as NMEA writes them: whole degrees then minutes, with the hemisphere.
QByteArray nmeaAngle(double degrees, int degreeDigits, char positive, char negative) {
    const double size = std::fabs(degrees);
    const int whole = int(size);
    // 53.9576 with two degree digits becomes 5357.456000,N and -1.0827 with three becomes
    // 00104.962000,W. Six decimals of a minute round by less than 1e-8 of a degree, well inside
    // the 1e-7 the test allows.
    const double minutes = (size - whole) * 60;
    return QByteArray::number(whole).rightJustified(degreeDigits, '0') +
           QByteArray::number(minutes, 'f', 6).rightJustified(9, '0') + "," +
           (degrees < 0 ? negative : positive);
}

// A GGA and an RMC sentence per point, `gap` apart from `start` on.
QByteArray nmeaLog(const std::vector<LatLng>& points, const QDateTime& start, std::chrono::milliseconds gap) {
    QByteArray log;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QDateTime at = start.addMSecs(qint64(i) * gap.count()).toUTC();
        const QByteArray time = at.time().toString(QStringLiteral("HHmmss.zzz")).toLatin1();
        const QByteArray date = at.date().toString(QStringLiteral("ddMMyy")).toLatin1();
        const QByteArray lat = nmeaAngle(points[i].lat, 2, 'N', 'S');
        const QByteArray lng = nmeaAngle(points[i].lng, 3, 'E', 'W');
        // Both sentences of a point carry the same time, so the reader can join them into one
        // update. GGA brings the 0.9 dilution used for accuracy, RMC the date, the speed and the
        // heading.
        log += nmeaSentence("GPGGA," + time + "," + lat + "," + lng + ",1,08,0.9,12.0,M,47.0,M,,");
        log += nmeaSentence("GPRMC," + time + ",A," + lat + "," + lng + ",16.2,90.0," + date + ",,,A");
    }
    return log;
}

// Signs in as the courier whose positions are sent. The saved hooks are put back when the fixture
// is destroyed, after the test's own source and watch are gone.
class NmeaTrackTest : public DeliveriesTest {
protected:
    void SetUp() override { api = signedInApi(QStringLiteral("acct_courier")); }

    std::unique_ptr<ControlApi> api;
    location_testing::LocationHooksKept kept;
};

TEST_F(NmeaTrackTest, ADriveReplayedFromTheReceiverShowsTheDriverAtItsEnd) {
    const std::vector<LatLng> drive = nmeaAlong(nmeaStreet("Mill Road"), 5);
    ASSERT_EQ(drive.size(), 11u);
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(cloud->now(), Qt::UTC).addSecs(-60);
    const QByteArray log = nmeaLog(drive, start, 40ms);
    // The receiver's log as a file on the phone would be, replayed at its own pace.
    DeviceLocationSource::Options options;
    options.makeSource = [log]() -> std::unique_ptr<QGeoPositionInfoSource> {
        auto receiver = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::SimulationMode);
        auto* file = new QBuffer(receiver.get());
        // setData() has no effect on an open QBuffer, so the bytes go in before open().
        file->setData(log);
        file->open(QIODevice::ReadOnly);
        receiver->setDevice(file);
        // Qt reports no horizontal accuracy from NMEA data until this is set, and the accuracy
        // check below needs it.
        receiver->setUserEquivalentRangeError(5.0);
        return receiver;
    };
    // With its defaults this double reports denied when checked and grants a request at once,
    // since hold is false.
    options.access = std::make_shared<location_testing::LocationTestAccess>();
    options.service = std::make_shared<location_testing::LocationTestService>();
    DeviceLocationSource source(std::move(options));
    locationOnDuty = [] { return true; };

    std::vector<PositionFix> fixes;
    std::unique_ptr<LocationWatch> watch = source.watch(TrackPlan{FixAccuracy::high, 5s, 10, 15s});
    QObject::connect(watch.get(), &LocationWatch::fix, watch.get(),
                     [&fixes](const PositionFix& fix) { fixes.push_back(fix); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixes.size() >= drive.size(); }, 10'000)) << fixes.size();
    runTask(watch->cancel());
    // The wait also accepts more fixes than points, so this exact count is what catches a pair of
    // sentences arriving as two fixes.
    ASSERT_EQ(fixes.size(), drive.size());
    for (std::size_t i = 0; i < drive.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(fixes[i].lat, drive[i].lat, 1e-7);
        EXPECT_NEAR(fixes[i].lng, drive[i].lng, 1e-7);
        EXPECT_EQ(fixes[i].at, start.addMSecs(qint64(i) * 40));
        EXPECT_EQ(fixes[i].heading, 90.0);
        // Stops the test before an empty speed is dereferenced. The expected value is in metres
        // per second: 16.2 × 1852 / 3600 = 8.334.
        ASSERT_TRUE(fixes[i].speed.has_value());
        // 16.2 knots.
        EXPECT_NEAR(*fixes[i].speed, 8.334, 0.001);
        EXPECT_TRUE(fixes[i].accuracy.has_value());
    }

    cloud->control("POST", QStringLiteral("/_standin/drivers/duty"),
                   Json{{"business", "biz_bakery"}, {"driver", "acct_courier"}, {"on", true}});
    HttpDriverControl control(*api, kTenant);
    EXPECT_EQ(runTask(control.sendPositions(fixes), 20s), QStringLiteral("idle"));

    HttpDriversApi drivers(*api, kTenant);
    const std::vector<OnDutyDriver> listed = runTask(drivers.onDuty(), 20s);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, QStringLiteral("acct_courier"));
    ASSERT_TRUE(listed[0].position.has_value());
    EXPECT_NEAR(listed[0].position->lat, drive.back().lat, 1e-7);
    EXPECT_NEAR(listed[0].position->lng, drive.back().lng, 1e-7);
    EXPECT_EQ(listed[0].positionAt, fixes.back().at);
}

} // namespace
} // namespace brenvik::deliveries_testing
