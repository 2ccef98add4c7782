#include "image/DibRowKernels.h"

#include <cstring>

// Built with -fvect-cost-model=dynamic (see CMakeLists.txt): at -O2 the
// vectoriser otherwise refuses loops whose length is only known at run time.

namespace velnor {

namespace {

constexpr std::size_t kBlock = 16;

inline void ClearUnused(const std::uint8_t* src, std::uint8_t* dst) {
  std::uint32_t word;
  std::memcpy(&word, src, 4);
  word &= 0x00FFFFFFu;  // little-endian: the fourth byte is the unused one
  std::memcpy(dst, &word, 4);
}

}  // namespace

void XrgbToBgr0(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
                std::size_t pixels) {
  // Fixed-length blocks vectorise even under the cheapest cost model.
  std::size_t i = 0;
  for (; i + kBlock <= pixels; i += kBlock) {
    for (std::size_t k = 0; k < kBlock; ++k) ClearUnused(src + 4 * (i + k), dst + 4 * (i + k));
  }
  for (; i < pixels; ++i) ClearUnused(src + 4 * i, dst + 4 * i);
}

// Dropping every fourth byte needs a byte shuffle, which plain x86-64 lacks;
// the clones let the loader pick the SSSE3 or AVX2 version where it runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("default", "ssse3", "avx2")))
#endif
void XrgbToBgr(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    dst[3 * i] = src[4 * i];
    dst[3 * i + 1] = src[4 * i + 1];
    dst[3 * i + 2] = src[4 * i + 2];
  }
}

}  // namespace velnor
