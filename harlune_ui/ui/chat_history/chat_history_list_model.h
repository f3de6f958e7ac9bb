#pragma once

#include "harlune_ui/ui/chat_history/chat_history_feed.h"
#include "harlune_ui/ui/chat_history/chat_history_labels.h"
#include "harlune_ui/ui/chat_history/chat_history_rows.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

class SnackMessenger;

/**
 * @brief The history list's state: the search, the lines it shows over the caller's feed, and the rename and
 * delete flows with their dialogs. It redraws when the feed changes or the search text does.
 */
class ChatHistoryListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* feed READ feed WRITE setFeed NOTIFY feedChanged)
    /** @brief The list's view; snack bars go to the nearest host above it. */
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    /** @brief Where the history was opened from: the snack host is looked up above it when none is above the
     * view (a panel lives in the window's overlay). */
    Q_PROPERTY(QQuickItem* snackOrigin READ snackOrigin WRITE setSnackOrigin NOTIFY viewChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    /** @brief The clear button shows while the field holds anything, blanks included. */
    Q_PROPERTY(bool clearShown READ clearShown NOTIFY searchChanged)
    Q_PROPERTY(harlune::ui::ChatHistoryRows* rows READ rows CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY feedChanged)
    Q_PROPERTY(harlune::ui::ChatHistoryLabels labels READ labels NOTIFY feedChanged)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    /** @brief The no-match line (with the trimmed search as typed) or the empty-history line. */
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool noMatch READ noMatch NOTIFY changed)
    Q_PROPERTY(qreal groupFontSize READ groupFontSize NOTIFY feedChanged)
    Q_PROPERTY(qreal groupLetterSpacing READ groupLetterSpacing NOTIFY feedChanged)
    Q_PROPERTY(int groupWeight READ groupWeight NOTIFY feedChanged)
    Q_PROPERTY(bool hasGroupColor READ hasGroupColor NOTIFY feedChanged)
    Q_PROPERTY(QColor groupColor READ groupColor NOTIFY feedChanged)
    Q_PROPERTY(bool renameOpen READ renameOpen NOTIFY dialogChanged)
    Q_PROPERTY(bool deleteOpen READ deleteOpen NOTIFY dialogChanged)
    /** @brief The title of the chat a dialog is about. */
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY dialogChanged)
    Q_PROPERTY(QString deleteBody READ deleteBody NOTIFY dialogChanged)

public:
    /** @brief A swipe deletes once it has travelled this share of the row's width. */
    static constexpr qreal swipeThreshold = 0.4;

    explicit ChatHistoryListModel(QObject* parent = nullptr);
    ~ChatHistoryListModel() override;

    QObject* feed() const { return _feed; }
    void setFeed(QObject* feed);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    QQuickItem* snackOrigin() const { return _snackOrigin; }
    void setSnackOrigin(QQuickItem* origin);
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);
    bool clearShown() const { return !_searchText.isEmpty(); }
    ChatHistoryRows* rows() { return &_rows; }
    QString title() const;
    ChatHistoryLabels labels() const;
    bool emptyShown() const { return _rows.count() == 0; }
    QString emptyText() const;
    bool noMatch() const { return !historyQuery(_searchText).isEmpty(); }
    qreal groupFontSize() const;
    qreal groupLetterSpacing() const;
    int groupWeight() const;
    bool hasGroupColor() const;
    QColor groupColor() const;
    bool renameOpen() const { return _dialog == Dialog::rename; }
    bool deleteOpen() const { return _dialog == Dialog::confirmDelete; }
    QString dialogTitle() const { return _dialogTitle; }
    QString deleteBody() const;

    /** @brief Reads the entries again and rebuilds the lines. */
    Q_INVOKABLE void redraw();
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE void newChat();
    /** @brief The close button: the panel's or sheet's close callback. */
    Q_INVOKABLE void close();
    Q_INVOKABLE void clearSearch() { setSearchText({}); }

    /** @brief The menu's choice for a chat: "rename" renames, anything else deletes. */
    Q_INVOKABLE void choose(const QString& id, const QString& value);
    Q_INVOKABLE void startRename(const QString& id);
    /** @brief The rename dialog closed with a text, or with none (undefined, null) when cancelled. */
    Q_INVOKABLE void finishRename(const QVariant& text);
    Q_INVOKABLE void startDelete(const QString& id);
    /** @brief The delete confirmation's answer; dismissing it answers no. */
    Q_INVOKABLE void answerDelete(bool yes);

    /** @brief How far a row follows a drag: only from the end edge toward the start edge. */
    Q_INVOKABLE static qreal swipeOffset(qreal dragX, bool rtl);
    /** @brief Whether a released drag has gone far enough to ask about deleting. */
    Q_INVOKABLE static bool swipeDeletes(qreal dragX, qreal width, bool rtl);

    /** @brief Renames when the trimmed text is not blank and differs from the title; a failure reaches the
     * caller. */
    QCoro::Task<void> renameTo(QString id, QString title, QString text);
    /** @brief Deletes, showing the couldn’t-delete line in the nearest snack bar when it fails. */
    QCoro::Task<void> deleteChat(QString id);
    /** @brief The snack host above the view, else above where the history was opened from. */
    SnackMessenger* snackHost() const;

Q_SIGNALS:
    void feedChanged();
    void viewChanged();
    void searchChanged();
    void changed();
    void dialogChanged();
    /** @brief The close callback has nothing to call but the view's own closing. */
    void closeRequested();

private:
    enum class Dialog { none, rename, confirmDelete };

    QString titleOf(const QString& id) const;
    void openDialog(Dialog dialog, const QString& id);
    void closeDialog();

    QPointer<ChatHistoryFeed> _feed{};
    QPointer<QQuickItem> _view{};
    QPointer<QQuickItem> _snackOrigin{};
    QString _searchText{};
    ChatHistoryRows _rows{};
    QList<ChatHistoryEntry> _entries{};
    Dialog _dialog{Dialog::none};
    QString _dialogId{};
    QString _dialogTitle{};
};

} // namespace harlune::ui
