#include "Lib/Extensions/ChooseData.h"

namespace pelto {

// Defined here so the vtable lives in one object file.
ChooseData::~ChooseData() = default;

} // namespace pelto
