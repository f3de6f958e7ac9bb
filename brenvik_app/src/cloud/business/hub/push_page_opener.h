#pragma once

#include "brenvik_app/src/push/push_navigator.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace brenvik {

// The hub's pages as the push service's navigator: while the hub is up, a tapped message opens its page on
// the hub's page host. The C++ side makes what the page needs; the view pushes it when asked.
class PushPageOpener : public QObject, public PushNavigator {
    Q_OBJECT
    QML_ELEMENT
    // While true (the hub is shown) the push service opens its pages here.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // The item over whose window a support conversation opens.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY contextChanged)

public:
    // Opens one support conversation over the window of `context`; replaceable (tests). By default the
    // support area's own screen.
    using SupportOpener =
        std::function<QCoro::Task<void>(QQuickItem* context, ControlApi& api, QString appKind, QString page,
                                        std::optional<QString> tenant, std::optional<qint64> ticket)>;
    static SupportOpener openConversation;

    explicit PushPageOpener(QObject* parent = nullptr);
    ~PushPageOpener() override;

    bool active() const { return _active; }
    void setActive(bool active);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);

    bool hasCurrent() const override { return _active; }
    void openMarketRequests(QString requestId) override;
    void openOrderContact(ControlApi& api, QString business, qint64 app, qint64 order) override;
    void openTeamChat(std::unique_ptr<HttpTeamChat> chat, QString title, bool orderConversation,
                      std::chrono::seconds longestVoiceNote) override;
    void openSupport(ControlApi& api, std::optional<qint64> ticket, QString appKind, QString page) override;
    void openCallNote(QString title, QString note) override;

    // The view closed a chat page made here.
    Q_INVOKABLE void chatClosed(QObject* chat);
    // The call note's texts in a wording ("en", "fa", "faDigits"): its note line for an empty note and the
    // button.
    Q_INVOKABLE QVariantMap callNoteTexts(const QString& note, const QString& wording) const;

signals:
    void activeChanged();
    void contextChanged();
    void marketRequestsWanted(const QString& requestId);
    void orderContactWanted(const QString& business, double app, double order);
    void teamChatWanted(QObject* chat, const QString& title);
    void callNoteWanted(const QString& title, const QString& note);

private:
    bool _active = false;
    QPointer<QQuickItem> _context{};
};

} // namespace brenvik
