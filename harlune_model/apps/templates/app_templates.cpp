#include "harlune_model/apps/templates/app_template.h"
#include "harlune_model/apps/templates/template_groups.h"

namespace harlune {

std::vector<AppTemplate> templates::allTemplates() {
    std::vector<AppTemplate> list;
    // Offer order: restaurant, pizza, salon, barber,
    list.push_back(templates::restaurant());
    list.push_back(templates::pizza());
    list.push_back(templates::salon());
    list.push_back(templates::barber());

    // gym, shop, clinic, hotel, garage, tutoring,
    list.push_back(templates::gym());
    list.push_back(templates::shop());
    list.push_back(templates::clinic());
    list.push_back(templates::hotel());
    list.push_back(templates::garage());
    list.push_back(templates::tutoring());

    // events, realestate, cardealer, the food templates, then trades.
    list.push_back(templates::events());
    list.push_back(templates::realestate());
    list.push_back(templates::cardealer());
    for (AppTemplate& food : templates::foodTemplates())
        list.push_back(std::move(food));
    list.push_back(templates::trades());

    return list;
}

const std::vector<AppTemplate>& appTemplates() {
    // Built once; the list never changes afterwards, so pointers into it stay valid.
    static const std::vector<AppTemplate> all = templates::allTemplates();
    return all;
}

} // namespace harlune
