#pragma once

#include "harlune_ui/ui/chat_history/chat_history_labels.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** @brief From this window width the history is a side panel, below it a bottom sheet. */
inline constexpr qreal historyPanelFrom = 900;

/** @brief Whether a window of this width shows the history as a side panel. */
bool historyUsesPanel(qreal windowWidth);

/**
 * @brief Opens the chat history over the window of `context`: a 360-wide panel on the trailing edge of wide
 * windows, a draggable bottom sheet on narrow ones. `builder` makes the view inside; it gets the properties
 * `scrollController` (the sheet, or null in the panel) and `closeHistory` (a function that closes it).
 * Completes when the panel or sheet has closed, however that happened.
 */
QCoro::Task<void> showChatHistory(QQuickItem* context, QQmlComponent* builder, ChatHistoryLabels labels = {});

/** @brief Opens the history from QML, and the sheet's drag rules. */
class ChatHistoryPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /** @brief The sheet's first, smallest and largest height, as shares of the window's. */
    Q_PROPERTY(qreal sheetInitial READ sheetInitial CONSTANT)
    Q_PROPERTY(qreal sheetMin READ sheetMin CONSTANT)
    Q_PROPERTY(qreal sheetMax READ sheetMax CONSTANT)

public:
    static constexpr qreal sheetInitialShare = 0.85;
    static constexpr qreal sheetMinShare = 0.4;
    static constexpr qreal sheetMaxShare = 0.95;

    using QObject::QObject;

    /** @brief Opens the history (see showChatHistory); `closed` follows once it has closed. */
    Q_INVOKABLE void show(QQuickItem* context, QQmlComponent* builder,
                          const harlune::ui::ChatHistoryLabels& labels);
    qreal sheetInitial() const { return sheetInitialShare; }
    qreal sheetMin() const { return sheetMinShare; }
    qreal sheetMax() const { return sheetMaxShare; }

    Q_INVOKABLE bool usesPanel(qreal windowWidth) const { return historyUsesPanel(windowWidth); }
    /** @brief The sheet's height share after dragging its handle down by `dragY` from `start`. */
    Q_INVOKABLE qreal sheetExtent(qreal start, qreal dragY, qreal screenHeight) const;
    /** @brief Whether a released drag has pulled the sheet below its smallest height (it closes). */
    Q_INVOKABLE bool sheetCloses(qreal extent) const { return extent < sheetMinShare; }

Q_SIGNALS:
    void closed();
};

} // namespace harlune::ui
