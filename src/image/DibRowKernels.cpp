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

// Dropping every fourth byte needs a byte shuffle, which plain x86-64 lacks:
// an SSSE3 and an AVX2 version are built beside the plain one, and the one
// the processor runs is chosen once.
#define VELNOR_XRGB_TO_BGR_LOOP              \
  for (std::size_t i = 0; i < pixels; ++i) { \
    dst[3 * i] = src[4 * i];                 \
    dst[3 * i + 1] = src[4 * i + 1];         \
    dst[3 * i + 2] = src[4 * i + 2];         \
  }

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
// ELF has indirect functions: the loader makes the choice.
__attribute__((target_clones("default", "ssse3", "avx2"))) void XrgbToBgr(
    const std::uint8_t* __restrict src, std::uint8_t* __restrict dst, std::size_t pixels) {
  VELNOR_XRGB_TO_BGR_LOOP
}
#elif defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// No indirect functions (Windows executables): the first call chooses.
namespace {

using RowKernel = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t);

void XrgbToBgrPlain(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
                    std::size_t pixels) {
  VELNOR_XRGB_TO_BGR_LOOP
}

__attribute__((target("ssse3"))) void XrgbToBgrSsse3(const std::uint8_t* __restrict src,
                                                     std::uint8_t* __restrict dst,
                                                     std::size_t pixels) {
  VELNOR_XRGB_TO_BGR_LOOP
}

__attribute__((target("avx2"))) void XrgbToBgrAvx2(const std::uint8_t* __restrict src,
                                                   std::uint8_t* __restrict dst,
                                                   std::size_t pixels){VELNOR_XRGB_TO_BGR_LOOP}

RowKernel ChooseXrgbToBgr() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return XrgbToBgrAvx2;
  if (__builtin_cpu_supports("ssse3")) return XrgbToBgrSsse3;
  return XrgbToBgrPlain;
}

}  // namespace

void XrgbToBgr(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
               std::size_t pixels) {
  static const RowKernel chosen = ChooseXrgbToBgr();
  chosen(src, dst, pixels);
}
#else
void XrgbToBgr(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
               std::size_t pixels) {
  VELNOR_XRGB_TO_BGR_LOOP
}
#endif

#undef VELNOR_XRGB_TO_BGR_LOOP

}  // namespace velnor
