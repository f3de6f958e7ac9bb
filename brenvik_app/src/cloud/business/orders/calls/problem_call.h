#pragma once

// The assistant's call to a customer about a problem with their order: which order rows may ask for it, the
// sheet in which staff say what the problem is, and the button that sends the call to the engine.

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The order's id when the engine marked the order "callable" and its "id" reads as a whole number.
std::optional<qint64> problemCallOrder(const Json& order);
// The trimmed, non-empty names of the order's item objects, in order.
QStringList problemItemNames(const Json& order);
// "Order #" + number (the id without one) and, with a customer, the list separator and the customer.
QString problemTitleLine(const Json& order, const QString& wording);

// The problem sheet's state: the problem field and the suggestions that fill it. It answers once, through
// answered(), with the trimmed text, and only when there is enough of it.
class ProblemSheetState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProblemSheetState)
    QML_UNCREATABLE("made by askOrderProblem")
    Q_PROPERTY(harlune::ui::TextController* problem READ problem CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString titleLine READ titleLine CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString fieldLabel READ fieldLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString callLabel READ callLabel CONSTANT)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    Q_PROPERTY(QStringList chips READ chips CONSTANT)
    Q_PROPERTY(int chosenChip READ chosenChip NOTIFY changed)
    Q_PROPERTY(bool canCall READ canCall NOTIFY changed)

public:
    static constexpr int kMaxLength = 300;

    ProblemSheetState(QString titleLine, QStringList itemNames, QString wording, QObject* parent = nullptr);

    harlune::ui::TextController* problem() { return &_problem; }
    QString heading() const;
    const QString& titleLine() const { return _titleLine; }
    QString explanation() const;
    QString fieldLabel() const;
    QString hint() const;
    QString cancelLabel() const;
    QString callLabel() const;
    int maxLength() const { return kMaxLength; }
    // One per distinct item name, then the address and the lateness suggestions.
    const QStringList& chips() const { return _chips; }
    // The chip whose text the field holds exactly; -1 for none.
    int chosenChip() const;
    // At least 3 characters once trimmed.
    bool canCall() const;

    // Puts the chip's text in the field, replacing what was there.
    Q_INVOKABLE void choose(int chip);
    // Call them now: keeps the trimmed text and answers, when allowed.
    Q_INVOKABLE void call();
    const std::optional<QString>& result() const { return _result; }

signals:
    void answered();

private:
    QString _titleLine;
    QString _wording;
    QStringList _chips;
    harlune::ui::TextController _problem;
    std::optional<QString> _result{};
};

// Asks over the window of `context` what the problem is: the trimmed text after Call them now, none after
// Cancel, a dismissal or without a shown view.
QCoro::Task<std::optional<QString>> askOrderProblem(QQuickItem* context, QString titleLine,
                                                    QStringList itemNames);

// "Call the customer" on an order row: shown only for a callable order with a whole-number id. Pressing it
// asks for the problem and has the engine call; the outcome shows in the snack bar.
class OrderProblemCallState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(OrderProblemCallState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(int appId READ appId WRITE setAppId NOTIFY changed)
    Q_PROPERTY(QVariant order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool calling READ calling NOTIFY changed)

public:
    explicit OrderProblemCallState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    int appId() const { return static_cast<int>(_appId); }
    void setAppId(int app);
    QVariant order() const;
    void setOrder(const QVariant& order);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool shown() const { return _orderId.has_value(); }
    QString key() const;
    QString label() const;
    bool calling() const { return _calling; }

    // Asks for the problem over `context`, then sends the call; the snack bar above `context` tells how it
    // went.
    Q_INVOKABLE void press(QQuickItem* context);
    // The same, for tests and callers that wait.
    [[nodiscard]] QCoro::Task<void> run(QQuickItem* context);
    // What the last press told the person; empty before.
    const QString& told() const { return _told; }

private:
    void tell(QQuickItem* context, const QString& text);

    QPointer<QObject> _engine;
    qint64 _appId = 0;
    Json _order = Json::object();
    std::optional<qint64> _orderId{};
    QString _wording = QStringLiteral("en");
    bool _calling = false;
    QString _told{};
};

} // namespace brenvik
