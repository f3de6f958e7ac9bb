#pragma once

#include "brenvik_app/src/cloud/drivers/pay/driver_pay_rules.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

class BoardRows;

// A rules value from QML: the JSON text of the rules object, or a map; anything else is empty rules.
Json payRulesFromValue(const QVariant& value);

// The pay rules form: the five amounts, the mode, the area and band rows and the further pay as typed, the
// worked example of what they pay, and the error of the last failed save. Rules go in and out as the JSON
// text of the rules object (or a map going in), since a QML map would sort the areas, whose order counts.
class DriverPayRulesForm : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The rules the form starts from; setting them fills every field again.
    Q_PROPERTY(QVariant rules READ rules WRITE setRules NOTIFY changed)
    Q_PROPERTY(QString hourly READ hourly WRITE setHourly NOTIFY changed)
    Q_PROPERTY(QString daily READ daily WRITE setDaily NOTIFY changed)
    Q_PROPERTY(QString perDelivery READ perDelivery WRITE setPerDelivery NOTIFY changed)
    Q_PROPERTY(QString perMile READ perMile WRITE setPerMile NOTIFY changed)
    Q_PROPERTY(QString minimum READ minimum WRITE setMinimum NOTIFY changed)
    // "none", "postcode" or "distance".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QString further READ further WRITE setFurther NOTIFY changed)
    // Rows {key, index, first, pay, firstKey, payKey, hint}; changed in place as they are typed.
    Q_PROPERTY(brenvik::BoardRows* zones READ zones CONSTANT)
    Q_PROPERTY(brenvik::BoardRows* bands READ bands CONSTANT)
    Q_PROPERTY(bool canRemoveZone READ canRemoveZone NOTIFY changed)
    Q_PROPERTY(bool canRemoveBand READ canRemoveBand NOTIFY changed)
    // The worked example; empty while the rules cannot be built.
    Q_PROPERTY(QString example READ example NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit DriverPayRulesForm(QObject* parent = nullptr);
    ~DriverPayRulesForm() override;

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariant rules() const { return _rules; }
    void setRules(const QVariant& rules);
    const QString& hourly() const { return _texts.hourly; }
    void setHourly(const QString& text);
    const QString& daily() const { return _texts.daily; }
    void setDaily(const QString& text);
    const QString& perDelivery() const { return _texts.perDelivery; }
    void setPerDelivery(const QString& text);
    const QString& perMile() const { return _texts.perMile; }
    void setPerMile(const QString& text);
    const QString& minimum() const { return _texts.minimum; }
    void setMinimum(const QString& text);
    const QString& mode() const { return _texts.mode; }
    void setMode(const QString& mode);
    const QString& further() const { return _texts.further; }
    void setFurther(const QString& text);
    BoardRows* zones() const { return _zones; }
    BoardRows* bands() const { return _bands; }
    bool canRemoveZone() const { return _texts.zones.size() >= 2; }
    bool canRemoveBand() const { return _texts.bands.size() >= 2; }
    const QString& example() const { return _example; }
    const QString& error() const { return _error; }
    QVariantMap words() const;
    const PayRulesTexts& texts() const { return _texts; }

    Q_INVOKABLE void setZoneArea(int row, const QString& text);
    Q_INVOKABLE void setZonePay(int row, const QString& text);
    Q_INVOKABLE void addZone();
    Q_INVOKABLE void removeZone(int row);
    Q_INVOKABLE void setBandMiles(int row, const QString& text);
    Q_INVOKABLE void setBandPay(int row, const QString& text);
    Q_INVOKABLE void addBand();
    Q_INVOKABLE void removeBand(int row);
    // Builds the rules: saved() with their JSON text, or the error line.
    Q_INVOKABLE void save();

signals:
    void saved(const QVariant& rules);

private:
    void edited();
    void publishRows();
    void setText(QString& field, const QString& text);
    void setRowText(std::vector<PayRuleRow>& rows, int row, QString PayRuleRow::*field, const QString& text);

    QString _wording = QStringLiteral("en");
    QVariant _rules{};
    PayRulesTexts _texts{};
    // A key per row that stays with it as rows before it go.
    std::vector<qint64> _zoneKeys{};
    std::vector<qint64> _bandKeys{};
    qint64 _nextKey = 0;
    QString _example{};
    QString _error{};
    BoardRows* _zones = nullptr;
    BoardRows* _bands = nullptr;
};

} // namespace brenvik
