#pragma once

#include "harlune_apps/qr_cards/qr_box.h"
#include "harlune_apps/qr_cards/qr_design.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace harlune {

class CardBuilder;

// Where the parts of a card go: name, logo, kicker, "Order online", offer, the code docket, dish photos and
// the site's address. A layout only appends steps to the builder; layouts are stateless constants shared by
// every card, and each draws exactly one docket.
class CardLayout {
public:
    CardLayout() = default;
    virtual ~CardLayout() = default;
    CardLayout(const CardLayout&) = delete;
    CardLayout& operator=(const CardLayout&) = delete;

    // Draws the whole card over the background the builder already holds.
    virtual void draw(CardBuilder& builder) const = 0;

    // The layout of a design on a format: "compact", "one" and "ribbon" by name; any other (the split)
    // by the card's shape: near-square cards get the sticker, landscape ones the side-by-side halves,
    // the rest the stacked halves.
    static const CardLayout& forCard(const QrFormat& format, const QrDesign& design);

protected:
    // The logo is drawn only when the design uses photos and the inputs have one.
    static bool canDrawLogo(const CardBuilder& builder);
    // The logo on a white disc, its box at (x, y) of side s.
    static void logoDisc(CardBuilder& builder, double x, double y, double s, double u);
    // The design's kicker; the inputs' tagline when the design has none.
    static QString kickerText(const CardBuilder& builder);
    // The width of an offer badge of height 0.85 × offerH, no wider than maxW.
    static double offerBadgeWidth(const CardBuilder& builder, double maxW, double offerH);
    // How many docket widths the wanted code size needs: (n + 8) / n / 0.85.
    static double docketPerCode(const CardBuilder& builder);
};

// One piece: the name block and the docket on the business's own area, optionally over a dark brand
// strip (the ribbon) along the bottom. Landscape cards put the text beside the docket.
class OnePieceLayout : public CardLayout {
public:
    explicit OnePieceLayout(bool withRibbon)
        : ribbon(withRibbon) {}

    const bool ribbon;

    void draw(CardBuilder& builder) const override;

private:
    void drawTall(CardBuilder& builder, double a, double b, double u, double m) const;
    void drawWide(CardBuilder& builder, double a, double b, double u, double m) const;
};

// Two halves: the business's own (decoration, photos, name, kicker, dishes, offer) and a dark product
// half with "Order online", the address and the docket.
class SplitLayout : public CardLayout {
public:
    void ownHalf(CardBuilder& builder, const QrBox& area, double u) const;
    void productHalf(CardBuilder& builder, const QrBox& area, double u) const;
    // Dish photos in a row of squares, as large as the box allows.
    void photoRow(CardBuilder& builder, const QStringList& photos, const QString& align, double x, double y,
                  double w, double h) const;
    // The own half's photo: none with photos off; else the hero, else the first dish's photo.
    static std::optional<QString> heroPhoto(const CardBuilder& builder);
};

// The halves side by side, for landscape cards.
class SideBySideLayout : public SplitLayout {
public:
    void draw(CardBuilder& builder) const override;
};

// The own half above the product half, for portrait cards.
class StackedLayout : public SplitLayout {
public:
    void draw(CardBuilder& builder) const override;
};

// Square and round stickers: the name on top, the docket across the light and dark parts.
class StickerLayout : public CardLayout {
public:
    void draw(CardBuilder& builder) const override;
};

// The code as large as possible, centred, the name above and "Order online" below (beside them on
// landscape cards).
class CompactLayout : public CardLayout {
public:
    void draw(CardBuilder& builder) const override;

private:
    void drawWide(CardBuilder& builder, double g) const;
};

} // namespace harlune
