#pragma once

#include "first/lib/a.h"
