#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace harlune::ui {

/** @brief "1.23": milliseconds as seconds with exactly two decimals. */
QString secondsWithTwoDecimals(qint64 ms);

/**
 * @brief The work card's lines: the plan's steps and the helper agents, from the chat page's state.
 * Steps are maps with "step" and "status"; helpers are maps with "name", "state" and, once finished, "ms".
 */
class WorkCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList steps READ steps WRITE setSteps NOTIFY changed)
    Q_PROPERTY(QVariantList helpers READ helpers WRITE setHelpers NOTIFY changed)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY changed)
    Q_PROPERTY(QString planHeading MEMBER planHeading NOTIFY changed)
    Q_PROPERTY(QString helpersHeading MEMBER helpersHeading NOTIFY changed)
    /** @brief True when there is a plan step or a helper: only then is the card drawn. */
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /** @brief One map per step: text, icon ("check_circle", "radio_on", "radio_off"), done. */
    Q_PROPERTY(QVariantList stepLines READ stepLines NOTIFY changed)
    /** @brief One map per helper: name, spinning, finished (the text after the name, or empty). */
    Q_PROPERTY(QVariantList helperLines READ helperLines NOTIFY changed)

public:
    using QObject::QObject;

    QVariantList steps() const { return _steps; }
    void setSteps(const QVariantList& steps);
    QVariantList helpers() const { return _helpers; }
    void setHelpers(const QVariantList& helpers);
    bool running() const { return _running; }
    void setRunning(bool running);
    bool shown() const { return !_steps.isEmpty() || !_helpers.isEmpty(); }
    QVariantList stepLines() const;
    QVariantList helperLines() const;

    QString planHeading{QStringLiteral("Plan")};
    QString helpersHeading{QStringLiteral("Helper agents")};
    std::function<QString(const QString&)> helperFinished{
        [](const QString& seconds) { return seconds + QStringLiteral(" s · finished, removed"); }};

Q_SIGNALS:
    void changed();

private:
    QVariantList _steps{};
    QVariantList _helpers{};
    bool _running{false};
};

} // namespace harlune::ui
