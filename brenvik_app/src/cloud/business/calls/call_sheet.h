#pragma once

#include "brenvik_app/src/cloud/business/calls/simple_calls_list.h"
#include "brenvik_app/src/cloud/business/engine/calls_api.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

// One call opened from the list: its heading from the row, then its summary and transcript from the
// engine, loaded when the sheet is first shown and again on "Try again". The owner or an admin may delete
// the call; the sheet then closes with true.
class CallSheetState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(CallSheetState)
    Q_PROPERTY(brenvik::SimpleCallsListState* list READ list WRITE setList NOTIFY changed)
    Q_PROPERTY(int callIndex READ callIndex WRITE setCallIndex NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString meta READ meta NOTIFY changed)
    Q_PROPERTY(QVariantMap look READ look NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Neither the detail nor an error yet: the skeleton.
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    // The unanswered call's explanation; empty for a call with no missed reason.
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    Q_PROPERTY(QString privacyNote READ privacyNote NOTIFY changed)
    // Shown only without a missed reason.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // [{text, them}] in order: "them" lines were the caller's.
    Q_PROPERTY(QVariantList said READ said NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit CallSheetState(QObject* parent = nullptr);
    ~CallSheetState() override;

    SimpleCallsListState* list() const { return _list; }
    void setList(SimpleCallsListState* list);
    int callIndex() const { return _index; }
    void setCallIndex(int index);

    QString title() const;
    QString meta() const;
    QVariantMap look() const;
    bool canDelete() const;
    bool loaded() const { return _detail.has_value(); }
    const QString& error() const { return _error; }
    bool waiting() const { return !_detail && _error.isEmpty(); }
    QString reason() const;
    QString privacyNote() const;
    QString summary() const;
    QVariantList said() const;
    QVariantMap words() const;

    // The first showing loads; later ones do not.
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadDetail();
    // The deletion through the record deletion run over `context`; true closes the sheet.
    Q_INVOKABLE void deleteCall(QQuickItem* context);
    [[nodiscard]] QCoro::Task<void> loadingDetail();
    [[nodiscard]] QCoro::Task<bool> deleting(QQuickItem* context);

signals:
    // The sheet closes; `deleted` when the call was deleted.
    void closeWith(bool deleted);

private:
    QString wording() const;

    QPointer<SimpleCallsListState> _list;
    int _index = -1;
    std::optional<CallRow> _row{};
    std::shared_ptr<const CallsApi> _api;
    std::optional<CallDetail> _detail{};
    QString _error{};
    bool _started = false;
    quint64 _serial = 0;
};

} // namespace brenvik
