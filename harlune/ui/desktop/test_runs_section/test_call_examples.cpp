/*
 * Supplies the fixed table of pretend customers, built on the first call and shared by reference
 * afterwards. The order carries meaning: the dialog picks an example by its index, and the first
 * entry fills the form of a new dialog. The goals must differ from one another, because the dialog
 * recognises an example by its goal text alone.
 */
#include "harlune/ui/desktop/test_runs_section/test_call_examples.h"

namespace harlune::desk {

const std::vector<TestCallExample>& testCallExamples() {
    // The table must not be empty, since the dialog model's constructor takes its front(). A fact
    // has to fit on one line: the facts are joined with line breaks for the form and split at them
    // again when the call starts. An empty fact list is allowed, as for the price question; the
    // customer then knows just the name.
    static const std::vector<TestCallExample> examples{
        {QStringLiteral("Book a table"),
         QStringLiteral("Book a table for 2 tomorrow at 7pm."),
         {QStringLiteral("Day: tomorrow"), QStringLiteral("Time: 7pm"), QStringLiteral("People: 2")}},
        {QStringLiteral("Order for delivery"),
         QStringLiteral("Order 2 Margherita pizzas and 1 tiramisu for delivery."),
         {QStringLiteral("You want: 2 Margherita, 1 tiramisu"), QStringLiteral("Delivery to: 12 Mill Lane"),
          QStringLiteral("Postcode: E1 6AN")}},
        {QStringLiteral("Order for collection"),
         QStringLiteral("Order 1 Diavola and 2 San Pellegrino to collect at 6:30pm."),
         {QStringLiteral("You want: 1 Diavola, 2 San Pellegrino"),
          QStringLiteral("You will collect it at 6:30pm")}},
        {QStringLiteral("Change my booking"),
         QStringLiteral("You booked a table for tomorrow; move it to 9pm, same day."),
         {QStringLiteral("Your booking: tomorrow"), QStringLiteral("New time: 9pm"),
          QStringLiteral("You booked with the number you are calling from")}},
        {QStringLiteral("Cancel my booking"),
         QStringLiteral("Cancel your table booking for tomorrow."),
         {QStringLiteral("Your booking: tomorrow"),
          QStringLiteral("You booked with the number you are calling from")}},
        {QStringLiteral("Book a haircut"),
         QStringLiteral("Book a skin fade on Saturday at 10am with Tony."),
         {QStringLiteral("Service: skin fade"), QStringLiteral("Day: Saturday"), QStringLiteral("Time: 10am"),
          QStringLiteral("Barber: Tony")}},
        {QStringLiteral("Ask a price"),
         QStringLiteral(
             "Ask how much your most popular item or service costs. You do not want to book or order."),
         {}},
        {QStringLiteral("Speak to a person"),
         QStringLiteral("Ask to speak to the manager about a compliment."),
         {QStringLiteral("It is about a compliment")}},
    };
    return examples;
}

} // namespace harlune::desk
