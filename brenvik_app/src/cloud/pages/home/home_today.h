#pragma once

#include "brenvik_app/src/cloud/business/engine/today_api.h"
// The generated meta-object code reads the model and the host's record through these and needs the classes.
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The today card at the top of the business home: status tiles for today's calls, the orders in progress,
// today's bookings and the callers' messages, from one "business.today" request asked when the card is
// first shown and again only on "Try again". Everything the view shows is in `view`.
class HomeTodayState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeTodayState)
    // The engine model (an AppModel); the card asks again when it changes after the first request.
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY viewChanged)
    // The host's record whose gate answers "page.calls" and "page.chat"; read when placed.
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY viewChanged)
    Q_PROPERTY(bool lineReady READ lineReady WRITE setLineReady NOTIFY viewChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY viewChanged)
    // The width the tiles share.
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    enum class Phase { waiting, answered, failed };

    // What the card is built from.
    struct Inputs {
        Phase phase = Phase::waiting;
        std::optional<Today> today{};
        bool lineReady = false;
        bool callsAllowed = true;
        bool chatAllowed = true;
        qreal width = 0;
        QString wording = QStringLiteral("en");
    };

    explicit HomeTodayState(QObject* parent = nullptr);

    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    harlune::ui::UiExtras* extras() const { return _extras; }
    void setExtras(harlune::ui::UiExtras* extras);
    bool lineReady() const { return _lineReady; }
    void setLineReady(bool ready);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    qreal availableWidth() const { return _width; }
    void setAvailableWidth(qreal width);
    QVariantMap view() const { return _view; }
    Phase phase() const { return _phase; }
    // How many requests were started.
    quint64 loads() const { return _loads; }

    // 4 tiles a row from a width of 900, 2 from 560, else 1.
    static int tilesPerRow(qreal width);
    // (width − 12 × (tiles a row − 1)) / tiles a row.
    static qreal tileWidth(qreal width);
    static QVariantMap buildView(const Inputs& inputs);

    // The card was shown: the first request starts (once).
    Q_INVOKABLE void start();
    // "Try again": a new request; the answer of any earlier one is dropped.
    Q_INVOKABLE void retry();
    // A tile's tap, by its key: switches the model's page.
    Q_INVOKABLE void open(const QString& key);

signals:
    void viewChanged();

private:
    void load();
    QCoro::Task<void> _load(quint64 load, QPointer<harlune::ui::AppModel> model);
    void rebuild();

    QPointer<harlune::ui::AppModel> _model;
    QPointer<harlune::ui::UiExtras> _extras;
    bool _lineReady = false;
    QString _wording = QStringLiteral("en");
    qreal _width = 0;
    bool _started = false;
    Phase _phase = Phase::waiting;
    std::optional<Today> _today{};
    quint64 _loads = 0;
    QVariantMap _view{};
};

} // namespace brenvik
