// The fake kit is header-only; this unit keeps the support folder a build target of its own.
#include "support/FakeKit.h"
