#pragma once

#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickItem;

namespace brenvik {

class ControlApi;

// The signed-in person's support conversations: one row per ticket, 50 per answer of the service, older ones
// on request. Loads are not serialised: each answer lands when it comes (a fresh one replaces the list, an
// older one appends). Closing a conversation opened here loads the list afresh.
class SupportPage : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the support opener with the person's client.")
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY stateChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool customerWording READ customerWording CONSTANT)
    Q_PROPERTY(QVariantMap words READ words NOTIFY wordingChanged)
public:
    // The most tickets the service answers at once.
    static constexpr int kPageSize = 50;

    enum Role { TicketIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole };
    Q_ENUM(Role)

    // Opens one conversation (none: a new one) and completes when its screen is closed.
    using Opener = std::function<QCoro::Task<void>(QQuickItem* context, std::optional<qint64> ticket)>;

    // The client must outlive the page. Nothing is sent until refresh() (the view calls it when it opens).
    SupportPage(ControlApi& api, QString appKind, QString page, std::optional<QString> tenant,
                QObject* parent = nullptr);
    ~SupportPage() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool loading() const { return _loading; }
    QString error() const { return _error.value_or(QString()); }
    bool hasMore() const { return _hasMore; }
    // Only until the first answer: later loads keep the list on screen.
    bool showSkeleton() const { return _loading && !_answered; }
    bool showEmpty() const { return !_loading && !_error && _tickets.empty(); }
    bool customerWording() const { return _appKind == QStringLiteral("customer"); }
    QVariantMap words() const;

    const QString& appKind() const { return _appKind; }
    const QString& pageText() const { return _page; }
    const std::optional<QString>& tenant() const { return _tenant; }
    ControlApi& api() const { return _api; }
    // The ticket id of a row as an integer; none for a row that is gone or an id that is no whole number.
    std::optional<qint64> ticketIdAt(int row) const;

    // Replaces how conversations are opened (tests); by default the conversation screen over the window.
    void setOpener(Opener opener) { _opener = std::move(opener); }

    // The page's opening, pull-to-refresh and the return from a conversation.
    Q_INVOKABLE void refresh();
    // "Older conversations": the tickets before the last one shown.
    Q_INVOKABLE void loadOlder();
    // "Start a conversation" and a ticket's row.
    Q_INVOKABLE void startConversation(QQuickItem* context);
    Q_INVOKABLE void openTicket(int row, QQuickItem* context);

    // The awaitable forms of the verbs above.
    QCoro::Task<void> load(bool older);
    QCoro::Task<void> openConversation(QQuickItem* context, std::optional<qint64> ticket);

signals:
    void wordingChanged();
    void stateChanged();

private:
    ControlApi& _api;
    QString _appKind{};
    QString _page{};
    std::optional<QString> _tenant{};
    QString _wording{QStringLiteral("en")};
    std::vector<Json> _tickets{};
    std::optional<QString> _error{};
    bool _loading = true;
    // The first answer (or failure) came: the skeleton is gone for good.
    bool _answered = false;
    bool _hasMore = false;
    Opener _opener{};
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace brenvik
