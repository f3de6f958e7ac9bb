#pragma once

#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_ui/ui/pages/tools/tools_logic.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace harlune::ui {

class AppModel;

/**
 * @brief The dialog that adds a server reached by URL or started as a local command, or edits one. Nothing is
 * written before save(); then the row is stored, the dialog closes (finished()) and the server is connected,
 * with the browser sign-in when it asks for one.
 */
class McpDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the tools page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* name READ name CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* target READ target CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* header READ header CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* value READ value CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* env READ env CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QVariantList kindItems READ kindItems CONSTANT)
    Q_PROPERTY(QVariantList authItems READ authItems CONSTANT)
    Q_PROPERTY(QVariantList scopeItems READ scopeItems CONSTANT)
    Q_PROPERTY(QString targetLabel READ targetLabel NOTIFY changed)
    Q_PROPERTY(QString targetHint READ targetHint NOTIFY changed)
    Q_PROPERTY(QString targetHelp READ targetHelp NOTIFY changed)
    Q_PROPERTY(QString valueHelp READ valueHelp NOTIFY changed)

public:
    McpDialogModel(AppModel* model, std::optional<McpServer> existing, QObject* parent = nullptr);
    ~McpDialogModel() override;

    QString title() const;
    QString saveLabel() const;
    TextController* name() const { return _name.get(); }
    TextController* target() const { return _target.get(); }
    TextController* header() const { return _header.get(); }
    TextController* value() const { return _value.get(); }
    TextController* env() const { return _env.get(); }
    QString kind() const { return _kind; }
    void setKind(const QString& kind);
    QString auth() const { return authModeName(_auth); }
    void setAuth(const QString& auth);
    QString scope() const { return _scope; }
    void setScope(const QString& scope);
    QString error() const { return _error.value_or(QString()); }
    bool saving() const { return _saving; }
    // "Local command" only where the engine runs in this process: over the link a command would run on the
    // engine's computer through its shell.
    QVariantList kindItems() const;
    static QVariantList authItems();
    static QVariantList scopeItems();
    QString targetLabel() const;
    QString targetHint() const;
    QString targetHelp() const;
    QString valueHelp() const;

    Q_INVOKABLE void save();
    // The steps of save(), awaitable for tests.
    QCoro::Task<void> _save();

signals:
    void changed();
    // The row is stored: the dialog closes.
    void finished();

private:
    bool localCommands() const;
    void setError(std::optional<QString> error);

    QPointer<AppModel> _model;
    std::optional<McpServer> _existing;
    std::unique_ptr<TextController> _name;
    std::unique_ptr<TextController> _target;
    std::unique_ptr<TextController> _header;
    std::unique_ptr<TextController> _value;
    std::unique_ptr<TextController> _env;
    QString _kind = QStringLiteral("http");
    McpAuthMode _auth = McpAuthMode::automatic;
    QString _scope = QStringLiteral("me");
    std::optional<QString> _error{};
    bool _saving = false;
};

} // namespace harlune::ui
