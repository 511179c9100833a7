#pragma once

namespace pelto {

// The kinds of advert reward; each has its slot in the record's reward-time list (slot 0 is unused).
enum class AdRewardType : int {
    GachaCoin = 1,
    Avatar = 2,
    Count = 3,
};

} // namespace pelto
