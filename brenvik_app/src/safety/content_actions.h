#pragma once

#include "brenvik_app/src/safety/content_safety.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace brenvik {

class ControlApi;

// The report dialog's choice of reason ("offensive" at first) and its optional detail.
class ReportDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(ReportDialogState)
    QML_UNCREATABLE("made by the content menu")
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* detail READ detail CONSTANT)
    // The reasons in menu order: {value, label}.
    Q_PROPERTY(QVariantList reasons READ reasons CONSTANT)

public:
    static constexpr int maxDetail = 1000;

    explicit ReportDialogState(QString wording, QObject* parent = nullptr);

    const QString& reason() const { return _reason; }
    harlune::ui::TextController* detail() { return &_detail; }
    QVariantList reasons() const;

    // Only one of the known reasons.
    Q_INVOKABLE void setReason(const QString& reason);
    // What "Send report" sends: {reason, detail} with the detail trimmed.
    QVariantMap answer() const;

private:
    QString _wording;
    QString _reason = QStringLiteral("offensive");
    harlune::ui::TextController _detail;
};

// The actions menu of a piece of content another person wrote: report it or block its author. Each choice
// runs one flow of its own; nothing is kept between them.
class ContentActionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The CloudSession whose client sends the report or block.
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY inputsChanged)
    Q_PROPERTY(QString kind MEMBER kind NOTIFY inputsChanged)
    Q_PROPERTY(QString contentId MEMBER contentId NOTIFY inputsChanged)
    Q_PROPERTY(QString wording MEMBER wording NOTIFY inputsChanged)
    Q_PROPERTY(QString menuKey READ menuKey NOTIFY inputsChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY inputsChanged)
    // {value, label} of "report" and "block".
    Q_PROPERTY(QVariantList entries READ entries NOTIFY inputsChanged)

public:
    using QObject::QObject;

    QObject* session() const { return _session; }
    void setSession(QObject* session);
    QString menuKey() const;
    QString tooltip() const;
    QVariantList entries() const;

    // "report" or "block", chosen in the menu shown from `context`.
    Q_INVOKABLE void choose(const QString& value, QQuickItem* context);

    // The flows behind the two entries, from their dialogs to the brief message in `context`.
    QCoro::Task<void> _block(QPointer<QQuickItem> context);
    QCoro::Task<void> _report(QPointer<QQuickItem> context);
    // Sends what was chosen: the message to show, after calling onDone on success.
    QCoro::Task<QString> _sendBlock();
    QCoro::Task<QString> _sendReport(ReportAnswer answer);

    QString kind{};
    QString contentId{};
    QString wording = QStringLiteral("en");
    // Replaces the session's client (tests).
    ControlApi* api = nullptr;
    // Called after a successful report or block, besides done().
    std::function<void()> onDone{};

signals:
    void inputsChanged();
    void done();

private:
    ControlApi* client() const;
    QString word(const QString& name) const;
    QString failureText(const std::exception_ptr& error) const;
    // Sends one request; the sentence to show: `success`, or why it failed. Done is told only on success.
    QCoro::Task<QString> send(std::function<QCoro::Task<void>(ControlApi&)> request, QString success);

    QPointer<QObject> _session{};
};

} // namespace brenvik
