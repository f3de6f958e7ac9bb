#pragma once

#include "brenvik_agreements/ai_training_tile.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/ai/ai_records.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The "AI and your data" tab: which AI provider answers the business's calls and chats, a switch to
// another offered one for owners and admins, and the consent tile for the use of the business's data. The
// choice loads once when the page first gets its session and again on "Try again"; a saved choice
// replaces it with the service's answer. Answers that a later load overtook, or that came for another
// workspace, are dropped; nothing changes once the page is gone.
class AiProviderPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(AiProviderPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // "loading", "failed", "none" (no provider offered), "single" or "list".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    // The failed load's message.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    // One map per provider: "code", "name", "selected", "saving", "pill" (the service's own pick),
    // "tappable".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The last failed choice's message; empty: none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString savingCode READ savingCode NOTIFY changed)
    Q_PROPERTY(bool mayChange READ mayChange NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    // The consent tile of the current workspace: one state per workspace, none without a workspace.
    // Told only when the workspace's tile is replaced: the view keeps its tile meanwhile.
    Q_PROPERTY(QVariantList trainingTiles READ trainingTiles NOTIFY trainingChanged)
    Q_PROPERTY(QString trainingTenant READ trainingTenant NOTIFY trainingChanged)

public:
    explicit AiProviderPageState(QObject* parent = nullptr);

    QVariantMap words() const;
    QString phase() const;
    QString loadError() const { return _loadError.value_or(QString()); }
    QVariantList rows() const;
    QString errorText() const { return _error.value_or(QString()); }
    const std::optional<QString>& error() const { return _error; }
    QString savingCode() const { return _saving.value_or(QString()); }
    bool saving() const { return _saving.has_value(); }
    bool mayChange() const;
    QString footer() const;
    QVariantList trainingTiles() const;
    QString trainingTenant() const { return _tileTenant; }
    AiTrainingTileState* trainingTile() const { return _tile; }
    const std::optional<AiChoice>& choice() const { return _choice; }
    bool loading() const { return _loading; }

    // "Try again": a new load replaces the shown one.
    Q_INVOKABLE void retry();
    // A tap on a provider's row.
    Q_INVOKABLE void choose(const QString& code);

    QCoro::Task<void> _load();
    QCoro::Task<void> _choose(QString code);

signals:
    void trainingChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString word(const char* name) const;
    QString tenant() const;
    // The consent tile follows the current workspace.
    void followWorkspace();

    std::optional<AiChoice> _choice{};
    std::optional<QString> _loadError{};
    bool _loading = false;
    std::optional<QString> _saving{};
    std::optional<QString> _error{};
    // Counts the loads and saved choices: an answer of an earlier one is dropped.
    int _run = 0;
    bool _started = false;
    // The workspace the shown choice belongs to.
    QString _loadedTenant{};
    QPointer<AiTrainingTileState> _tile{};
    QString _tileTenant{};
};

} // namespace brenvik
