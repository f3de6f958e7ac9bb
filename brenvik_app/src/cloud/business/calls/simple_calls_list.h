#pragma once

#include "brenvik_app/src/cloud/business/calls/calls_list_model.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class CallsApi;

// The business's recent calls from its engine, newest first, fifty a page: the first page when the list is
// first shown, on "Refresh calls" and after a call was deleted; "Older calls" appends the calls before the
// last row. Only the latest load's answer counts; a failed load keeps the rows and shows its error.
class SimpleCallsListState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(SimpleCallsListState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    // The cloud session whose workspace decides who may delete calls.
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(brenvik::CallsListModel* rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // No row, nothing loading, no error: the empty view.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // "Older calls" is offered.
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY changed)
    // The owner or an admin of the current workspace: the call sheet offers the delete.
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // A page of this size means older calls may exist.
    static constexpr int pageSize = 50;

    explicit SimpleCallsListState(QObject* parent = nullptr);
    ~SimpleCallsListState() override;

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    QObject* session() const { return _session; }
    void setSession(QObject* session);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    CallsListModel* rows() { return &_rows; }
    int count() const { return _rows.rowCount(); }
    bool loading() const { return _loading; }
    bool hasMore() const { return _hasMore; }
    const QString& error() const { return _error; }
    bool empty() const { return _rows.rowCount() == 0 && !_loading && _error.isEmpty(); }
    bool moreShown() const { return _hasMore && !_loading; }
    bool canDelete() const;
    QVariantMap words() const;
    // The wording in force: the view's, else English.
    QString shownWording() const;

    // The front the list and its sheets share, made on first use over the engine.
    std::shared_ptr<const CallsApi> api();
    // The row at `index`; none outside the rows.
    std::optional<CallRow> rowAt(int index) const;

    // Tests set the time the lines are read against; the system clock by default.
    void setClock(std::function<QDateTime()> now);

    // The first showing loads; later ones do not.
    Q_INVOKABLE void start();
    Q_INVOKABLE void load(bool more = false);
    // A sheet answered: a deleted call reloads from the newest.
    Q_INVOKABLE void sheetClosed(bool deleted);
    [[nodiscard]] QCoro::Task<void> loading(bool more);

private:
    QPointer<QObject> _engine;
    QPointer<QObject> _session;
    QString _wording = QStringLiteral("en");
    std::shared_ptr<const CallsApi> _api;
    std::function<QDateTime()> _now;
    CallsListModel _rows;
    bool _started = false;
    bool _loading = false;
    bool _hasMore = false;
    QString _error{};
    quint64 _serial = 0;
};

} // namespace brenvik
