#pragma once

#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// The business's order claims: one row per claim summary, loaded 100 at a time. One load runs at a time:
// "Older claims" waits its turn (it is ignored while a load runs) and "Refresh" supersedes a load under
// way, so an older page can never land on top of a fresh list. Each row's key holds the generation, which
// grows with every fresh load, so the views rebuild their threads then.
class BusinessClaimsPage : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hub with the business's client.")
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY stateChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool showOlder READ showOlder NOTIFY stateChanged)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY stateChanged)
    Q_PROPERTY(int generation READ generation NOTIFY stateChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, ClaimIdRole, PathRole, TitleRole, SubtitleRole };
    Q_ENUM(Role)

    // The client must outlive the page. Nothing is sent until load() (the view calls it when it opens).
    BusinessClaimsPage(ControlApi& api, QString tenant, QObject* parent = nullptr);
    ~BusinessClaimsPage() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    bool loaded() const { return _claims.has_value(); }
    bool loading() const { return _loading; }
    QString error() const { return _error.value_or(QString()); }
    bool showSkeleton() const { return !_claims && !_error; }
    bool showEmpty() const { return _claims && _claims->empty(); }
    // Offered exactly when the count is a positive multiple of the service's page of 100.
    bool showOlder() const { return _loadedCount > 0 && _loadedCount % 100 == 0; }
    int loadedCount() const { return _loadedCount; }
    int generation() const { return _generation; }

    // A fresh load (the page's opening and "Refresh"); it supersedes a load under way.
    Q_INVOKABLE void refresh();
    // The next page after the loaded claims; ignored while a load runs.
    Q_INVOKABLE void loadOlder();
    // The claim's path below the API base for its thread ("/api/t/<tenant>/claims/<id>", both encoded).
    Q_INVOKABLE QString claimPath(const QString& claimId) const;
    // The thread of the claim in `row`, owned by `owner` (the unfolded card, so it goes when the card
    // folds) and loading at once; null for a row that is gone.
    Q_INVOKABLE QObject* makeThread(int row, QObject* owner);
    // A fixed text of the page in the wording.
    Q_INVOKABLE QString text(const QString& english, const QString& wording = {}) const;

    ControlApi& api() const { return _api; }

    // The awaitable load behind refresh() and loadOlder(); answers once the answer was applied or dropped.
    QCoro::Task<void> load(bool more);

signals:
    void wordingChanged();
    void stateChanged();

private:
    QString titleOf(const Json& claim) const;
    QString subtitleOf(const Json& claim) const;

    ControlApi& _api;
    QString _tenant{};
    QString _wording{QStringLiteral("en")};
    std::optional<std::vector<Json>> _claims{};
    std::optional<QString> _error{};
    int _loadedCount = 0;
    int _generation = 0;
    bool _loading = false;
    // Grows with every load started; an answer whose number is no longer the latest is dropped.
    quint64 _ticket = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace brenvik
