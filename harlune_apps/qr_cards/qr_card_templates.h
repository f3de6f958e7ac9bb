#pragma once

#include "harlune_apps/qr_cards/card_look.h"
#include "harlune_apps/qr_cards/qr_box.h"
#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace harlune {

class CardBuilder;

// The fill and the text colour of a card's offer badge.
struct OfferColours {
    std::string fill;
    std::string ink;
};

// The colours of the business name and the kicker over a darkened photo.
struct ScrimColours {
    std::string nameColour;
    std::string kickerColour;
};

// A card template: its look and the hooks the layouts call at fixed points. Every template is a
// constant of its own subclass shared by all cards; a hook a template does not override answers the
// default below. "area" is a box in mm, "unit" a hundredth of the card's smaller side.
class QrTemplate {
public:
    QrTemplate(QString templateId, QString templateName, QString templateAbout)
        : id(std::move(templateId))
        , name(std::move(templateName))
        , about(std::move(templateAbout)) {}
    virtual ~QrTemplate() = default;
    QrTemplate(const QrTemplate&) = delete;
    QrTemplate& operator=(const QrTemplate&) = delete;

    const QString id;
    const QString name;
    const QString about;

    // {"id", "name", "about"}
    Json toJson() const;

    // The nine templates the studio lists, in its order ("ai" is not among them).
    static const std::vector<const QrTemplate*>& catalogue();
    // A template of the catalogue or the AI one, by exact id; nullptr when none has it.
    static const QrTemplate* byId(const QString& id);
    // The template a card falls back to.
    static const QrTemplate& clean();

    // The card's colours and typefaces; the builder asks once and keeps the answer.
    virtual CardLook look(const CardBuilder& builder) const = 0;

    // Decoration painted first in an area of the business's own (nothing by default).
    virtual void background(CardBuilder& builder, const QrBox& area) const;
    // A frame over an area; `closed`: the frame closes at the area's bottom (nothing by default).
    virtual void frame(CardBuilder& builder, const QrBox& area, bool closed, double unit) const;
    // A backing behind the name block (nothing by default).
    virtual void panel(CardBuilder& builder, const QrBox& area, double unit) const;
    // Extra top space a decorated area needs, mm (0 by default).
    virtual double topInset(const QrBox& area) const;
    // Rotation of the business name in degrees (0 by default).
    virtual double nameTilt() const;
    // The kicker line's type (the look's ctaType) and colour (the look's muted).
    virtual CardType kickerType(const CardLook& look) const;
    virtual std::string kickerColour(const CardLook& look) const;
    // The type of the table label on the docket (Anton).
    virtual CardType tableType(const CardLook& look) const;
    // The colour of the docket's header texts (the look's accent).
    virtual std::string docketInk(const CardLook& look) const;
    // The docket's stroke colour, or none (none by default).
    virtual std::optional<std::string> docketStroke(const CardLook& look) const;
    // The docket's shadow colour; empty for the docket's own default.
    virtual std::string docketShadow() const;
    // The docket's corner radius as a fraction of its width (0.05).
    virtual double docketRound() const;
    // The offer badge's colours (the look's accent and onAccent).
    virtual OfferColours offerColours(const CardLook& look) const;
    // Whether the hero photo fills the business's half (false).
    virtual bool photoFills() const;
    // Darkens a photo filling an area from fromY down; the colours for the texts on it (the dark scrim).
    virtual ScrimColours photoScrim(CardBuilder& builder, const QrBox& area, double fromY) const;
    // One framed dish photo in the square (x, y, size) (the rounded square).
    virtual void dishPhoto(CardBuilder& builder, const QString& src, int index, double x, double y,
                           double size) const;
};

} // namespace harlune
