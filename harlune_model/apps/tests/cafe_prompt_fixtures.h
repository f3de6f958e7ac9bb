/*
 * Supplies one shared AppSpec, built from JSON, and a helper that reduces fields to their ids so
 * that a selection of fields can be compared as plain strings.
 */
#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/tests/prompt_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A small café app that uses every kind of table the builder's prompts treat differently, and the
// hand-written prompts expected for it.
namespace harlune::testing {

// The tables differ on purpose: classes has a choice of weekdays, bookings one date with a time,
// stays a check_in and check_out pair plus a link to menu_items, and shop is a single record. Each
// call builds a new spec, so a test can alter its copy. Access, ids, titles and purposes all
// belong to the fixture, and changing one can alter the prompts expected from it.
inline AppSpec cornerCafe() {
    return AppSpec::fromJson(Json::parse(R"({"name":"Corner Cafe","summary":"Food, classes and stays",
      "tables":[
        {"id":"menu_items","title":"Menu items","purpose":"dishes with prices","access":"see",
         "fields":["name",{"id":"photo","type":"image"},{"id":"review","type":"longtext"}]},
        {"id":"classes","title":"Classes","purpose":"weekly cooking classes","access":"see",
         "fields":["name",{"id":"day","type":"choice","options":["Mon","Tue","Wed","Thu","Fri"]}]},
        {"id":"bookings","title":"Bookings","purpose":"table bookings","access":"see+add",
         "fields":[{"id":"name","label":"Your name","type":"text","required":true},{"id":"day","type":"date"},
                   {"id":"time","type":"time"}]},
        {"id":"stays","title":"Stays","purpose":"room stays","access":"add",
         "fields":["guest",{"id":"check_in","type":"date"},{"id":"check_out","type":"date"},
                   {"id":"room","type":"link","link":"menu_items"}]},
        {"id":"shop","title":"Shop","purpose":"shop details","kind":"single","access":"see+add","fields":["address"]}],
      "pages":[{"id":"home","title":"Home","purpose":"welcome and today's menu"},
               {"id":"book","title":"Book a table","purpose":"reservations for dinner"},
               {"id":"admin","title":"Admin","purpose":"run the cafe","manager":true}]})"));
}

// Keeps the order of the fields and any repeats, so a comparison also checks the order in which
// they were chosen; no fields give an empty list.
inline std::vector<std::string> fieldIdsOf(const std::vector<FieldSpec>& fields) {
    std::vector<std::string> ids;
    for (const FieldSpec& field : fields)
        ids.push_back(field.id);
    return ids;
}

} // namespace harlune::testing
