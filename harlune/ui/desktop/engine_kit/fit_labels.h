#pragma once

#include "harlune_model/models/fit.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::desk {

// How a model's fit is named between the view models and FitPill: "great", "fits", "tight", "tooLarge".
QString fitName(Fit fit);
// "" for none.
QString fitName(const std::optional<Fit>& fit);
// The pill of a fit, the same on every engine page: "Great fit" green, "Fits" blue, "Tight" amber,
// "Too large" red.
QString fitLabel(Fit fit);
QString fitTone(Fit fit);
// A download's share done as a whole percentage, "0%" while the size is not known yet.
QString percentDone(std::optional<double> fraction);

// The fit pill's texts for QML, by fit name; empty for an unknown name.
class FitLabels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString label(const QString& fit) const;
    Q_INVOKABLE QString tone(const QString& fit) const;
};

} // namespace harlune::desk
