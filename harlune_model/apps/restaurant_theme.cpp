/*
 * Turns JSON theme records into checked, ready-to-use themes and finds them by number. Records
 * come from two places, the constant table of older themes and the design objects, and both go
 * through the same validating constructor, which resolves palette indices and merges each palette
 * with the theme's tokens. The result sits in a shared, read-only Built object, so a theme value
 * is little more than a pointer to it and a palette number counted from 1. pick() searches the
 * older themes first and the designs second, then switches palette without rebuilding anything.
 * The three lists are function-local statics, made on first use, and the palette list is completed
 * while the first theme is being constructed.
 */
#include "harlune_model/apps/restaurant_theme.h"

#include "harlune_model/apps/restaurant_designs/restaurant_designs.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace harlune {

namespace {

// The six palettes, by index; themes name them by index.
constexpr const char* kRestaurantPalettesJson = R"json([
{"name":"Linen","bg":"#F6F1E7","surface":"#FFFCF6","ink":"#29251F","muted":"#645A4B","accent":"#59402B","onAccent":"#FFFFFF"},
{"name":"Forest","bg":"#EAF1EB","surface":"#FFFFFF","ink":"#172D22","muted":"#496052","accent":"#205438","onAccent":"#FFFFFF"},
{"name":"Ink","bg":"#151E2C","surface":"#202C3E","ink":"#F4F6FB","muted":"#B8C6D9","accent":"#E9BC73","onAccent":"#252017"},
{"name":"Clay","bg":"#FCF0EB","surface":"#FFFFFF","ink":"#3C211C","muted":"#795047","accent":"#923A26","onAccent":"#FFFFFF"},
{"name":"Cobalt","bg":"#EFF3FC","surface":"#FFFFFF","ink":"#18284B","muted":"#4A5D84","accent":"#244BC0","onAccent":"#FFFFFF"},
{"name":"Ocean","bg":"#EFF6FA","surface":"#FFFFFF","ink":"#172D3B","muted":"#465F70","accent":"#195675","onAccent":"#FFFFFF"}
])json";

