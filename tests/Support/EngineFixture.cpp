#include "Support/EngineFixture.h"
