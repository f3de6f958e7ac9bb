#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class CloudSession;

// A worker's own staff tip records across every business they have worked for, read from
// "/api/me/staff-tips" a page of 2000 at a time. Records only grow: each page is appended in the order
// received; the monthly totals are those of the latest answer. A failed page keeps what is held, so the
// retry asks again from the same position. One load at a time; nothing is applied once the page is gone.
class MyTipRecordsPageState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY changed)
    // Per total: title, line, amount.
    Q_PROPERTY(QVariantList totalRows READ totalRows NOTIFY changed)
    // Per record: id, title, line, details (six lines).
    Q_PROPERTY(QVariantList recordRows READ recordRows NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // A full page of records: another may follow.
    static constexpr int kPageSize = 2000;

    explicit MyTipRecordsPageState(QObject* parent = nullptr);

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setSession(CloudSession* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool loading() const { return _loading; }
    bool hasMore() const { return _more; }
    QString error() const { return _error.value_or(QString()); }
    int recordCount() const { return int(_records.size()); }
    const Json& records() const { return _records; }
    const Json& totals() const { return _totals; }
    QVariantList totalRows() const;
    QVariantList recordRows() const;
    bool emptyShown() const { return _records.empty() && !_loading && !_error; }
    bool moreShown() const { return !_loading && (_more || _error); }
    QVariantMap words() const;

    Q_INVOKABLE void load();
    QCoro::Task<void> _load();

private:
    QPointer<CloudSession> _session{};
    QString _wording = QStringLiteral("en");
    Json _records = Json::array();
    Json _totals = Json::array();
    bool _loading = false;
    bool _more = true;
    std::optional<QString> _error{};
    bool _started = false;
};

} // namespace brenvik
