/*
 * Supplies the history tests with a fixed moment, sample chats, a translated set of labels and an
 * in-memory store. ChatStore wires its own functions into a ChatHistoryFeed: each request is
 * written to calls, and a successful delete or rename changes chats and then fires the notifier. A
 * list model on that feed therefore goes through the same round trip as in use, from request to
 * stored change to redraw.
 */
#pragma once

#include "harlune_ui/ui/chat_history/chat_history_feed.h"
#include "harlune_ui/ui/chat_history/chat_history_labels.h"
#include "platform/async/clock.h"
#include "platform/core/notifier.h"
#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace harlune::ui::testing {

// Tehran keeps one offset all year, so a day here is always 24 hours.
inline QTimeZone historyZone() {
    return QTimeZone(QByteArrayLiteral("Asia/Tehran"));
}

// A local wall-clock time in the history's zone.
inline QDateTime at(int year, int month, int day, int hour, int minute,
                    const QTimeZone& zone = historyZone()) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), zone);
}

// Tuesday 15 April 2025, 09:00 in the history's zone.
inline const QDateTime historyNow = at(2025, 4, 15, 9, 0);

// A chat store as the chat page holds one: its chats, a notifier, and a record of what the list asked.
struct ChatStore {
    // Starts at historyNow, so groups and time texts do not depend on the day the tests run. The
    // clock and the notifier are declared before the feed that points to them, so they outlive it.
    platform::ManualClock clock{historyNow.toMSecsSinceEpoch()};
    platform::Notifier changes;
    ChatHistoryFeed feed;
    QList<ChatHistoryEntry> chats;
    // One line per request in the order made, such as "open c4" or "rename c1 to Pizza".
    QStringList calls;
    // A text here makes remove throw it as a UserError; empty means that deleting succeeds.
    // failRename does the same for rename.
    QString failDelete;
    QString failRename;

    explicit ChatStore(QList<ChatHistoryEntry> initial = {})
        : chats(std::move(initial)) {
        // The feed keeps pointers to the clock and the notifier, and its callbacks capture this,
        // so a store must stay at one address while its feed is in use.
        feed.clock = HistoryClock{&clock, historyZone()};
        // Returns a copy, so a later edit of chats stays unseen until the entries are asked for
        // again.
        feed.entries = [this] { return chats; };
        feed.onOpen = [this](const QString& id) { calls << QStringLiteral("open ") + id; };
        feed.onNewChat = [this] { calls << QStringLiteral("new"); };
        feed.onDelete = [this](QString id) { return remove(std::move(id)); };
        feed.onRename = [this](QString id, QString title) { return rename(std::move(id), std::move(title)); };
        feed.setChanges(&changes);
    }

    QCoro::Task<void> remove(QString id) {
        // Recorded before the failure check, so a test can see that a failing delete was
        // attempted.
        calls << QStringLiteral("delete ") + id;
        // The exception travels in the task and surfaces where it is awaited. The chats stay as
        // they were and no redraw is announced.
        if (!failDelete.isEmpty())
            throw platform::UserError(failDelete);
        chats.removeIf([&id](const ChatHistoryEntry& chat) { return chat.id == id; });
        // Fired after the removal, because listeners read the entries again and must find the new
        // list.
        changes.notifyListeners();
        co_return;
    }

    QCoro::Task<void> rename(QString id, QString title) {
        calls << QStringLiteral("rename ") + id + QStringLiteral(" to ") + title;
        if (!failRename.isEmpty())
            throw platform::UserError(failRename);
        for (ChatHistoryEntry& chat : chats) {
            if (chat.id == id)
                chat.title = title;
        }
        // Fires even when no chat has the id, in which case listeners find the list unchanged.
        changes.notifyListeners();
        co_return;
    }
};

// The chats of a small café owner's week, newest first.
inline QList<ChatHistoryEntry> weekOfChats() {
    // Each date group is covered. c2 and c3 lie two minutes apart on either side of midnight, c4
    // is five days back, c5 is 44 days back, and c6 has no time and so counts as older.
    return {
        {QStringLiteral("c1"), QStringLiteral("Pizza orders"), at(2025, 4, 15, 8, 30)},
        {QStringLiteral("c2"), QStringLiteral("Opening hours"), at(2025, 4, 15, 0, 1)},
        {QStringLiteral("c3"), QStringLiteral("Staff rota"), at(2025, 4, 14, 23, 59)},
        {QStringLiteral("c4"), QStringLiteral("Menu prices"), at(2025, 4, 10, 12, 0)},
        {QStringLiteral("c5"), QStringLiteral("Supplier call"), at(2025, 3, 2, 16, 45)},
        {QStringLiteral("c6"), QStringLiteral("Old notes"), std::nullopt},
    };
}

// The Persian wording a cloud client passes in.
inline ChatHistoryLabels persianLabels() {
    // Labels that are not assigned below keep their defaults.
    ChatHistoryLabels labels;
    labels.title = QStringLiteral("گفتگوهای پیشین");
    labels.newChat = QStringLiteral("گفتگوی تازه");
    labels.startNewChat = QStringLiteral("شروع گفتگوی تازه");
    labels.search = QStringLiteral("جستجوی گفتگوها");
    labels.clear = QStringLiteral("پاک کردن");
    labels.close = QStringLiteral("بستن");
    labels.closeHistory = QStringLiteral("بستن گفتگوهای پیشین");
    labels.today = QStringLiteral("امروز");
    labels.yesterday = QStringLiteral("دیروز");
    labels.previous7Days = QStringLiteral("هفت روز گذشته");
    labels.older = QStringLiteral("قدیمی‌تر");
    labels.openNow = QStringLiteral("باز است");
    labels.rename = QStringLiteral("تغییر نام");
    labels.renameChat = QStringLiteral("تغییر نام گفتگو");
    labels.name = QStringLiteral("نام");
    labels.cancel = QStringLiteral("انصراف");
    labels.delete_ = QStringLiteral("حذف");
    labels.deleteThisChat = QStringLiteral("این گفتگو حذف شود؟");
    labels.keep = QStringLiteral("نگه دار");
    labels.couldNotDelete = QStringLiteral("حذف نشد. دوباره تلاش کنید.");
    labels.empty = QStringLiteral("گفتگوهای شما اینجا دیده می‌شوند.");
    labels.moreText = [](const QString& title) { return QStringLiteral("بیشتر برای «") + title + u'»'; };
    labels.deletedForGoodText = [](const QString& title) {
        return QStringLiteral("«") + title + QStringLiteral("» برای همیشه حذف می‌شود.");
    };
    labels.noMatchText = [](const QString& text) {
        return QStringLiteral("هیچ گفتگویی با «") + text + QStringLiteral("» پیدا نشد.");
    };
    // Persian digits for the hour and minute, whatever the day.
    labels.historyTime = [](const QDateTime& time, const QDateTime&) {
        QString text = time.toString(QStringLiteral("HH:mm"));
        for (QChar& c : text) {
            // Only digits are shifted, by their value from 0 to 9, so the colon stays: "08:30"
            // becomes "۰۸:۳۰".
            if (c.isDigit())
                c = QChar(0x06F0 + c.digitValue());
        }
        return text;
    };
    labels.groupStyle = HistoryTextStyle{12.5, 0.0, std::nullopt, QColor(0x55, 0x66, 0x77)};
    return labels;
}

} // namespace harlune::ui::testing
