#include "App/Modes/RunnerMode.h"

namespace pelto {

StageMode RunnerMode::Mode() {
    return StageMode{Name, RecordTag, std::nullopt};
}

} // namespace pelto
