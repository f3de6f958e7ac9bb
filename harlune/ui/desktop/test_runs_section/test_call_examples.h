#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace harlune::desk {

// A ready-made customer for the test call: what they want and what they know.
struct TestCallExample {
    QString label;
    QString goal;
    QStringList facts;
};

// The examples the test call offers, in the order it shows them.
const std::vector<TestCallExample>& testCallExamples();

} // namespace harlune::desk
