#pragma once

#include "harlune_core/services/mcp/mcp_server.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace harlune::ui {

class AppModel;

/**
 * @brief The tools page: the engine's MCP servers with their states and tools, and the actions of each
 * server's panel. Set `model` and call open() once: it connects, once per run, every enabled server that
 * does not wait for a browser sign-in. The list is read again whenever the model notifies.
 */
class ToolsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    /** @brief The item the dialogs open over. */
    Q_PROPERTY(QObject* view READ view WRITE setView NOTIFY modelChanged)
    /** @brief False while the first list is loading: nothing is shown then. */
    Q_PROPERTY(bool loaded READ loaded NOTIFY serversChanged)
    /**
     * @brief One map per server: id, name, pill, tone, lamp, info, error, askSignIn, connectLabel (empty when
     * no connect button), signOut, enabled, toolCount, open, toolHeader, toolCounts, tools (when open:
     * title, description, readOnly), appId and team (appId 0 for rows of no app).
     */
    Q_PROPERTY(QVariantList servers READ servers NOTIFY serversChanged)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    explicit ToolsPageModel(QObject* parent = nullptr);
    ~ToolsPageModel() override;

    QObject* modelObject() const;
    void setModelObject(QObject* model);
    QObject* view() const;
    void setView(QObject* view);
    bool loaded() const { return _loaded; }
    QVariantList servers() const { return _rows; }
    static QVariantMap words();

    Q_INVOKABLE void open();
    Q_INVOKABLE void toggleTools(qint64 id);
    Q_INVOKABLE void connectServer(qint64 id, bool interactive);
    Q_INVOKABLE void signOut(qint64 id);
    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(qint64 id);
    Q_INVOKABLE void setEnabled(qint64 id, bool on);
    Q_INVOKABLE void remove(qint64 id);

    // The steps, awaitable for tests.
    QCoro::Task<void> _autoConnect();
    QCoro::Task<void> _reload();
    QCoro::Task<void> _setEnabled(qint64 id, bool on);
    QCoro::Task<void> _remove(qint64 id);

signals:
    void modelChanged();
    void serversChanged();

private:
    AppModel* app() const;
    void run(QCoro::Task<void> task);
    void reload();
    void rebuild();
    std::optional<McpServer> serverById(qint64 id) const;

    QPointer<AppModel> _model{};
    QPointer<QQuickItem> _view{};
    QList<McpServer> _servers{};
    QVariantList _rows{};
    QSet<qint64> _open{};
    bool _loaded = false;
    bool _opened = false;
    bool _loading = false;
    bool _again = false;
};

} // namespace harlune::ui
