#pragma once

#include "harlune_apps/qr_cards/qr_box.h"

namespace harlune {

class CardBuilder;

// The background decorations the templates paint first in an area of the business's own.
namespace card_decorations {

void topRule(CardBuilder& builder, const QrBox& area);
void stripes(CardBuilder& builder, const QrBox& area);
void grain(CardBuilder& builder, const QrBox& area);
void ginghamBand(CardBuilder& builder, const QrBox& area);
void halftoneHazard(CardBuilder& builder, const QrBox& area);
void cafeDots(CardBuilder& builder, const QrBox& area);
void colourWash(CardBuilder& builder, const QrBox& area);
void nightDots(CardBuilder& builder, const QrBox& area);
void artBackground(CardBuilder& builder, const QrBox& area);

} // namespace card_decorations

} // namespace harlune
