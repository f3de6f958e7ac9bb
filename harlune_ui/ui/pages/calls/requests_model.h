/*
 * Declares the QML object behind the list of requests. It holds its own Rows query and keeps a
 * heading and tiles derived from the latest answer, which QML reads as properties and never sets;
 * the one thing to supply from outside is the model.
 */
#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/calls/rows.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// The messages, bookings and orders callers left: the newest 30 as rows, the heading counting the new
// ones among all, and marking one done.
class RequestsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)

public:
    explicit RequestsModel(QObject* parent = nullptr);

    QObject* modelObject() const { return _rows.modelObject(); }
    void setModelObject(QObject* model);
    void setModel(AppModel* model);

    // Follows from the tiles, so it needs no state of its own and shares their change signal.
    bool shown() const { return !_tiles.isEmpty(); }
    QString heading() const { return _heading; }
    QVariantList tiles() const { return _tiles; }

    Q_INVOKABLE void markDone(const QVariant& id);
    Q_INVOKABLE void openSummary(QQuickItem* opener, const QString& summary);

signals:
    // Passed on from the inner Rows, which also drops repeated settings of the same model.
    void modelChanged();
    void changed();

private:
    void update();
    QCoro::Task<void> marking(qint64 id);

    // The query and its rows live here; the two fields below are only what was last drawn from
    // them, kept for comparison.
    Rows _rows;
    QString _heading;
    QVariantList _tiles;
};

} // namespace harlune::ui
