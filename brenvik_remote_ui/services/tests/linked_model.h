#pragma once

#include "brenvik_remote_ui/services/tests/fake_link.h"
#include "harlune_ui/state/testing/fake_app_model.h"

namespace brenvik::testing {

// A model that is also the link, as the remote engine model is.
class LinkedModel : public harlune::ui::testing::FakeAppModel, public FakeLink {};

} // namespace brenvik::testing
