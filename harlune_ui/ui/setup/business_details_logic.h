#pragma once

#include "harlune_model/business/business_details.h"
#include "harlune_model/business/current_details.h"
#include "harlune_ui/ui/shared/failure_sentence.h"

#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <optional>

namespace harlune::ui {

/** @brief A kind of business photo and the label of its button. */
struct PhotoKind {
    QString kind{};
    QString label{};
};

/** @brief The photo kinds in the order of their buttons. */
const QList<PhotoKind>& businessPhotoKinds();
/** @brief The label of a kind; the kind itself when unknown. */
QString photoKindLabel(const QString& kind);
/** @brief The social networks' keys in the order the form shows them. */
const QStringList& socialNetworkKeys();

/** @brief A picked picture as the page keeps it until the save. */
struct PagePhoto {
    QString kind{};
    QString fileName{};
    QString data{};
};

/** @brief What the page holds when the owner saves. */
struct DetailsForm {
    QString name{};
    QString phone{};
    QString email{};
    QString address{};
    QString hours{};
    QString about{};
    QString listText{};
    /** @brief Network key to the field's text, in the networks' order. */
    QList<QPair<QString, QString>> socials{};
    std::optional<double> lat{};
    std::optional<double> lng{};
    QList<PagePhoto> listPhotos{};
    QList<PagePhoto> photos{};
    bool improvePhotos = true;
    bool replaceExamples = true;
};

/**
 * @brief The record a save sends: the texts as typed (not trimmed), the about text empty when it equals the
 * loaded one, and the socials (trimmed, every network) only when the details were loaded.
 */
BusinessDetails detailsToSend(const DetailsForm& form, const std::optional<CurrentDetails>& loaded);

/** @brief `current` and `added`, each trimmed, an empty one left out, joined by a line break. */
QString joinedOnNewLine(const QString& current, const QString& added);

/** @brief The shortest decimal text that reads back as `value`, with ".0" for a whole number. */
QString coordinateText(double value);

/** @brief Where "Check it on the map" goes: the pin on the street map, else a search of the address. */
QString mapCheckUrl(const QString& address, std::optional<double> lat, std::optional<double> lng);

} // namespace harlune::ui
