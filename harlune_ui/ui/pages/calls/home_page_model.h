#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/calls/home_logic.h"
#include "harlune_ui/ui/pages/calls/rows.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// The home page: whether Duz is ready and answering, the phone lines, and the five latest calls.
class HomePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(bool linesLoaded READ linesLoaded NOTIFY changed)
    Q_PROPERTY(QString lamp READ lamp NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString muted READ muted NOTIFY changed)
    Q_PROPERTY(bool offerConnect READ offerConnect NOTIFY changed)
    Q_PROPERTY(bool aiReady READ aiReady NOTIFY changed)
    Q_PROPERTY(bool answering READ answering NOTIFY changed)
    Q_PROPERTY(bool callsLoaded READ callsLoaded NOTIFY callsChanged)
    Q_PROPERTY(QVariantList latestCalls READ latestCalls NOTIFY callsChanged)

public:
    explicit HomePageModel(QObject* parent = nullptr);

    AppModel* model() const { return _model; }
    void setModel(AppModel* model);
    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);

    bool linesLoaded() const { return _lines.loaded(); }
    QString lamp() const { return _status.lamp; }
    QString eyebrow() const { return _status.eyebrow; }
    QString headline() const { return _status.headline; }
    QString muted() const { return _status.muted; }
    bool offerConnect() const { return _status.offerConnect; }
    bool aiReady() const { return _state.aiReady; }
    bool answering() const { return _state.answering; }
    bool callsLoaded() const { return _calls.loaded(); }
    QVariantList latestCalls() const { return _latest; }

    Q_INVOKABLE void setAnswering(bool on);
    // "outbound", "talk", "lines", "calls".
    Q_INVOKABLE void showPage(const QString& page);
    Q_INVOKABLE void openAssistant();
    Q_INVOKABLE void openCall(QQuickItem* opener, int index);

signals:
    void modelChanged();
    void changed();
    void callsChanged();

private:
    void updateStatus();
    void updateCalls();
    QCoro::Task<void> switching(bool on);

    QPointer<AppModel> _model;
    QMetaObject::Connection _watch;
    Rows _lines;
    Rows _calls;
    HomeState _state;
    HomeStatus _status;
    QVariantList _latest;
    bool _latestLoaded = false;
};

} // namespace harlune::ui
