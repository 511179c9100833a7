#pragma once

namespace pelto {

enum class PlayState { Paused, Playing };

} // namespace pelto
