// The lock lives in core, where the reporting state needs it too.
#pragma once

#include "core/lock.h"
