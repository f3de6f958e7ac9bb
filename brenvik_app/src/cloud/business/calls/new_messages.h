#pragma once

#include "harlune_ui/ui/pages/calls/rows.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The callers' messages nobody has dealt with yet, newest first, read again whenever the engine model
// changes; the first twenty are shown, each with "Done", which marks that request done by its id.
class NewMessagesState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(NewMessagesState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // [{id, key, title, summary}] of at most `shownAtMost` messages.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(QString doneLabel READ doneLabel NOTIFY changed)
    Q_PROPERTY(QString okLabel READ okLabel NOTIFY changed)
    Q_PROPERTY(QString messageLabel READ messageLabel NOTIFY changed)

public:
    static constexpr int shownAtMost = 20;

    explicit NewMessagesState(QObject* parent = nullptr);
    ~NewMessagesState() override;

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantList entries() const;
    QString doneLabel() const;
    QString okLabel() const;
    QString messageLabel() const;
    // The query the rows run: a fixed condition whose values travel apart from it.
    const harlune::ui::Rows& rows() const { return _rows; }

    Q_INVOKABLE void markDone(qint64 id);
    [[nodiscard]] QCoro::Task<void> markingDone(qint64 id);

private:
    QPointer<QObject> _engine;
    QString _wording = QStringLiteral("en");
    harlune::ui::Rows _rows;
};

} // namespace brenvik
