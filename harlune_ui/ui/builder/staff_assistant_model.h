#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

class AppModel;

// The panel "Your team · management assistant" of an app: who may ask the assistant about which table,
// person by person, read with staffAccess and changed with setStaffAccess. A failed load hides the panel.
class StaffAssistantModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The views' fixed texts by name.
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(qint64 appId READ appId WRITE setAppId NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString pill READ pill NOTIFY changed)
    Q_PROPERTY(QString pillTone READ pillTone NOTIFY changed)
    // {name, pill}: owners and admins.
    Q_PROPERTY(QVariantList everyone READ everyone NOTIFY changed)
    // {key, name, line, open, saving, custom, rows: [{id, title, value}]}
    Q_PROPERTY(QVariantList people READ people NOTIFY changed)
    Q_PROPERTY(bool nobodyElse READ nobodyElse NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

public:
    explicit StaffAssistantModel(QObject* parent = nullptr);

    QVariantMap words() const;
    QObject* model() const;
    void setModel(QObject* model);
    qint64 appId() const { return _appId; }
    void setAppId(qint64 id);

    bool shown() const { return !_failed; }
    bool loaded() const { return _data.has_value(); }
    QString pill() const;
    QString pillTone() const;
    QVariantList everyone() const;
    QVariantList people() const;
    bool nobodyElse() const;
    bool saving() const { return _savingKey.has_value(); }

    // The title of a table of the answer, else the id itself.
    QString titleOf(const QString& tableId) const;
    // "Menu (can change), Bookings", or "Nothing yet".
    QString accessSummary(const Json& access) const;

    Q_INVOKABLE void toggle(const QString& key);
    // v: "", "see" or "change".
    Q_INVOKABLE void choose(const QString& key, const QString& tableId, const QString& value);
    Q_INVOKABLE void backToUsual(const QString& key);

    QCoro::Task<void> loadStaffAccess();
    QCoro::Task<void> saveStaffAccess(QString key, std::optional<Json> access);

Q_SIGNALS:
    void changed();

private:
    void startLoading();
    int restricted() const;
    const Json* personOf(const QString& key) const;

    QPointer<AppModel> _model;
    qint64 _appId = 0;
    std::optional<Json> _data;
    std::optional<QString> _openKey;
    std::optional<QString> _savingKey;
    bool _failed = false;
    bool _started = false;
};

// A failure's text without a leading word ending in "Error: " or "Exception: ".
QString withoutErrorName(const QString& text);

} // namespace harlune::ui
