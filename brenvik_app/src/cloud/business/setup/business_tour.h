#pragma once

#include "brenvik_app/src/cloud/business/setup/tour_step.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

// The tour overlay's state: the step shown, its highlighted rectangle (looked up after each step change,
// once the page under the overlay has been laid out) and where the bubble goes. The overlay only reads where
// elements are; it never changes the page under it.
class TourOverlayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item filling the overlay: targets are measured in its coordinates.
    Q_PROPERTY(QQuickItem* overlay READ overlay WRITE setOverlay NOTIFY changed)
    // The view tree searched for targets; the overlay's window content when null.
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The bubble's laid-out height, from the view.
    Q_PROPERTY(qreal bubbleHeight READ bubbleHeight WRITE setBubbleHeight NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
    Q_PROPERTY(QRectF target READ targetRect NOTIFY changed)
    Q_PROPERTY(QRectF bubble READ bubble NOTIFY changed)
    Q_PROPERTY(qreal bubbleWidth READ bubbleWidth NOTIFY changed)
    Q_PROPERTY(bool last READ last NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(QString skipLabel READ skipLabel NOTIFY changed)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed)

public:
    explicit TourOverlayState(QObject* parent = nullptr);

    // The business tour unless set.
    void setSteps(std::vector<TourStep> steps);
    const std::vector<TourStep>& steps() const { return _steps; }

    QQuickItem* overlay() const { return _overlay; }
    void setOverlay(QQuickItem* overlay);
    QQuickItem* page() const { return _page; }
    void setPage(QQuickItem* page);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    qreal bubbleHeight() const { return _bubbleHeight; }
    void setBubbleHeight(qreal height);

    int index() const { return _index; }
    int count() const { return int(_steps.size()); }
    bool ready() const { return _ready; }
    bool hasTarget() const { return _target.has_value(); }
    const std::optional<QRectF>& target() const { return _target; }
    QRectF targetRect() const { return _target.value_or(QRectF()); }
    QRectF bubble() const;
    qreal bubbleWidth() const;
    bool last() const { return _index + 1 >= count(); }
    QString title() const;
    QString text() const;
    QString counter() const;
    QString skipLabel() const;
    QString nextLabel() const;

    // Measures the current step's target now; the view calls it after the frame that follows opening and
    // every step change.
    Q_INVOKABLE void locate();
    // Next, Done and a tap on the dimmed layer: the next step, or on the last one the end with true.
    Q_INVOKABLE void next();
    // "Skip tour": the end with false.
    Q_INVOKABLE void skip();

signals:
    void changed();
    // The view runs locate() after the next frame.
    void locateWanted();
    void finished(bool completed);

private:
    const TourStep* step() const;

    std::vector<TourStep> _steps;
    QPointer<QQuickItem> _overlay{};
    QPointer<QQuickItem> _page{};
    QString _wording = QStringLiteral("en");
    qreal _bubbleHeight = 0;
    int _index = 0;
    bool _ready = false;
    bool _ended = false;
    std::optional<QRectF> _target{};
};

// Shows `steps` over the page of `context` (in its window's overlay, the page still visible under it) in the
// wording of the view there, and waits for it to close: true only when the person went through the last
// step; false for "Skip tour", a back action, or when it could not be shown.
QCoro::Task<bool> showTour(QPointer<QQuickItem> context, std::vector<TourStep> steps);

} // namespace brenvik
