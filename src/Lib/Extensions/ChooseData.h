#pragma once

namespace pelto {

// Base of any record that takes part in a weighted random choice; `ratio` is its weight.
class ChooseData {
public:
    float ratio = 0;

    virtual ~ChooseData();

protected:
    ChooseData() = default;
    explicit ChooseData(float ratio) : ratio(ratio) {}
    ChooseData(const ChooseData&) = default;
    ChooseData& operator=(const ChooseData&) = default;
};

} // namespace pelto