// The 100 older themes in number order: theme n is layout family (n - 1) / 5 in look (n - 1) % 5. A family
// fixes the layout; a look fixes the fonts, corners, photo filter, spacing and palette order (its own
// palette first, then the rest by index, Ocean always last). Token values go into style sheets as they
// are, so they stay plain constants.
constexpr const char* kOlderThemesJson = R"json([
{"id":1,"name":"Panorama · Linen","family":"Panorama","look":"Linen","layout":{"hero":"banner","menu":"list","nav":"top","width":960,"menuFirst":true},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":2,"name":"Panorama · Forest","family":"Panorama","look":"Forest","layout":{"hero":"banner","menu":"list","nav":"top","width":960,"menuFirst":true},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":3,"name":"Panorama · Ink","family":"Panorama","look":"Ink","layout":{"hero":"banner","menu":"list","nav":"top","width":960,"menuFirst":true},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":4,"name":"Panorama · Clay","family":"Panorama","look":"Clay","layout":{"hero":"banner","menu":"list","nav":"top","width":960,"menuFirst":true},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":5,"name":"Panorama · Cobalt","family":"Panorama","look":"Cobalt","layout":{"hero":"banner","menu":"list","nav":"top","width":960,"menuFirst":true},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":6,"name":"Split table · Linen","family":"Split table","look":"Linen","layout":{"hero":"split","menu":"cards","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":7,"name":"Split table · Forest","family":"Split table","look":"Forest","layout":{"hero":"split","menu":"cards","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":8,"name":"Split table · Ink","family":"Split table","look":"Ink","layout":{"hero":"split","menu":"cards","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":9,"name":"Split table · Clay","family":"Split table","look":"Clay","layout":{"hero":"split","menu":"cards","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":10,"name":"Split table · Cobalt","family":"Split table","look":"Cobalt","layout":{"hero":"split","menu":"cards","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":11,"name":"Editorial · Linen","family":"Editorial","look":"Linen","layout":{"hero":"portrait","menu":"magazine","nav":"top","width":1160,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":12,"name":"Editorial · Forest","family":"Editorial","look":"Forest","layout":{"hero":"portrait","menu":"magazine","nav":"top","width":1160,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":13,"name":"Editorial · Ink","family":"Editorial","look":"Ink","layout":{"hero":"portrait","menu":"magazine","nav":"top","width":1160,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":14,"name":"Editorial · Clay","family":"Editorial","look":"Clay","layout":{"hero":"portrait","menu":"magazine","nav":"top","width":1160,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":15,"name":"Editorial · Cobalt","family":"Editorial","look":"Cobalt","layout":{"hero":"portrait","menu":"magazine","nav":"top","width":1160,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":16,"name":"Market board · Linen","family":"Market board","look":"Linen","layout":{"hero":"compact","menu":"grid","nav":"top","width":1200,"menuFirst":true},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":17,"name":"Market board · Forest","family":"Market board","look":"Forest","layout":{"hero":"compact","menu":"grid","nav":"top","width":1200,"menuFirst":true},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":18,"name":"Market board · Ink","family":"Market board","look":"Ink","layout":{"hero":"compact","menu":"grid","nav":"top","width":1200,"menuFirst":true},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":19,"name":"Market board · Clay","family":"Market board","look":"Clay","layout":{"hero":"compact","menu":"grid","nav":"top","width":1200,"menuFirst":true},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":20,"name":"Market board · Cobalt","family":"Market board","look":"Cobalt","layout":{"hero":"compact","menu":"grid","nav":"top","width":1200,"menuFirst":true},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":21,"name":"Neighbourhood · Linen","family":"Neighbourhood","look":"Linen","layout":{"hero":"center","menu":"list","nav":"center","width":800,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":22,"name":"Neighbourhood · Forest","family":"Neighbourhood","look":"Forest","layout":{"hero":"center","menu":"list","nav":"center","width":800,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":23,"name":"Neighbourhood · Ink","family":"Neighbourhood","look":"Ink","layout":{"hero":"center","menu":"list","nav":"center","width":800,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":24,"name":"Neighbourhood · Clay","family":"Neighbourhood","look":"Clay","layout":{"hero":"center","menu":"list","nav":"center","width":800,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":25,"name":"Neighbourhood · Cobalt","family":"Neighbourhood","look":"Cobalt","layout":{"hero":"center","menu":"list","nav":"center","width":800,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":26,"name":"Gallery · Linen","family":"Gallery","look":"Linen","layout":{"hero":"banner","menu":"grid","nav":"center","width":1200,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":27,"name":"Gallery · Forest","family":"Gallery","look":"Forest","layout":{"hero":"banner","menu":"grid","nav":"center","width":1200,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":28,"name":"Gallery · Ink","family":"Gallery","look":"Ink","layout":{"hero":"banner","menu":"grid","nav":"center","width":1200,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":29,"name":"Gallery · Clay","family":"Gallery","look":"Clay","layout":{"hero":"banner","menu":"grid","nav":"center","width":1200,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":30,"name":"Gallery · Cobalt","family":"Gallery","look":"Cobalt","layout":{"hero":"banner","menu":"grid","nav":"center","width":1200,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":31,"name":"Supper club · Linen","family":"Supper club","look":"Linen","layout":{"hero":"portrait","menu":"list","nav":"side","width":1000,"menuFirst":true},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":32,"name":"Supper club · Forest","family":"Supper club","look":"Forest","layout":{"hero":"portrait","menu":"list","nav":"side","width":1000,"menuFirst":true},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":33,"name":"Supper club · Ink","family":"Supper club","look":"Ink","layout":{"hero":"portrait","menu":"list","nav":"side","width":1000,"menuFirst":true},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":34,"name":"Supper club · Clay","family":"Supper club","look":"Clay","layout":{"hero":"portrait","menu":"list","nav":"side","width":1000,"menuFirst":true},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":35,"name":"Supper club · Cobalt","family":"Supper club","look":"Cobalt","layout":{"hero":"portrait","menu":"list","nav":"side","width":1000,"menuFirst":true},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":36,"name":"Counter · Linen","family":"Counter","look":"Linen","layout":{"hero":"compact","menu":"cards","nav":"side","width":1080,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":37,"name":"Counter · Forest","family":"Counter","look":"Forest","layout":{"hero":"compact","menu":"cards","nav":"side","width":1080,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":38,"name":"Counter · Ink","family":"Counter","look":"Ink","layout":{"hero":"compact","menu":"cards","nav":"side","width":1080,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":39,"name":"Counter · Clay","family":"Counter","look":"Clay","layout":{"hero":"compact","menu":"cards","nav":"side","width":1080,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":40,"name":"Counter · Cobalt","family":"Counter","look":"Cobalt","layout":{"hero":"compact","menu":"cards","nav":"side","width":1080,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":41,"name":"Garden room · Linen","family":"Garden room","look":"Linen","layout":{"hero":"split","menu":"grid","nav":"center","width":1160,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":42,"name":"Garden room · Forest","family":"Garden room","look":"Forest","layout":{"hero":"split","menu":"grid","nav":"center","width":1160,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":43,"name":"Garden room · Ink","family":"Garden room","look":"Ink","layout":{"hero":"split","menu":"grid","nav":"center","width":1160,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":44,"name":"Garden room · Clay","family":"Garden room","look":"Clay","layout":{"hero":"split","menu":"grid","nav":"center","width":1160,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":45,"name":"Garden room · Cobalt","family":"Garden room","look":"Cobalt","layout":{"hero":"split","menu":"grid","nav":"center","width":1160,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":46,"name":"Tasting notes · Linen","family":"Tasting notes","look":"Linen","layout":{"hero":"center","menu":"magazine","nav":"top","width":900,"menuFirst":true},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":47,"name":"Tasting notes · Forest","family":"Tasting notes","look":"Forest","layout":{"hero":"center","menu":"magazine","nav":"top","width":900,"menuFirst":true},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":48,"name":"Tasting notes · Ink","family":"Tasting notes","look":"Ink","layout":{"hero":"center","menu":"magazine","nav":"top","width":900,"menuFirst":true},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":49,"name":"Tasting notes · Clay","family":"Tasting notes","look":"Clay","layout":{"hero":"center","menu":"magazine","nav":"top","width":900,"menuFirst":true},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":50,"name":"Tasting notes · Cobalt","family":"Tasting notes","look":"Cobalt","layout":{"hero":"center","menu":"magazine","nav":"top","width":900,"menuFirst":true},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":51,"name":"Corner café · Linen","family":"Corner café","look":"Linen","layout":{"hero":"compact","menu":"list","nav":"center","width":760,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":52,"name":"Corner café · Forest","family":"Corner café","look":"Forest","layout":{"hero":"compact","menu":"list","nav":"center","width":760,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":53,"name":"Corner café · Ink","family":"Corner café","look":"Ink","layout":{"hero":"compact","menu":"list","nav":"center","width":760,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":54,"name":"Corner café · Clay","family":"Corner café","look":"Clay","layout":{"hero":"compact","menu":"list","nav":"center","width":760,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":55,"name":"Corner café · Cobalt","family":"Corner café","look":"Cobalt","layout":{"hero":"compact","menu":"list","nav":"center","width":760,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":56,"name":"Kitchen journal · Linen","family":"Kitchen journal","look":"Linen","layout":{"hero":"split","menu":"magazine","nav":"top","width":1200,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":57,"name":"Kitchen journal · Forest","family":"Kitchen journal","look":"Forest","layout":{"hero":"split","menu":"magazine","nav":"top","width":1200,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":58,"name":"Kitchen journal · Ink","family":"Kitchen journal","look":"Ink","layout":{"hero":"split","menu":"magazine","nav":"top","width":1200,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":59,"name":"Kitchen journal · Clay","family":"Kitchen journal","look":"Clay","layout":{"hero":"split","menu":"magazine","nav":"top","width":1200,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":60,"name":"Kitchen journal · Cobalt","family":"Kitchen journal","look":"Cobalt","layout":{"hero":"split","menu":"magazine","nav":"top","width":1200,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":61,"name":"Courtyard · Linen","family":"Courtyard","look":"Linen","layout":{"hero":"portrait","menu":"cards","nav":"center","width":1080,"menuFirst":true},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":62,"name":"Courtyard · Forest","family":"Courtyard","look":"Forest","layout":{"hero":"portrait","menu":"cards","nav":"center","width":1080,"menuFirst":true},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":63,"name":"Courtyard · Ink","family":"Courtyard","look":"Ink","layout":{"hero":"portrait","menu":"cards","nav":"center","width":1080,"menuFirst":true},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":64,"name":"Courtyard · Clay","family":"Courtyard","look":"Clay","layout":{"hero":"portrait","menu":"cards","nav":"center","width":1080,"menuFirst":true},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":65,"name":"Courtyard · Cobalt","family":"Courtyard","look":"Cobalt","layout":{"hero":"portrait","menu":"cards","nav":"center","width":1080,"menuFirst":true},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":66,"name":"Grand dining · Linen","family":"Grand dining","look":"Linen","layout":{"hero":"center","menu":"cards","nav":"top","width":1040,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":67,"name":"Grand dining · Forest","family":"Grand dining","look":"Forest","layout":{"hero":"center","menu":"cards","nav":"top","width":1040,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":68,"name":"Grand dining · Ink","family":"Grand dining","look":"Ink","layout":{"hero":"center","menu":"cards","nav":"top","width":1040,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":69,"name":"Grand dining · Clay","family":"Grand dining","look":"Clay","layout":{"hero":"center","menu":"cards","nav":"top","width":1040,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":70,"name":"Grand dining · Cobalt","family":"Grand dining","look":"Cobalt","layout":{"hero":"center","menu":"cards","nav":"top","width":1040,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":71,"name":"Street kitchen · Linen","family":"Street kitchen","look":"Linen","layout":{"hero":"banner","menu":"cards","nav":"side","width":1160,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":72,"name":"Street kitchen · Forest","family":"Street kitchen","look":"Forest","layout":{"hero":"banner","menu":"cards","nav":"side","width":1160,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":73,"name":"Street kitchen · Ink","family":"Street kitchen","look":"Ink","layout":{"hero":"banner","menu":"cards","nav":"side","width":1160,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":74,"name":"Street kitchen · Clay","family":"Street kitchen","look":"Clay","layout":{"hero":"banner","menu":"cards","nav":"side","width":1160,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":75,"name":"Street kitchen · Cobalt","family":"Street kitchen","look":"Cobalt","layout":{"hero":"banner","menu":"cards","nav":"side","width":1160,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":76,"name":"Bistro · Linen","family":"Bistro","look":"Linen","layout":{"hero":"split","menu":"list","nav":"center","width":960,"menuFirst":true},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":77,"name":"Bistro · Forest","family":"Bistro","look":"Forest","layout":{"hero":"split","menu":"list","nav":"center","width":960,"menuFirst":true},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":78,"name":"Bistro · Ink","family":"Bistro","look":"Ink","layout":{"hero":"split","menu":"list","nav":"center","width":960,"menuFirst":true},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":79,"name":"Bistro · Clay","family":"Bistro","look":"Clay","layout":{"hero":"split","menu":"list","nav":"center","width":960,"menuFirst":true},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":80,"name":"Bistro · Cobalt","family":"Bistro","look":"Cobalt","layout":{"hero":"split","menu":"list","nav":"center","width":960,"menuFirst":true},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":81,"name":"Studio · Linen","family":"Studio","look":"Linen","layout":{"hero":"compact","menu":"magazine","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":82,"name":"Studio · Forest","family":"Studio","look":"Forest","layout":{"hero":"compact","menu":"magazine","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":83,"name":"Studio · Ink","family":"Studio","look":"Ink","layout":{"hero":"compact","menu":"magazine","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":84,"name":"Studio · Clay","family":"Studio","look":"Clay","layout":{"hero":"compact","menu":"magazine","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":85,"name":"Studio · Cobalt","family":"Studio","look":"Cobalt","layout":{"hero":"compact","menu":"magazine","nav":"top","width":1120,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":86,"name":"Sunday lunch · Linen","family":"Sunday lunch","look":"Linen","layout":{"hero":"center","menu":"grid","nav":"side","width":1120,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":87,"name":"Sunday lunch · Forest","family":"Sunday lunch","look":"Forest","layout":{"hero":"center","menu":"grid","nav":"side","width":1120,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":88,"name":"Sunday lunch · Ink","family":"Sunday lunch","look":"Ink","layout":{"hero":"center","menu":"grid","nav":"side","width":1120,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":89,"name":"Sunday lunch · Clay","family":"Sunday lunch","look":"Clay","layout":{"hero":"center","menu":"grid","nav":"side","width":1120,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":90,"name":"Sunday lunch · Cobalt","family":"Sunday lunch","look":"Cobalt","layout":{"hero":"center","menu":"grid","nav":"side","width":1120,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":91,"name":"Chef’s window · Linen","family":"Chef’s window","look":"Linen","layout":{"hero":"portrait","menu":"grid","nav":"top","width":1160,"menuFirst":true},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":92,"name":"Chef’s window · Forest","family":"Chef’s window","look":"Forest","layout":{"hero":"portrait","menu":"grid","nav":"top","width":1160,"menuFirst":true},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":93,"name":"Chef’s window · Ink","family":"Chef’s window","look":"Ink","layout":{"hero":"portrait","menu":"grid","nav":"top","width":1160,"menuFirst":true},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":94,"name":"Chef’s window · Clay","family":"Chef’s window","look":"Clay","layout":{"hero":"portrait","menu":"grid","nav":"top","width":1160,"menuFirst":true},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":95,"name":"Chef’s window · Cobalt","family":"Chef’s window","look":"Cobalt","layout":{"hero":"portrait","menu":"grid","nav":"top","width":1160,"menuFirst":true},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]},
{"id":96,"name":"Daily specials · Linen","family":"Daily specials","look":"Linen","layout":{"hero":"banner","menu":"magazine","nav":"center","width":1040,"menuFirst":false},"tokens":{"heading":"Georgia,serif","body":"system-ui,sans-serif","radius":2,"photo":"none","spacing":24},"palettes":[0,1,2,3,4,5]},
{"id":97,"name":"Daily specials · Forest","family":"Daily specials","look":"Forest","layout":{"hero":"banner","menu":"magazine","nav":"center","width":1040,"menuFirst":false},"tokens":{"heading":"Palatino,\"Palatino Linotype\",serif","body":"Arial,sans-serif","radius":20,"photo":"saturate(.8)","spacing":28},"palettes":[1,0,2,3,4,5]},
{"id":98,"name":"Daily specials · Ink","family":"Daily specials","look":"Ink","layout":{"hero":"banner","menu":"magazine","nav":"center","width":1040,"menuFirst":false},"tokens":{"heading":"\"Trebuchet MS\",sans-serif","body":"Verdana,sans-serif","radius":0,"photo":"grayscale(1)","spacing":22},"palettes":[2,0,1,3,4,5]},
{"id":99,"name":"Daily specials · Clay","family":"Daily specials","look":"Clay","layout":{"hero":"banner","menu":"magazine","nav":"center","width":1040,"menuFirst":false},"tokens":{"heading":"\"Times New Roman\",serif","body":"\"Trebuchet MS\",sans-serif","radius":10,"photo":"sepia(.2)","spacing":26},"palettes":[3,0,1,2,4,5]},
{"id":100,"name":"Daily specials · Cobalt","family":"Daily specials","look":"Cobalt","layout":{"hero":"banner","menu":"magazine","nav":"center","width":1040,"menuFirst":false},"tokens":{"heading":"Arial,sans-serif","body":"system-ui,sans-serif","radius":30,"photo":"saturate(1.15)","spacing":20},"palettes":[4,0,1,2,3,5]}
])json";

// Looks up a key and answers with a null value when it is absent, so callers can go straight to a
// type test. A null fails is_string(), is_object(), is_array() and is_number_integer() alike,
// which gives a missing member and one of the wrong type the same error.
const Json& themeMember(const Json& source, const char* key) {
    // Static because the function returns a reference to it; a local object would be gone before
    // the caller could test it. It is const and shared by all lookups that miss.
    static const Json missing;
    // find() is used rather than operator[], since on a const value operator[] requires the key to
    // exist.
    const auto it = source.find(key);
    // On a hit the reference points into source, with no copy made, so it is valid only while that
    // JSON value lives and is left unchanged.
    return it == source.end() ? missing : *it;
}

// Turns a failed check into one uniform exception. The kind text carries its own article: "id"
// with "an integer" reads "A restaurant theme's id must be an integer." The condition is evaluated
// by the caller before the call, so it has to guard itself, with the type test ahead of any
// conversion.
void requireThemeMember(bool ok, const char* key, const char* kind) {
    // The message strings are joined only on failure, so a valid theme costs no text building
    // here.
    if (!ok)
        throw std::invalid_argument(std::string("A restaurant theme's ") + key + " must be " + kind + ".");
}

} // namespace

// Checks the whole record first, then fills a new Built object, and attaches it to the theme as
// the last step; an exception on the way leaves no half-made theme behind. The design pointer is
// stored but not owned, so the design must outlive all themes that share this data. paletteId
// counts from 1 and is a position in the record's own palette list, not an index into the shared
// list of palettes.
RestaurantTheme::RestaurantTheme(std::shared_ptr<const Json> source, const RestaurantDesign* design,
                                 int paletteId)
    : _paletteId(paletteId) {
    // The null test comes first because is_object() would otherwise read through an empty pointer.
    // Arrays, numbers and a JSON null are turned away here as well, before any member is looked
    // up.
    if (!source || !source->is_object())
        throw std::invalid_argument("A restaurant theme must be built from a map.");
    // This and the references taken below point into the object that the shared pointer owns.
    // Moving the pointer into Built later does not move that object, so they stay valid to the end
    // of the constructor.
    const Json& src = *source;
    // The members are checked one at a time, so the exception names the first bad one in this
    // order: id, name, family, look, layout, tokens, palettes.
    const Json& id = themeMember(src, "id");
    // The value is read in 64 bits and compared with the limits of int before it is narrowed. An
    // id of 3000000000 is an integer but lies above 2147483647, so it is refused instead of
    // turning into some other number. A value such as 1.0 is stored as floating point and fails
    // the first test, which also keeps get() from running on a non-number.
    requireThemeMember(id.is_number_integer() && id.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                           id.get<std::int64_t>() <= std::numeric_limits<int>::max(),
                       "id", "an integer");
    const Json& name = themeMember(src, "name");
    // The later get<std::string>() needs this: on another type it would throw the JSON library's
    // own error in place of the message given here. An empty text passes.
    requireThemeMember(name.is_string(), "name", "a text");
    // Family and look are checked but not copied into Built by this constructor. They remain
    // available in the source record, which is kept.
    requireThemeMember(themeMember(src, "family").is_string(), "family", "a text");
    requireThemeMember(themeMember(src, "look").is_string(), "look", "a text");
    // Only the outer type is checked. An empty map is valid and in regular use, since catalog()
    // passes one for each design, so code that reads the layout cannot count on hero, menu, nav or
    // width being present.
    const Json& layout = themeMember(src, "layout");
    requireThemeMember(layout.is_object(), "layout", "a map");
    // The merge below writes palette keys into copies of this value, which works only for a map.
    // An array or a text would make the first keyed write throw.
    const Json& tokens = themeMember(src, "tokens");
    requireThemeMember(tokens.is_object(), "tokens", "a map");
    // is_array() guards the walk over the elements. all_of is true for an empty list, so an empty
    // list gets through this check; it is stopped further down, where no palette number can fit a
    // list of length zero. Whether each integer is a usable index is also decided later.
    const Json& indices = themeMember(src, "palettes");
    requireThemeMember(indices.is_array() && std::all_of(indices.begin(), indices.end(),
                                                         [](const Json& i) { return i.is_number_integer(); }),
                       "palettes", "a list of integers");

    // Filled through a non-const pointer and handed over as const at the end. Until then only this
    // constructor can see it, and an exception frees it.
    auto built = std::make_shared<Built>();
    // Stays a plain pointer, used both to reach the design and as its identity in operator==.
    built->design = design;
    // Cannot lose digits, because the range check above has already limited the value to int.
    built->id = id.get<int>();
    built->name = name.get<std::string>();
    // A copy separate from the one inside the source record, so the layout can be handed out
    // without another lookup by key.
    built->layout = layout;
    // The first call parses the palette table. The indices in a theme are positions in this list,
    // so reordering that table would recolour the themes without any error.
    const std::vector<Json>& known = allPalettes();
    // Keeps the order of the record, which is what gives palette numbers their meaning. Theme 3
    // lists [2,0,1,3,4,5], so its palette 1 is Ink, its palette 2 is Linen and its palette 3 is
    // Forest. A repeated index is not removed: it simply becomes a second number for the same
    // colours.
    for (const Json& index : indices) {
        // Read in 64 bits so that a large index is compared at full width, not cut down to an int
        // first.
        const std::int64_t i = index.get<std::int64_t>();
        // The negative test comes before the value is cast to size_t below. With six palettes, 0
        // to 5 are accepted and 6 throws. The size is cast to the signed type so that both sides
        // of the comparison have the same signedness.
        if (i < 0 || i >= std::int64_t(known.size()))
            throw std::out_of_range("palettes");
        // Copies the palette into this theme's own list, so position p - 1 here belongs to palette
        // number p.
        built->palettes.push_back(known[size_t(i)]);
    }
    // Checked after the list is built, because the upper limit is the theme's own number of
    // palettes. Tea Ledger has two, so 1 and 2 pass while 0 and 3 throw. The test for less than 1
    // runs before the cast, which would turn a negative number into a huge one. With an empty list
    // each number fails.
    if (paletteId < 1 || size_t(paletteId) > built->palettes.size())
        throw std::out_of_range("palette");
    // Every palette's tokens are made now, so a change of palette later only picks one.
    for (const Json& palette : built->palettes) {
        // Starts from a new copy of the theme's tokens for each palette, so nothing from the
        // previous palette can carry over and the source record is left untouched.
        Json merged = tokens;
        // Palette values are written second, so they win wherever both sides use the same key. In
        // the tables here the keys do not overlap: five tokens and seven palette members give
        // twelve. For theme 3 with palette 1 the result holds the "Trebuchet MS" heading, radius 0
        // and bg #151E2C together. The palette's own "name" is copied too, so a later reader of
        // that key gets "Ink", not the theme's name.
        for (const auto& [key, value] : palette.items())
            merged[key] = value;
        // Appended in the same order as the palettes, so both lists share one index. Code that
        // adds or skips an entry in one must do the same in the other.
        built->tokens.push_back(std::move(merged));
    }
    // Keeps the record alive for equality tests and for members that have no field of their own.
    // Since the pointer is shared, the caller's JSON is not copied, and a caller who still holds a
    // writable handle to it must not change it.
    built->source = std::move(source);
    // From here on the data is reached through a pointer to const. Copies of the theme and its
    // palette variants can therefore share it without affecting one another.
    _built = std::move(built);
}

// Wraps data that is already built, with no checks of its own. The pointer must come from a
// finished theme and the number must already fit that theme's palettes, which withPalette() makes
// sure of before it calls this.
RestaurantTheme::RestaurantTheme(std::shared_ptr<const Built> built, int paletteId)
    : _built(std::move(built))
    , _paletteId(paletteId) {}

// Gives the same theme in another palette and leaves this one as it is. Only a pointer and a
// number are copied, so it is cheap enough to call per request. For theme 7, whose list starts
// [1,0], withPalette(2) moves from Forest to Linen.
RestaurantTheme RestaurantTheme::withPalette(int palette) const {
    // The same limits as in the main constructor, with the lower one tested before the cast. A bad
    // number throws here, while pick() answers it with an empty result, so callers holding
    // unchecked input are better served by pick().
    if (palette < 1 || size_t(palette) > palettes().size())
        throw std::out_of_range("palette");
    // A shortcut only: the copy shares the same built data and number that the line below would
    // produce, so both routes give equal themes.
    if (palette == _paletteId)
        return *this;
    // Copying the pointer adds an owner, so the built data lives on even if the theme it came from
    // is destroyed first.
    return RestaurantTheme(_built, palette);
}

// Finds a theme by number and sets its palette, giving nothing when either one does not fit.
// Numbers in the older range are used as positions, others are matched against the ids of the
// designs. pick(7, 2) takes element 6, "Split table · Forest", and gives it in Linen; pick(7, 7)
// is empty, as that theme has six palettes.
std::optional<RestaurantTheme> RestaurantTheme::pick(std::optional<int> number, int palette) {
    // Points into one of the two static lists, which are not changed once built, so the address
    // holds for the rest of the function. Null stands for not found.
    const RestaurantTheme* theme = nullptr;
    // Called even when no number was given, so the first call to pick() parses and builds the
    // older themes in any case.
    const std::vector<RestaurantTheme>& older = all();
    // Tests that a number is present before reading it, then that it is positive before casting
    // it. The upper limit comes from the list, so with 100 older themes the range is 1 to 100.
    if (number && *number >= 1 && size_t(*number) <= older.size()) {
        // Uses the number as a position and does not look at the id, so the table must stay in id
        // order, starting at 1 and without gaps. Number 1 is element 0 and number 100 is element
        // 99. A row inserted in the middle would make the later numbers give the wrong theme.
        theme = &older[size_t(*number - 1)];
    } else if (number) {
        // Reached only for numbers outside the older range, so the designs are not built until one
        // is asked for. It also means a design numbered from 1 to 100 could not be found this way,
        // because the older theme would be taken first.
        const std::vector<RestaurantTheme>& designs = catalog();
        // A linear search, since design ids such as 209 and 227 are not positions. If two designs
        // had the same id, the earlier one in the list would be chosen.
        const auto it = std::find_if(designs.begin(), designs.end(),
                                     [&](const RestaurantTheme& t) { return t.id() == *number; });
        // With no match the pointer stays null, which is how 0, negative numbers and unused ids
        // end up as an empty result.
        if (it != designs.end())
            theme = &*it;
    }
    // The null test must come first because the last part reads the theme's palettes. The palette
    // is checked here so that withPalette() below has no reason to throw; Truck Stop, with two
    // palettes, gives an empty result for palette 3.
    if (!theme || palette < 1 || size_t(palette) > theme->palettes().size())
        return std::nullopt;
    // The result is a separate value that shares the built data with the list entry, and the entry
    // itself keeps its own palette.
    return theme->withPalette(palette);
}

// Gives the palettes in table order, parsed once. The language guarantees that a local static is
// initialised by a single thread while others wait, so the first use may come from several
// threads. If parsing throws, the static stays unset and the next call tries again.
const std::vector<Json>& RestaurantTheme::allPalettes() {
    static const std::vector<Json> palettes = [] {
        const Json parsed = Json::parse(kRestaurantPalettesJson);
        // Copies the array's elements into a vector, where the position equals the index that
        // themes store. The parsed value is dropped when the lambda ends.
        return std::vector<Json>(parsed.begin(), parsed.end());
    }();
    return palettes;
}

// Builds the older themes on first use and keeps them in table order, which pick() depends on. The
// returned reference stays valid until the program ends, and its elements can be copied cheaply.
const std::vector<RestaurantTheme>& RestaurantTheme::all() {
    static const std::vector<RestaurantTheme> themes = [] {
        // Not const, unlike the palette table above, because the records are moved out of it
        // below.
        Json parsed = Json::parse(kOlderThemesJson);
        std::vector<RestaurantTheme> built;
        // The final size is known, so the vector grows once and the themes are not moved again
        // while it fills.
        built.reserve(parsed.size());
        // Taken by non-const reference so that each record can be moved into its own shared
        // pointer without copying the JSON. No design or palette number is passed, so the
        // constructor's default arguments apply. One bad record throws out of the initialiser, and
        // then the whole list is missing, not just that theme.
        for (Json& source : parsed)
            built.emplace_back(std::make_shared<const Json>(std::move(source)));
        return built;
    }();
    return themes;
}

// Gives the design objects the form of themes by writing a record for each in the shape the older
// table uses, so one constructor checks and merges both kinds. The themes follow the order of
// restaurantDesigns().
const std::vector<RestaurantTheme>& RestaurantTheme::catalog() {
    static const std::vector<RestaurantTheme> themes = [] {
        std::vector<RestaurantTheme> built;
        built.reserve(restaurantDesigns().size());
        // The pointers are used without a null test, so the design list must not contain an empty
        // entry. They are also kept inside the themes, which is why the designs have to live as
        // long as this static list.
        for (const RestaurantDesign* design : restaurantDesigns()) {
            // Makes an owned string out of the view, since the record below stores the name three
            // times, as name, family and look.
            const std::string name(design->name());
            // Only a view of the design's array. The values are copied into a vector for the
            // record, so the theme does not depend on the array afterwards.
            const std::span<const int> palettes = design->palettes();
            // A braced list made up of pairs that start with a text becomes a JSON map, and the
            // inner list for tokens follows the same rule, which the constructor's map checks
            // need. Tea Ledger gives id 227, its name three times, an empty layout and palettes
            // [0,1]. The tokens are the same constants for each design, so the merged tokens of
            // two catalog themes differ only through their palettes.
            Json source = {
                {"id", design->id()},
                {"name", name},
                {"family", name},
                {"look", name},
                {"layout", Json::object()},
                {"palettes", Json(std::vector<int>(palettes.begin(), palettes.end()))},
                {"tokens",
                 {{"heading", "system-ui,sans-serif"},
                  {"body", "system-ui,sans-serif"},
                  {"radius", 8},
                  {"photo", "none"},
                  {"spacing", 24}}},
            };
            // Passing the design is what separates these themes from the older ones, and
            // operator== takes it into account. The constructor checks the design's palette
            // indices here, so an empty list or an index past the last palette makes the first
            // call to catalog() throw, and later calls throw again.
            built.emplace_back(std::make_shared<const Json>(std::move(source)), design);
        }
        return built;
    }();
    // Hands out the stored list itself, not a copy, so pick() can keep a pointer to one of its
    // elements while it works.
    return themes;
}

// Two themes are equal when palette number, design and source record all match. The cheap tests
// run first. Palettes are compared by number, so the same theme in palettes 1 and 2 is unequal,
// and designs are compared by address, which works because each design function returns one static
// object.
bool RestaurantTheme::operator==(const RestaurantTheme& other) const {
    if (_paletteId != other._paletteId || design() != other.design())
        return false;
    // Goes from cheapest to dearest and stops at the first match. Themes made by copying or by
    // withPalette() share one Built; themes constructed separately from the same pointer share the
    // record; only otherwise are the two JSON values compared in full. That last step makes themes
    // equal when they were parsed separately from the same text. Built data needs no comparison of
    // its own, because it follows from the record, the design and the fixed palette list.
    return _built == other._built || _built->source == other._built->source || source() == other.source();
}

} // namespace harlune
