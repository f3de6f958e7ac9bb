#pragma once

#include "harlune/ui/desktop/engine_kit/connect_form_model.h"
#include "harlune_model/llm/open_ai_server.h"
#include "harlune_model/llm/server_kind.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace harlune::desk {

// The panel that connects the assistant to the owner's own OpenAI-compatible server: the saved server's
// summary, or the form in which the owner picks the server's kind, types its address, key and model,
// tests it (the model list, then "Say OK.") and uses it.
class AiServerPanelModel : public ConnectFormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString addressPlaceholder READ addressPlaceholder CONSTANT)
    Q_PROPERTY(QString modelText READ modelText NOTIFY changed)
    Q_PROPERTY(int listedCount READ listedCount NOTIFY changed)
    Q_PROPERTY(QVariantList modelItems READ modelItems NOTIFY changed)
    Q_PROPERTY(QString shownModel READ shownModel NOTIFY changed)
    Q_PROPERTY(QString oneModelLine READ oneModelLine NOTIFY changed)
    Q_PROPERTY(bool disableThinking READ disableThinking NOTIFY changed)
public:
    // How long the prompt check waits for the model's next piece.
    static constexpr std::chrono::milliseconds kPromptIdle{60'000};

    using ConnectFormModel::ConnectFormModel;

    // A server is saved in the engine.
    bool saved() const override;
    QString summaryTitle() const override;
    QString summaryText() const override;
    // [{value, label}] in the chips' order.
    QVariantList kinds() const;
    QString kind() const { return serverKindName(_kind); }
    const QString& address() const { return _address; }
    // The first kind's address, shown while the field is empty.
    QString addressPlaceholder() const;
    const QString& modelText() const { return _modelText; }
    const QStringList& listedModels() const { return _listed; }
    int listedCount() const { return int(_listed.size()); }
    QVariantList modelItems() const;
    // The listed model the dropdown shows: the chosen one, or the first when it is not listed.
    QString shownModel() const;
    QString oneModelLine() const;
    std::optional<QString> chosenModel() const { return _chosen; }
    bool disableThinking() const { return _disableThinking; }

    // The server the form describes now; its key only ever goes to the engine.
    OpenAiServer current() const;

    Q_INVOKABLE void chooseKind(const QString& name);
    Q_INVOKABLE void setAddress(const QString& text);
    Q_INVOKABLE void setModelText(const QString& text);
    Q_INVOKABLE void chooseModel(const QString& name);
    Q_INVOKABLE void setDisableThinking(bool on);
    QCoro::Task<void> runTest() override;

protected:
    void attached() override;
    QCoro::Task<void> connectTyped() override;
    QString connectedToast() const override;
    QCoro::Task<void> forgetSaved() override;

private:
    ServerKind _kind = ServerKind::vllm;
    QString _address;
    QString _modelText;
    QStringList _listed;
    std::optional<QString> _chosen;
    bool _disableThinking = false;
};

} // namespace harlune::desk
