#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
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
// tests it (the model list, then "Say OK.") and uses it. The key stays here: no property hands it to QML,
// and saving seals it at rest. Any edit after a test makes "Use" wait for a new test.
class AiServerPanelModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString addressPlaceholder READ addressPlaceholder CONSTANT)
    Q_PROPERTY(bool hasSavedKey READ hasSavedKey NOTIFY changed)
    Q_PROPERTY(QString modelText READ modelText NOTIFY changed)
    Q_PROPERTY(int listedCount READ listedCount NOTIFY changed)
    Q_PROPERTY(QVariantList modelItems READ modelItems NOTIFY changed)
    Q_PROPERTY(QString shownModel READ shownModel NOTIFY changed)
    Q_PROPERTY(QString oneModelLine READ oneModelLine NOTIFY changed)
    Q_PROPERTY(bool disableThinking READ disableThinking NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool ok READ ok NOTIFY changed)
    Q_PROPERTY(bool testing READ testing NOTIFY changed)
public:
    // How long the prompt check waits for the model's next piece.
    static constexpr std::chrono::milliseconds kPromptIdle{60'000};

    using DeskViewModel::DeskViewModel;

    bool editing() const { return _editing; }
    // A server is saved in the engine.
    bool saved() const;
    QString summaryTitle() const;
    QString summaryText() const;
    // [{value, label}] in the chips' order.
    QVariantList kinds() const;
    QString kind() const { return serverKindName(_kind); }
    const QString& address() const { return _address; }
    // The first kind's address, shown while the field is empty.
    QString addressPlaceholder() const;
    // The key field holds the saved key (shown as dots) until the owner types over it.
    bool hasSavedKey() const { return _hasSavedKey; }
    const QString& modelText() const { return _modelText; }
    const QStringList& listedModels() const { return _listed; }
    int listedCount() const { return int(_listed.size()); }
    QVariantList modelItems() const;
    // The listed model the dropdown shows: the chosen one, or the first when it is not listed.
    QString shownModel() const;
    QString oneModelLine() const;
    std::optional<QString> chosenModel() const { return _chosen; }
    bool disableThinking() const { return _disableThinking; }
    QString message() const;
    bool ok() const { return _ok; }
    bool testing() const { return _testing; }

    // The server the form describes now; its key only ever goes to the engine.
    OpenAiServer current() const;

    Q_INVOKABLE void chooseKind(const QString& name);
    Q_INVOKABLE void setAddress(const QString& text);
    Q_INVOKABLE void setApiKey(const QString& text);
    Q_INVOKABLE void setModelText(const QString& text);
    Q_INVOKABLE void chooseModel(const QString& name);
    Q_INVOKABLE void setDisableThinking(bool on);
    Q_INVOKABLE void test();
    Q_INVOKABLE void use();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void change();
    Q_INVOKABLE void disconnect();

    // The work behind test(), use() and disconnect(), for those who wait for it.
    QCoro::Task<void> runTest();
    QCoro::Task<void> runUse();
    QCoro::Task<void> runDisconnect();

signals:
    void cancelled();
    void done();

protected:
    void attached() override;

private:
    // An edit makes the last test's result stale: "Use" waits for a new test.
    void forgetTest();
    void fail(QString message);

    ServerKind _kind = ServerKind::vllm;
    QString _address;
    QString _apiKey;
    bool _hasSavedKey = false;
    QString _modelText;
    QStringList _listed;
    std::optional<QString> _chosen;
    std::optional<QString> _message;
    bool _testing = false;
    bool _ok = false;
    bool _editing = true;
    bool _disableThinking = false;
    // Raised by every edit, so that a test answering for older values is dropped.
    int _generation = 0;
};

} // namespace harlune::desk
