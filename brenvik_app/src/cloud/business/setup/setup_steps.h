#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace brenvik {

struct BusinessOverview;

// One step of the business set-up, with its English heading and line (setupWord gives the wording's).
struct SetupStep {
    QString id{};
    QString title{};
    QString subtitle{};
    // The flow offers Skip.
    bool optional = false;
    // Belongs to the time before the business exists; once it exists the flow never goes back to it.
    bool beforeBusiness = false;

    QString titleIn(const QString& wording) const;
    QString subtitleIn(const QString& wording) const;
};

// The twelve steps in order, "type" first and "done" last; the same for every business.
const QList<SetupStep>& setupSteps();
// The index of a step id; -1 for none.
int setupStepIndex(const QString& id);
// How many steps the progress line counts: every step but "done".
int countedSetupSteps();

// Where a business that exists resumes: the first step after the before-business ones that is not done,
// passing over "place" while the place is known and "tables" unless bookings are on; "done" when none is
// left.
int resumeIndex(const BusinessOverview& overview, bool placeKnown);
// The step `direction` (+1 or -1) away from `index`, passing over "place" while the place is known and
// "tables" unless bookings are on. May lie outside the table (-1 or 12).
int stepAfter(int index, int direction, bool placeKnown, bool bookings);

} // namespace brenvik
