#pragma once

#include "platform/render/tessellator_kit.h"

namespace khv::test {

#if KHV_TESSELLATOR_AVX2
// The tessellator's four-points-at-a-time paths for as long as it lives, on a processor that would
// otherwise take the eight-point ones (tests hold the two against each other).
struct FourPointPaths {
    bool saved = platform::tess::avx2_paths;
    FourPointPaths() { platform::tess::avx2_paths = false; }
    ~FourPointPaths() { platform::tess::avx2_paths = saved; }
    FourPointPaths(const FourPointPaths&) = delete;
    FourPointPaths& operator=(const FourPointPaths&) = delete;
};
#endif

}  // namespace khv::test
