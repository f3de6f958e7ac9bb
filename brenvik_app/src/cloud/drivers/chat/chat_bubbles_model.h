#pragma once

#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

// The bubbles of a chat page. The messages are kept in display order (oldest first) but the rows run newest
// first, so that a list laid out from the bottom up shows the newest message lowest and a new message joins
// at row 0 without moving the rest. A new list is applied in place (rows removed, inserted and changed, never
// a reset), and the texts are made only when a row is asked for, so a long conversation costs little until it
// is drawn.
class ChatBubblesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat page.")

public:
    enum Role {
        messageIdRole = Qt::UserRole + 1,
        // The id as text (the report menu's content id).
        idTextRole,
        // Written by the local side.
        mineRole,
        // The sender's name, for others' messages not written by a driver; else empty.
        senderLineRole,
        // "label · Order n" when the message refers to an order; else empty.
        orderCardRole,
        isVoiceRole,
        voiceLineRole,
        playingRole,
        bodyRole,
        bodyRightToLeftRole,
        // The time, and for one's own messages "Sent" or "Read".
        statusLineRole,
        // The content kind the report menu sends; empty: no menu (one's own messages, the support chat).
        reportKindRole,
        // The message's kind ("text", "voice", "photo").
        kindRole,
    };
    Q_ENUM(Role)

    explicit ChatBubblesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The local user is the driver (mine: fromDriver equals this).
    void setDriverSide(bool driverSide) { _driverSide = driverSide; }
    void setReportKind(const QString& kind) { _reportKind = kind; }
    void setWording(const QString& wording);
    // Today's date for the time lines (the page's clock).
    void setNow(std::function<QDateTime()> now) { _now = std::move(now); }

    // The messages in display order, oldest first.
    const std::vector<ChatMessage>& messages() const { return _messages; }
    // Applies a new list (display order) in place.
    void setMessages(std::vector<ChatMessage> messages);
    void setPlaying(std::optional<qint64> id);
    // The row of a message id; -1 without one.
    int rowOf(qint64 id) const;

private:
    bool mine(const ChatMessage& message) const { return message.fromDriver == _driverSide; }
    const ChatMessage& atRow(int row) const;
    void removeKept(qsizetype first, qsizetype last);
    void insertKept(qsizetype at, std::vector<ChatMessage> added);
    void changedRow(qsizetype kept, const QList<int>& roles = {});

    std::vector<ChatMessage> _messages{};
    bool _driverSide = false;
    QString _reportKind{};
    QString _wording = QStringLiteral("en");
    std::optional<qint64> _playing{};
    std::function<QDateTime()> _now{};
};

} // namespace brenvik
