/*
 * Opens the history over a window and waits until it has closed. ChatHistoryPresenter::show starts
 * showChatHistory as a guarded task, which creates the QML host, follows the window's size and
 * suspends. HostWatch turns the host's closing or destruction into one finished signal, which
 * resumes the task so that it can delete the host and the presenter can emit closed.
 */
#include "harlune_ui/ui/chat_history/show_chat_history.h"

#include "harlune_ui/ui/chat_history/chat_history_log.h"
#include "platform/async/start_guarded.h"

#include <QCoroSignal>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickWindow>

#include <algorithm>

namespace harlune::ui {
namespace {

// Ends the wait when the host closes, or when it goes with the view it was opened from.
class HostWatch : public QObject {
    Q_OBJECT
public:
    explicit HostWatch(QObject* host) {
        // Connected by name, since the signal is declared by the host's QML and has no C++ member
        // to point to.
        connect(host, SIGNAL(closed()), this, SLOT(finish()));
        connect(host, &QObject::destroyed, this, &HostWatch::finish);
    }
    bool done() const { return _done; }
public Q_SLOTS:
    void finish() {
        // Closing and destruction can both arrive; only the first one counts.
        if (_done)
            return;
        _done = true;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();

private:
    bool _done{false};
};

bool mirrored(QQuickItem* item) {
    QQmlContext* context = qmlContext(item);
    if (!context)
        return false;
    // The attached property is read through QML in the item's own context. A failed evaluation
    // gives an empty value, which reads as false.
    QQmlExpression expression(context, item, QStringLiteral("LayoutMirroring.enabled"));
    return expression.evaluate().toBool();
}

} // namespace

bool historyUsesPanel(qreal windowWidth) {
    return windowWidth >= historyPanelFrom;
}

QCoro::Task<void> showChatHistory(QQuickItem* context, QQmlComponent* builder, ChatHistoryLabels labels) {
    if (!context || !context->window() || !builder)
        co_return;
    QQmlEngine* engine = qmlEngine(context);
    // An item created in C++ may have no engine of its own, so the component's serves instead.
    if (!engine)
        engine = builder->engine();
    if (!engine)
        co_return;
    QQuickWindow* window = context->window();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Harlune/Ui/ChatHistory/ChatHistoryHost.qml")));
    QObject* host = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem())},
         {QStringLiteral("builder"), QVariant::fromValue<QObject*>(builder)},
         {QStringLiteral("labels"), QVariant::fromValue(labels)},
         {QStringLiteral("panel"), historyUsesPanel(window->width())},
         {QStringLiteral("rtl"), mirrored(context)},
         {QStringLiteral("origin"), QVariant::fromValue<QObject*>(context)},
         {QStringLiteral("screenWidth"), window->width()},
         {QStringLiteral("screenHeight"), window->height()}});
    if (!host) {
        qCWarning(chatHistoryLog) << "the history could not open:" << component.errorString();
        co_return;
    }
    // The host lives as long as the view it was opened from, at the longest.
    host->setParent(context);
    // With the host as receiver, the connection ends when it is destroyed and the captured pointer
    // is not used afterwards.
    QObject::connect(window, &QWindow::widthChanged, host,
                     [host](int width) { host->setProperty("screenWidth", width); });
    QObject::connect(window, &QWindow::heightChanged, host,
                     [host](int height) { host->setProperty("screenHeight", height); });
    // Watching starts before open, so a close during that call is noticed.
    HostWatch watch(host);
    QMetaObject::invokeMethod(host, "open");
    QPointer<QObject> guard(host);
    // Awaiting a signal that has already fired would never resume.
    if (!watch.done())
        co_await qCoro(&watch, &HostWatch::finished);
    if (guard)
        guard->deleteLater();
}

void ChatHistoryPresenter::show(QQuickItem* context, QQmlComponent* builder,
                                const ChatHistoryLabels& labels) {
    // The presenter may be destroyed while the history is open.
    QPointer<ChatHistoryPresenter> self(this);
    // Everything is passed as a parameter, which the coroutine keeps in its frame; captures would
    // vanish with the lambda when show returns.
    auto opened = [](QPointer<ChatHistoryPresenter> presenter, QQuickItem* from, QQmlComponent* view,
                     ChatHistoryLabels texts) -> QCoro::Task<void> {
        auto task = showChatHistory(from, view, std::move(texts));
        co_await std::move(task);
        if (presenter)
            Q_EMIT presenter->closed();
    };
    platform::startGuarded(this, opened(self, context, builder, labels));
}

// Dragging down is positive and shrinks the sheet: 0.85 dragged by 200 of 800 gives 0.6. Only the
// top is capped, so that sheetCloses can see a share below the minimum.
qreal ChatHistoryPresenter::sheetExtent(qreal start, qreal dragY, qreal screenHeight) const {
    if (screenHeight <= 0)
        return start;
    return std::min(sheetMaxShare, start - dragY / screenHeight);
}

} // namespace harlune::ui

#include "show_chat_history.moc"

#include "moc_show_chat_history.cpp"
