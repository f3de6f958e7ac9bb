#pragma once

#include "brenvik_app/src/cloud/business/engine/deletion_api.h"
#include "brenvik_app/src/cloud/business/hub/order_history_list.h"
#include "platform/async/clock_timers.h"
#include "platform/json/json.h"
// The generated meta-object code reads the model through this and needs the class.
#include "harlune_ui/state/app_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class CloudSession;

// The record deletion sheet for `lists` ("orders" or "calls") over the whole window of `context`, on the
// business of the engine model `engine`; true only when it closed after records were deleted. The order
// history and the calls screen open it.
[[nodiscard]] QCoro::Task<bool> showDeleteSheet(QQuickItem* context, QObject* engine, QStringList lists);

// The business's past orders page by page, with the search field (asked 400 ms after the last change),
// the source chips, "Older orders", "Retry" and the receipt photos. Only the latest load changes the list.
class OrderHistoryScreen : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OrderHistoryScreenState)
    // The engine model (an AppModel) whose business is asked.
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The CloudSession: only the workspace's owner or an admin is offered the deletions.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    // The search field's text; set before start() it is the starting search.
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // The source filter ("" for all); set before start() it is the starting source.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(brenvik::OrderHistoryList* orders READ orders CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool more READ more NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The muted line of an empty list; empty while it is not shown.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool showMore READ showMore NOTIFY changed)
    // The id of the order whose receipt photo is being fetched; empty when none.
    Q_PROPERTY(QString photoOrder READ photoOrder NOTIFY changed)
    Q_PROPERTY(bool photoOpen READ photoOpen NOTIFY changed)
    // The picture as a data address for an Image; empty when it could not be decoded.
    Q_PROPERTY(QString photoSource READ photoSource NOTIFY changed)
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

public:
    using Fetch = std::function<QCoro::Task<Json>(std::optional<qint64> before, QString search,
                                                  std::optional<QString> source)>;
    using PhotoFetch = std::function<QCoro::Task<QString>(qint64 order)>;
    // Deleting by filter through the sheet, and one order: true when records were deleted.
    using SheetOpener =
        std::function<QCoro::Task<bool>(QQuickItem* context, QObject* engine, QStringList lists)>;
    using RecordDeleter = std::function<QCoro::Task<bool>(QQuickItem* context, harlune::ui::AppModel* model,
                                                          DeleteRequest request)>;

    static constexpr std::chrono::milliseconds searchPause{400};

    explicit OrderHistoryScreen(QObject* parent = nullptr);
    ~OrderHistoryScreen() override;

    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    bool canDelete() const;
    QString search() const { return _search; }
    void setSearch(const QString& text);
    QString source() const { return _source.value_or(QString()); }
    void setSource(const QString& source);
    OrderHistoryList* orders() { return &_orders; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    bool more() const { return _more; }
    QString error() const { return _error.value_or(QString()); }
    QString emptyText() const;
    bool showMore() const { return _more && !_loading && !_error; }
    QString photoOrder() const { return _photoOrder ? QString::number(*_photoOrder) : QString(); }
    bool photoOpen() const { return _photoOpen; }
    QString photoSource() const { return _photoSource; }
    QVariantList chips() const;
    QVariantMap texts() const;

    // Tests: the requests and the timers. Without them the screen asks its model's business and waits
    // on the system clock.
    void setFetch(Fetch fetch) { _fetch = std::move(fetch); }
    void setPhotoFetch(PhotoFetch fetch) { _photoFetch = std::move(fetch); }
    void setSheetOpener(SheetOpener opener) { _sheetOpener = std::move(opener); }
    void setRecordDeleter(RecordDeleter deleter) { _recordDeleter = std::move(deleter); }
    void useTimers(platform::ClockTimers& timers);

    // The screen was shown: the first load (once).
    Q_INVOKABLE void start();
    // A source chip: `source` ("" for all) is chosen and the list loads at once, also when it was chosen.
    Q_INVOKABLE void chooseSource(const QString& source);
    // "Older orders".
    Q_INVOKABLE void loadMore();
    // "Retry": the failed load again, older orders when that was what failed.
    Q_INVOKABLE void retry();
    // "Receipt photo" of an order; nothing while another photo is being fetched.
    Q_INVOKABLE void openPhoto(const QString& orderId);
    Q_INVOKABLE void closePhoto();
    // "Delete orders…": the deletion sheet for the orders over `context`; the list loads afresh after a
    // deletion. Nothing for a person who may not delete.
    Q_INVOKABLE void deleteOrders(QQuickItem* context);
    // "Delete this order": previews, confirms over `context` and deletes the one record of the row's `table`
    // ("orders", or "bookings" for a booking's row), then loads afresh.
    Q_INVOKABLE void deleteOrder(QQuickItem* context, const QString& orderId, const QString& table);

signals:
    void changed();
    void searchChanged();

private:
    void load(bool more);
    QCoro::Task<void> _load(quint64 generation, bool more, std::optional<qint64> before, QString search,
                            std::optional<QString> source);
    QCoro::Task<void> _photo(qint64 order);
    // Without a request: the sheet for the orders.
    QCoro::Task<void> _deleting(QPointer<QQuickItem> context, std::optional<DeleteRequest> one);
    platform::ClockTimers& timers();
    void cancelSearchTimer();

    QPointer<harlune::ui::AppModel> _model;
    QString _wording = QStringLiteral("en");
    QPointer<CloudSession> _session;
    QMetaObject::Connection _sessionChanges{};
    QString _search{};
    std::optional<QString> _source{};
    OrderHistoryList _orders;
    bool _started = false;
    bool _more = false;
    std::optional<qint64> _next{};
    bool _loading = false;
    bool _loadingMore = false;
    bool _lastMore = false;
    std::optional<QString> _error{};
    quint64 _generation = 0;
    std::optional<qint64> _photoOrder{};
    bool _photoOpen = false;
    QString _photoSource{};
    Fetch _fetch{};
    PhotoFetch _photoFetch{};
    SheetOpener _sheetOpener{};
    RecordDeleter _recordDeleter{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
    std::optional<platform::ClockTimers::Id> _searchTimer{};
};

} // namespace brenvik
