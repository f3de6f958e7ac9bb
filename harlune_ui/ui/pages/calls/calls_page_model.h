#pragma once

#include "harlune_ui/state/app_model.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// The calls page: its filter (kept in the model for the run), the two call settings and what each call
// row shows. The rows themselves are a Rows over `where`/`args`.
class CallsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(QString filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(QVariantList filterItems READ filterItems CONSTANT)
    Q_PROPERTY(bool showTestsSlot READ showTestsSlot NOTIFY filterChanged)
    Q_PROPERTY(QString where READ where NOTIFY filterChanged)
    Q_PROPERTY(QVariantList args READ args NOTIFY filterChanged)
    Q_PROPERTY(bool recordCalls READ recordCalls NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList lineItems READ lineItems NOTIFY settingsChanged)
    Q_PROPERTY(int lineValue READ lineValue NOTIFY settingsChanged)

public:
    explicit CallsPageModel(QObject* parent = nullptr);

    AppModel* model() const { return _model; }
    void setModel(AppModel* model);
    QObject* modelObject() const;
    void setModelObject(QObject* model);

    QString filter() const { return _filter; }
    QVariantList filterItems() const;
    bool showTestsSlot() const { return _filter == QLatin1String("test"); }
    QString where() const;
    QVariantList args() const;
    bool recordCalls() const;
    // 1 to the model's maxLines; the value shown is the current one when offered, else the first.
    QVariantList lineItems() const;
    int lineValue() const;

    Q_INVOKABLE void setFilter(const QString& filter);
    Q_INVOKABLE void setRecord(bool on);
    Q_INVOKABLE void chooseLines(int count);
    Q_INVOKABLE QVariantMap tile(const QVariantMap& row, bool last) const;
    Q_INVOKABLE QString heading(int count) const;
    Q_INVOKABLE void openDetail(QQuickItem* opener, const QVariantMap& row);

signals:
    void modelChanged();
    void filterChanged();
    void settingsChanged();

private:
    QCoro::Task<void> change(QString what, QCoro::Task<void> task);

    QPointer<AppModel> _model;
    QMetaObject::Connection _watch;
    QString _filter = QStringLiteral("all");
};

} // namespace harlune::ui
