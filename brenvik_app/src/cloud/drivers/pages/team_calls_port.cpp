/*
 * Keeps the replaceable source of the calls port in one static and asks it anew on each lookup,
 * taking an empty source as null.
 */
#include "brenvik_app/src/cloud/drivers/pages/team_calls_port.h"

namespace brenvik {

TeamCallsSource& teamCallsSource() {
    static TeamCallsSource source = [] { return std::shared_ptr<TeamCallsPort>(); };
    return source;
}

std::shared_ptr<TeamCallsPort> currentTeamCalls() {
    const TeamCallsSource& source = teamCallsSource();
    return source ? source() : nullptr;
}

} // namespace brenvik
