/*
 * Declares one accessor per restaurant design plus a list of them all, so callers can use the
 * designs through the RestaurantDesign interface without seeing the concrete classes. Accessors
 * return const references and the list holds plain pointers to const, so neither hands over
 * ownership and nothing obtained here may be deleted.
 */
#pragma once

#include "harlune_model/apps/restaurant_design.h"

#include <vector>

namespace harlune {

// The thirty restaurant designs, each a constant built on first use.
const RestaurantDesign& tastingRoomDesign();
const RestaurantDesign& streetPosterDesign();
const RestaurantDesign& pizzaDispatchDesign();
const RestaurantDesign& cafeJournalDesign();
const RestaurantDesign& persianCourtyardDesign();
// Declarations follow id order as well: this is the sixth, and its design reports id 206. Keeping
// a new entry in its place lets a reader find an id by position.
const RestaurantDesign& sushiCounterDesign();
const RestaurantDesign& burgerStackDesign();
const RestaurantDesign& bakeryWindowDesign();
const RestaurantDesign& truckStopDesign();
const RestaurantDesign& profileKitchenDesign();
const RestaurantDesign& dishReelDesign();
const RestaurantDesign& pantryPinsDesign();
const RestaurantDesign& tableListingDesign();
const RestaurantDesign& deliveryDeskDesign();
const RestaurantDesign& supperPlaylistDesign();
const RestaurantDesign& foodMagazineDesign();
const RestaurantDesign& menuNotebookDesign();
const RestaurantDesign& dinerBoardDesign();
const RestaurantDesign& concreteKitchenDesign();
const RestaurantDesign& bentoHouseDesign();
const RestaurantDesign& neighbourhoodMapDesign();
const RestaurantDesign& conversationTableDesign();
const RestaurantDesign& chefLetterDesign();
const RestaurantDesign& marketStallsDesign();
const RestaurantDesign& galleryDiningDesign();
const RestaurantDesign& reservationHouseDesign();
const RestaurantDesign& teaLedgerDesign();
const RestaurantDesign& supperTimelineDesign();
const RestaurantDesign& picnicPatchworkDesign();
const RestaurantDesign& nightKioskDesign();

// All thirty in id order (201 first).
const std::vector<const RestaurantDesign*>& restaurantDesigns();

} // namespace harlune
