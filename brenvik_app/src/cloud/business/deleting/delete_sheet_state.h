#pragma once

#include "brenvik_app/src/cloud/business/engine/deletion_api.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

// The day of a date as the engine's filters take it: YYYY-MM-DD.
QString dayKey(const QDate& date);

// Deleting old orders, bookings or calls by filter. Every change of a choice previews what would go; the
// latest preview alone is shown, and the deletion is sent with the count the person saw.
class DeleteSheetState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QStringList lists READ lists WRITE setLists NOTIFY changed)
    Q_PROPERTY(QString list READ list NOTIFY changed)
    Q_PROPERTY(QString when READ when NOTIFY changed)
    Q_PROPERTY(QString payment READ payment NOTIFY changed)
    Q_PROPERTY(QString fulfilment READ fulfilment NOTIFY changed)
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool counting READ counting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString goLabel READ goLabel NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool orderChoices READ orderChoices NOTIFY changed)
    Q_PROPERTY(bool statusChoice READ statusChoice NOTIFY changed)
    // [{"value", "label"}] for the list switch and each choice.
    Q_PROPERTY(QVariantList listOptions READ listOptions NOTIFY changed)
    Q_PROPERTY(QVariantList whenOptions READ whenOptions NOTIFY changed)
    Q_PROPERTY(QVariantList paymentOptions READ paymentOptions NOTIFY changed)
    Q_PROPERTY(QVariantList fulfilmentOptions READ fulfilmentOptions NOTIFY changed)
    Q_PROPERTY(QVariantList sourceOptions READ sourceOptions NOTIFY changed)
    Q_PROPERTY(QVariantList statusOptions READ statusOptions NOTIFY changed)
    // {"title", "when", "payment", "fulfilment", "source", "status", "counting", "retry", "note"}.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

public:
    explicit DeleteSheetState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QStringList& lists() const { return _lists; }
    // At least one list; the first is chosen.
    void setLists(const QStringList& lists);
    // Tests give a fake engine front; otherwise DeletionApi::make over the engine on first use.
    void setApi(std::shared_ptr<const DeletionApi> api) { _api = std::move(api); }
    // "Today" for the date range's bounds; the current date unless a test sets another.
    void setToday(const QDate& today) { _today = today; }

    const QString& list() const { return _list; }
    const QString& when() const { return _when; }
    const QString& payment() const { return _payment; }
    const QString& fulfilment() const { return _fulfilment; }
    const QString& source() const { return _source; }
    const QString& status() const { return _status; }
    const std::optional<DeletePlan>& plan() const { return _plan; }
    bool counting() const { return !_plan.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    QString summary() const;
    QString goLabel() const;
    bool canDelete() const { return _plan && _plan->count != 0; }
    bool orderChoices() const { return _list == u"orders"; }
    bool statusChoice() const { return _list != u"calls"; }
    QVariantList listOptions() const;
    QVariantList whenOptions() const;
    QVariantList paymentOptions() const;
    QVariantList fulfilmentOptions() const;
    QVariantList sourceOptions() const;
    QVariantList statusOptions() const;
    QVariantMap texts() const;
    // The date range dialog's bounds: 1 January five years back and 1 January next year.
    QDate firstDay() const;
    QDate lastDay() const;
    const std::optional<std::pair<QDate, QDate>>& range() const { return _range; }

    // The filter of the current choices; those that do not apply to the list are kept but not sent.
    DeleteRequest request() const;

    // The first showing previews; later ones do not.
    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseList(const QString& list);
    // "dates" asks for a range (rangeWanted) and changes nothing until chooseRange.
    Q_INVOKABLE void chooseWhen(const QString& when);
    Q_INVOKABLE void chooseRange(const QDate& first, const QDate& last);
    // The range dialog's two days as typed (YYYY-MM-DD); nothing changes unless both are days within its
    // bounds.
    Q_INVOKABLE void chooseRangeText(const QString& first, const QString& last);
    // "payment", "fulfilment", "source" or "status".
    Q_INVOKABLE void choose(const QString& name, const QString& value);
    Q_INVOKABLE void retry();
    // Confirms over `context` and deletes; closeRequested(true) once records were deleted.
    Q_INVOKABLE void deleteChosen(QQuickItem* context);

    [[nodiscard]] QCoro::Task<void> preview();
    [[nodiscard]] QCoro::Task<bool> deleting(QQuickItem* context);

signals:
    void rangeWanted(QDate first, QDate last, QDate start, QDate end);
    void closeRequested(bool deleted);

private:
    std::shared_ptr<const DeletionApi> api();
    QString word(const QString& persian, const QString& english) const;
    QVariantList options(std::initializer_list<std::pair<const char*, QString>> values) const;

    QPointer<QObject> _engine;
    QString _wording = QStringLiteral("en");
    QStringList _lists{QStringLiteral("orders")};
    std::shared_ptr<const DeletionApi> _api{};
    QDate _today{};
    QString _list = QStringLiteral("orders");
    QString _when = QStringLiteral("today");
    QString _payment{};
    QString _fulfilment{};
    QString _source{};
    QString _status{};
    std::optional<std::pair<QDate, QDate>> _range{};
    std::optional<DeletePlan> _plan{};
    std::optional<QString> _error{};
    qint64 _serial = 0;
    bool _started = false;
};

} // namespace brenvik
