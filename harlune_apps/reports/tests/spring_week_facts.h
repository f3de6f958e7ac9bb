#pragma once

// The facts of the week of 23 to 29 March 2026 (the clocks went forward on its Sunday), worked out by hand
// from the orders of the weekly tally's test; its texts are checked against them as well.
inline const char* const springWeekFacts = R"({
    "week_start": "2026-03-23", "week_end": "2026-03-29", "currency": "£", "has_orders": true,
    "orders": 5, "revenue": 57.51, "average_order": 11.5,
    "previous": {"orders": 2, "revenue": 13},
    "change": {"orders_pct": 150, "revenue_pct": 342},
    "best_sellers": [{"name": "Kebab", "qty": 4}, {"name": "Tea", "qty": 3}, {"name": "Falafel", "qty": 1},
                     {"name": "Soup", "qty": 1}, {"name": "Salad", "qty": 1}],
    "least_sold": [{"name": "Baklava", "qty": 0}, {"name": "Lamb", "qty": 0}, {"name": "Rice", "qty": 1}],
    "not_sold": 2,
    "busiest_hours": [{"hour": "12:00", "orders": 2}, {"hour": "18:00", "orders": 2}, {"hour": "00:00", "orders": 1}],
    "busiest_day": {"day": "Tuesday", "orders": 2},
    "customers": {"known": 3, "returning": 2, "new": 1, "returning_pct": 67},
    "channels": [{"channel": "Website", "orders": 1, "revenue": 20}, {"channel": "Deliveroo", "orders": 1, "revenue": 15.01},
                 {"channel": "Table QR", "orders": 1, "revenue": 0}, {"channel": "In person", "orders": 1, "revenue": 12.5},
                 {"channel": "Customer app", "orders": 1, "revenue": 10}],
    "offers": {"orders": 2, "revenue": 27.51, "share_pct": 40}
})";
