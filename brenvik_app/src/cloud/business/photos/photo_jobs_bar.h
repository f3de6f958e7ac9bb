#pragma once

#include "brenvik_app/src/cloud/business/photos/photo_improver.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The bar of the picture jobs of one engine's improver: a row per job in start order, rebuilt on every
// change of the improver. "See" opens the comparison; its answer finishes the job.
class PhotoJobsBarState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PhotoJobsBarState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    // Each row: "title", "status" (the muted line), "state" ("working", "ready" or "failed"), "picture".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QVariantMap words READ words NOTIFY wordingChanged)

public:
    explicit PhotoJobsBarState(QObject* parent = nullptr);
    ~PhotoJobsBarState() override;

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantList rows() const { return _rows; }
    QVariantMap words() const;
    PhotoImprover* improver() const { return _improver; }

    // The comparison sheet of a ready job over the window of `context`.
    Q_INVOKABLE void see(int index, QQuickItem* context);
    // A failed job goes without being used.
    Q_INVOKABLE void dismiss(int index, QQuickItem* context);

    // What the comparison sheet answered: true uses the improved picture, false keeps the picked one, no
    // answer leaves the job. A failure to finish shows in the snack bar above `context` while it is shown.
    QCoro::Task<void> compare(PhotoJobPtr job, QPointer<QQuickItem> context);
    QCoro::Task<void> finishShowingError(PhotoJobPtr job, bool use, QPointer<QQuickItem> context);

signals:
    void engineChanged();
    void wordingChanged();
    void rowsChanged();

private:
    void rebuild();
    PhotoJobPtr jobAt(int index) const;

    QPointer<QObject> _engine{};
    QPointer<PhotoImprover> _improver{};
    platform::Notifier::ListenerId _listener = 0;
    QString _wording = QStringLiteral("en");
    QVariantList _rows{};
};

} // namespace brenvik
