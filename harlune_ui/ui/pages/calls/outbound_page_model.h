#pragma once

#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace harlune::ui {

class AppModel;

/**
 * @brief The page on which the owner asks the assistant to phone someone: the one-sentence request the model
 * turns into the form, the form itself, and the commands that save or start a call task. The queue under it
 * reads the tasks itself; this model only words each task (look()) and runs its buttons. Set `model` (the
 * AppModel) and call open() once. Whatever comes back after the page went is dropped.
 */
class OutboundPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    /** @brief The item the dialog opens over. */
    Q_PROPERTY(QObject* view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* ask READ ask CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* who READ who CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* number READ number CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* goal READ goal CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* mustFind READ mustFind CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* mayShare READ mayShare CONSTANT)
    Q_PROPERTY(QString retry READ retry WRITE setRetry NOTIFY changed)
    Q_PROPERTY(QString when READ when WRITE setWhen NOTIFY changed)
    Q_PROPERTY(QVariantList retryItems READ retryItems CONSTANT)
    Q_PROPERTY(QVariantList whenItems READ whenItems CONSTANT)
    Q_PROPERTY(bool drafting READ drafting NOTIFY changed)
    Q_PROPERTY(QString draftLabel READ draftLabel NOTIFY changed)
    /** @brief A draft prepared elsewhere is being edited. */
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY changed)
    Q_PROPERTY(bool advanced READ advanced NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    /** @brief The table, condition and order the queue reads. */
    Q_PROPERTY(QString queueTable READ queueTable CONSTANT)
    Q_PROPERTY(QString queueWhere READ queueWhere CONSTANT)

public:
    explicit OutboundPageModel(QObject* parent = nullptr);
    ~OutboundPageModel() override;

    QObject* model() const;
    void setModel(QObject* model);
    QObject* view() const;
    void setView(QObject* view);
    TextController* ask() const { return _ask.get(); }
    TextController* who() const { return _who.get(); }
    TextController* number() const { return _number.get(); }
    TextController* goal() const { return _goal.get(); }
    TextController* mustFind() const { return _mustFind.get(); }
    TextController* mayShare() const { return _mayShare.get(); }
    QString retry() const { return _retry; }
    void setRetry(const QString& retry);
    QString when() const { return _when; }
    void setWhen(const QString& when);
    static QVariantList retryItems();
    static QVariantList whenItems();
    bool drafting() const { return _drafting; }
    QString draftLabel() const;
    bool hasDraft() const { return _draftId.has_value(); }
    std::optional<qint64> draftId() const { return _draftId; }
    bool advanced() const;
    static QVariantMap words();
    static QString queueTable();
    static QString queueWhere();

    /**
     * @brief What asks whether to connect a line when none can place calls: true for "Connect a line". The
     * dialog over `view` unless a test sets another.
     */
    void setLineQuestion(std::function<QCoro::Task<bool>()> ask) { _lineQuestion = std::move(ask); }

    /** @brief Fills the form from the newest draft task, once. */
    Q_INVOKABLE void open();
    Q_INVOKABLE void draftCall();
    Q_INVOKABLE void saveForLater();
    Q_INVOKABLE void startCall();
    Q_INVOKABLE void showMoreOptions();
    /** @brief How a row of the queue shows: id, title, detail, result, failed, pill, tone, callLabel. */
    Q_INVOKABLE QVariantMap look(const QVariantMap& row) const;
    Q_INVOKABLE void callTask(qint64 id);
    Q_INVOKABLE void removeTask(qint64 id);

    // The steps, awaitable for tests.
    QCoro::Task<void> _load();
    QCoro::Task<void> _draftFromAsk();
    /** @brief The stored task's id; none when the form lacks a number or a goal. */
    QCoro::Task<std::optional<qint64>> _saveTask(QString status);
    QCoro::Task<void> _start();
    QCoro::Task<void> _remove(qint64 id);

signals:
    void changed();

private:
    AppModel* app() const;
    QCoro::Task<void> saveNow(QString status);
    QCoro::Task<bool> askConnect();
    void setDrafting(bool on);
    void clearForm();
    void run(QCoro::Task<void> task);
    void toast(const QString& text);

    QPointer<AppModel> _model{};
    QPointer<QQuickItem> _view{};
    std::unique_ptr<TextController> _ask;
    std::unique_ptr<TextController> _who;
    std::unique_ptr<TextController> _number;
    std::unique_ptr<TextController> _goal;
    std::unique_ptr<TextController> _mustFind;
    std::unique_ptr<TextController> _mayShare;
    // Shown and kept while the page lives; no column of the task holds them.
    QString _retry = QStringLiteral("2x30");
    QString _when = QStringLiteral("now");
    bool _drafting = false;
    std::optional<qint64> _draftId{};
    bool _opened = false;
    std::function<QCoro::Task<bool>()> _lineQuestion{};
};

} // namespace harlune::ui
