#pragma once

#include "first/testing/support.h"
