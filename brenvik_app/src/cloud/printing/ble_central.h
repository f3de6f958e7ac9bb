#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

namespace brenvik {

// What the platform says about this device's Bluetooth adapter; `unknown` until it has said anything.
enum class BleAdapterState { unknown, unavailable, unauthorized, turningOn, on, turningOff, off };

// One device heard by a scan. UUIDs are in their 128-bit text form.
struct BleScanResult {
    QString id;
    QString advertisedName;
    QStringList serviceUuids;

    bool operator==(const BleScanResult&) const = default;
};

// One characteristic of a discovered service, with the properties that matter for writing to it.
// `service` is the position of its service in the discovered list, so two services with one UUID stay apart.
struct BleCharacteristic {
    QString serviceUuid;
    int service = 0;
    QString uuid;
    bool read = false;
    bool write = false;
    bool writeWithoutResponse = false;
    bool notify = false;
    bool indicate = false;

    bool operator==(const BleCharacteristic&) const = default;
};

struct BleService {
    QString uuid;
    QList<BleCharacteristic> characteristics;
};

// The Bluetooth LE central role of this device, as the printer driver uses it. Devices are named by the
// platform's identifier. Failures of the asynchronous calls are thrown as exceptions with one sentence.
class BleCentral : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<bool> isSupported() = 0;

    virtual BleAdapterState adapterState() const = 0;

    // Starts a scan with no filters that stops by itself after `duration`; the results start empty.
    virtual QCoro::Task<void> startScan(std::chrono::milliseconds duration) = 0;
    virtual QCoro::Task<void> stopScan() = 0;
    virtual bool isScanning() const = 0;
    // Every device heard by the current (or last) scan, in the order first heard.
    virtual QList<BleScanResult> scanResults() const = 0;
    // The name the platform keeps for a device, empty when it has none.
    virtual QString platformName(const QString& id) const = 0;

    // Fails when the device is not connected within `timeout`.
    virtual QCoro::Task<void> connectDevice(QString id, std::chrono::milliseconds timeout) = 0;
    // The device's services in discovery order, each with its characteristics.
    virtual QCoro::Task<QList<BleService>> discoverServices(QString id) = 0;
    // The link's current MTU; 23 when none is known.
    virtual int mtu(const QString& id) const = 0;
    // One write at a time: the caller awaits each before starting the next.
    virtual QCoro::Task<void> write(QString id, BleCharacteristic characteristic, QByteArray value,
                                    bool withoutResponse) = 0;
    virtual QCoro::Task<void> disconnectDevice(QString id) = 0;

signals:
    void adapterStateChanged(brenvik::BleAdapterState state);
    // After every change of scanResults() and when a scan stops.
    void scanResultsChanged(const QList<brenvik::BleScanResult>& results);
};

} // namespace brenvik
