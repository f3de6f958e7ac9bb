#pragma once

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/cloud/pay_in_person/card_readers.h"
#include "brenvik_app/src/prefs.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class PrintStation;
class PrintersPageModel;

// "brenvik.rewards.scanner." + the tenant: which scanner this device uses for rewards.
QString rewardsScannerKey(const QString& tenant);
// The scanner kind in the region-scoped key (an empty value: not set up). While that key was never written, a
// value under the old unscoped key is taken into it once and answered.
QCoro::Task<std::optional<QString>> loadRewardsScanner(Prefs prefs, QString tenant);
// Writes the kind ("camera" or another) into the region-scoped key; none marks this device not set up.
QCoro::Task<void> storeRewardsScanner(Prefs prefs, QString tenant, std::optional<QString> kind);

// "{n} connected · {m} online", or "None yet: …" without readers, in a wording ("en", "fa", "faDigits").
QString readersLine(const CardReaders& readers, const QString& wording);
// "Not set up on this device", "This device: camera" or "This device: keyboard scanner".
QString scannerLine(const std::optional<QString>& kind, const QString& wording);

// The business's shared devices on the hub page "Devices": the device accounts, printers, card readers, this
// device's rewards scanner and the dining-room screen, each group only where it applies. The readers and
// scanner lines are filled when the screen opens and after their pages close.
class DevicesScreen : public QObject {
    Q_OBJECT
    // The view DevicesScreen.qml carries the screen's name.
    QML_NAMED_ELEMENT(DevicesScreenState)
    // The hub's HubScope, as a value.
    Q_PROPERTY(QVariant scope READ scopeValue WRITE setScopeValue NOTIFY changed)
    // The print station running above the hub on this device; null: none.
    Q_PROPERTY(QObject* printStation READ printStationObject WRITE setPrintStationObject NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QObject* session READ sessionObject NOTIFY changed)
    Q_PROPERTY(bool accountsShown READ accountsShown NOTIFY changed)
    Q_PROPERTY(bool printersShown READ printersShown NOTIFY changed)
    Q_PROPERTY(bool cardsShown READ cardsShown NOTIFY changed)
    Q_PROPERTY(bool scannerShown READ scannerShown NOTIFY changed)
    Q_PROPERTY(bool screensShown READ screensShown NOTIFY changed)
    // The loaded lines, else the rows' standing lines.
    Q_PROPERTY(QString readersText READ readersText NOTIFY changed)
    Q_PROPERTY(QString scannerText READ scannerText NOTIFY changed)
    Q_PROPERTY(bool readersLoaded READ readersLoaded NOTIFY changed)
    Q_PROPERTY(bool scannerLoaded READ scannerLoaded NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The business (tenant) id, and the overview's app id (null without one): what the card readers page is
    // opened with.
    Q_PROPERTY(QString tenant READ tenant NOTIFY changed)
    Q_PROPERTY(QVariant app READ app NOTIFY changed)

public:
    explicit DevicesScreen(QObject* parent = nullptr);
    ~DevicesScreen() override;

    const HubScope& scope() const { return _scope; }
    // A new scope fills the lines again.
    void setScope(HubScope scope);
    QVariant scopeValue() const;
    void setScopeValue(const QVariant& scope);
    QObject* printStationObject() const;
    void setPrintStationObject(QObject* station);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QObject* sessionObject() const;

    bool accountsShown() const;
    bool printersShown() const;
    bool cardsShown() const;
    bool scannerShown() const;
    bool screensShown() const;
    QString readersText() const;
    QString scannerText() const;
    bool readersLoaded() const { return _readersText.has_value(); }
    bool scannerLoaded() const { return _scannerText.has_value(); }
    QVariantMap words() const;
    QString tenant() const;
    QVariant app() const;

    // Reads the card readers (when the group shows) and then the scanner preference (when it shows).
    Q_INVOKABLE void fill();
    // A printers page over this device's station, owned by this screen until dropPrintersPage(); null
    // without a station.
    Q_INVOKABLE QObject* makePrintersPage();
    Q_INVOKABLE void dropPrintersPage(QObject* page);

    // The fill, awaitable.
    QCoro::Task<void> _fill();

signals:
    void changed();

private:
    QString say(const char* key) const;

    HubScope _scope{};
    QPointer<PrintStation> _station{};
    QString _wording = QStringLiteral("en");
    std::optional<QString> _readersText{};
    std::optional<QString> _scannerText{};
    quint64 _fills = 0;
};

} // namespace brenvik
