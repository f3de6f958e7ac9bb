/*
 * Holds one process-wide, replaceable source of team calls; a source that has been emptied answers
 * null like the default.
 */
#include "brenvik_app/src/cloud/drivers/pages/team_calls.h"

namespace brenvik {

TeamCallsSource& teamCallsSource() {
    static TeamCallsSource source = [] { return std::shared_ptr<TeamCalls>(); };
    return source;
}

std::shared_ptr<TeamCalls> currentTeamCalls() {
    const TeamCallsSource& source = teamCallsSource();
    return source ? source() : nullptr;
}

} // namespace brenvik
