#pragma once

#include "platform/json/json.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;

// How an order was handed over and the drop-off points saved for its address. One load at a time; a
// delete waits for the person's confirmation and is refused while anything else runs.
class HandoverEvidenceView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the evidence button with the business's client.")
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasEvidence READ hasEvidence NOTIFY changed)
    Q_PROPERTY(bool mayManage READ mayManage CONSTANT)
    Q_PROPERTY(QString handedOverLine READ handedOverLine NOTIFY changed)
    Q_PROPERTY(QString driverLine READ driverLine NOTIFY changed)
    Q_PROPERTY(QString howLine READ howLine NOTIFY changed)
    Q_PROPERTY(QString paymentLine READ paymentLine NOTIFY changed)
    Q_PROPERTY(QString paymentAmountLine READ paymentAmountLine NOTIFY changed)
    Q_PROPERTY(QStringList photoAddresses READ photoAddresses NOTIFY changed)
    // One map per saved drop-off: "id", "timeLine", "note", "hasPoint", "lat", "lng", "photoUrl".
    Q_PROPERTY(QVariantList dropoffs READ dropoffs NOTIFY changed)
public:
    HandoverEvidenceView(ControlApi& api, QString tenant, qint64 app, Json order, bool mayManage,
                         QObject* parent = nullptr);
    ~HandoverEvidenceView() override;

    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    bool loading() const { return _loading; }
    bool deleting() const { return _deleting; }
    bool confirming() const { return _confirming; }
    bool busy() const { return _loading || _deleting; }
    QString error() const { return _error.value_or(QString()); }
    bool hasEvidence() const { return _evidence.has_value(); }
    bool mayManage() const { return _mayManage; }
    QString handedOverLine() const;
    QString driverLine() const;
    QString howLine() const;
    QString paymentLine() const;
    QString paymentAmountLine() const;
    QStringList photoAddresses() const;
    QVariantList dropoffs() const;

    Q_INVOKABLE void reload();
    // Opens the confirmation (signal confirmDelete) unless something runs or one is open.
    Q_INVOKABLE void askDelete(const QString& dropoffId);
    // The person's answer to the open confirmation.
    Q_INVOKABLE void answerDelete(bool yes);
    Q_INVOKABLE QString text(const QString& english, const QString& wording = {}) const;
    // The photo of an address, owned by `owner` (its view), which starts the fetch when it is shown.
    Q_INVOKABLE QObject* makePhoto(const QString& address, QObject* owner);

    QCoro::Task<void> load();
    QCoro::Task<void> deleteDropoff(QString dropoffId);

signals:
    void changed();
    void confirmDelete(const QString& title, const QString& message, const QString& keep,
                       const QString& remove);

private:
    QString timeText(const Json& object, const char* key) const;

    ControlApi& _api;
    QString _tenant{};
    qint64 _app = 0;
    Json _order{};
    bool _mayManage = false;
    QString _wording{QStringLiteral("en")};
    std::optional<Json> _evidence{};
    std::optional<QString> _error{};
    bool _loading = false;
    bool _deleting = false;
    bool _confirming = false;
    QString _asked{};
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// The method as sent, in words: the known ones by their English word (Persian twin in Persian), a missing
// one "Not recorded", any other as sent.
QString handoverMethodWord(const QString& wording, const std::optional<QString>& method);
// A payment method code; Persian words for the known codes in Persian, the code as sent in English.
QString paymentMethodWord(const QString& wording, const QString& code);

} // namespace brenvik
