#pragma once

namespace brenvik {

// Makes the orders' "Take payment" open the pay-in-person page on the order's bill, over the window of the
// button that was pressed. The program calls it once at start.
void installOrderPaymentPage();

} // namespace brenvik
