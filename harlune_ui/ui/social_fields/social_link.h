#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace harlune::ui {

/** @brief A social network the business may link to. */
struct SocialNetwork {
    QString id{};
    QString label{};
    QString icon{};
    /** The profile address a handle is appended to. */
    QString profilePrefix{};
    /** The network's own hosts accepted in a pasted link. */
    QList<QString> hosts{};
};

/** @brief The networks in display order: instagram, facebook, tiktok, x, youtube, linkedin. */
const QList<SocialNetwork>& socialNetworks();
const SocialNetwork* socialNetwork(const QString& id);

/**
 * @brief The https profile link for a handle ("@name") or a link to the network's own page, or nothing when
 * the text is not acceptable for that network (or the id is unknown). Never throws.
 */
std::optional<QString> socialLink(const QString& id, const QString& text);

} // namespace harlune::ui
