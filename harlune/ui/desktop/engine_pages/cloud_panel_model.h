#pragma once

#include "harlune/ui/desktop/engine_kit/connect_form_model.h"
#include "harlune_model/llm/cloud_config.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::desk {

// The cloud AI panel: the saved set-up's summary, or the form in which the owner picks a provider, types
// the key (Azure: endpoint and deployment too), tests it by listing the account's chat models and uses it.
class CloudPanelModel : public ConnectFormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList providers READ providers CONSTANT)
    Q_PROPERTY(QString provider READ provider NOTIFY changed)
    Q_PROPERTY(bool azure READ azure NOTIFY changed)
    Q_PROPERTY(QString keyHint READ keyHint NOTIFY changed)
    Q_PROPERTY(QString endpoint READ endpoint NOTIFY changed)
    Q_PROPERTY(QString deployment READ deployment NOTIFY changed)
    Q_PROPERTY(QStringList models READ models NOTIFY changed)
    Q_PROPERTY(QVariantList modelItems READ modelItems NOTIFY changed)
    Q_PROPERTY(QString chosenModel READ chosenModel NOTIFY changed)
    Q_PROPERTY(bool modelFieldShown READ modelFieldShown NOTIFY changed)
public:
    using ConnectFormModel::ConnectFormModel;

    // A cloud set-up is saved in the engine.
    bool saved() const override;
    QString summaryTitle() const override;
    QString summaryText() const override;
    // [{value, label}] in the chips' order.
    QVariantList providers() const;
    QString provider() const { return cloudProviderName(_provider); }
    bool azure() const { return _provider == CloudProvider::azure; }
    QString keyHint() const;
    const QString& endpoint() const { return _endpoint; }
    const QString& deployment() const { return _deployment; }
    const QStringList& models() const { return _models; }
    QVariantList modelItems() const;
    QString chosenModel() const { return _model.value_or(QString()); }
    bool modelFieldShown() const { return _models.size() > 1 && !azure(); }

    // The set-up the fields describe now; its key only ever goes to the engine.
    CloudConfig current() const;

    Q_INVOKABLE void chooseProvider(const QString& name);
    Q_INVOKABLE void setEndpoint(const QString& text);
    Q_INVOKABLE void setDeployment(const QString& text);
    Q_INVOKABLE void chooseModel(const QString& id);
    QCoro::Task<void> runTest() override;

protected:
    void attached() override;
    QCoro::Task<void> connectTyped() override;
    QString connectedToast() const override;
    QCoro::Task<void> forgetSaved() override;

private:
    CloudProvider _provider = CloudProvider::openai;
    QString _endpoint;
    QString _deployment;
    QStringList _models;
    std::optional<QString> _model;
};

} // namespace harlune::desk
