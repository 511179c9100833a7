#pragma once

namespace pelto {

// Up to four bones that move one vertex, each with its share. A slot with weight 0 is unused. The
// layout (four indices, then four weights) is what the renderer uploads as it is.
struct BoneWeight {
    int boneIndex0 = 0;
    int boneIndex1 = 0;
    int boneIndex2 = 0;
    int boneIndex3 = 0;
    float weight0 = 0;
    float weight1 = 0;
    float weight2 = 0;
    float weight3 = 0;
};

} // namespace pelto
