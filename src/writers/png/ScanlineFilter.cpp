/*
 * Filters a scanline under each allowed PNG filter type and picks the type to write. Prepare sizes
 * the buffers once per run of rows. Each row is then written into RawRow before Choose is called.
 * Choose builds every allowed filtered row from the raw row and entry 0, which holds the previous
 * raw row. It then copies the raw row into entry 0, so the order of rows matters. Release frees
 * all buffers.
 */
#include "writers/png/ScanlineFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "writers/png/TPNGObject.h"

namespace velnor {

namespace {

// Bits 0 to 4, one per entry of filteredRows_; Prepare drops any higher bit.
constexpr std::uint8_t kAllFilters = 0x1F;

bool HasFilter(std::uint8_t filterSet, std::size_t type) { return ((filterSet >> type) & 1) != 0; }

// Returns whichever of left a, above b or upper-left c lies nearest p = a + b - c, preferring a,
// then b, on ties. Example: a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c.
std::uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Counts bytes equal to either of the two before them; rows under three bytes score 0. Example: 7
// 7 7 scores 1.
std::size_t RepeatScore(const std::uint8_t* row, std::size_t length) {
  std::size_t score = 0;
  for (std::size_t x = 2; x < length; ++x) {
    score += static_cast<std::size_t>(row[x] == row[x - 1] || row[x] == row[x - 2]);
  }
  return score;
}

}  // namespace

void ScanlineFilter::Prepare(std::uint8_t filterSet, std::size_t scanlineLength,
                             std::size_t pixelStep) {
  filterSet_ = filterSet & kAllFilters;
  scanlineLength_ = scanlineLength;
  // A zero step would make Sub, Average and Paeth predict each byte from itself.
  pixelStep_ = std::max<std::size_t>(pixelStep, 1);
  rawRow_.assign(scanlineLength, 0);
  // Entry 0 is always sized, because it is the prior row even when None is not in the set.
  filteredRows_[0].assign(scanlineLength, 0);
  for (std::size_t t = 1; t < filteredRows_.size(); ++t) {
    if (HasFilter(filterSet_, t)) {
      filteredRows_[t].assign(scanlineLength, 0);
    } else {
      // Types outside the set hold no bytes; Choose never touches them.
      filteredRows_[t].clear();
    }
  }
}

void ScanlineFilter::Release() noexcept {
  rawRow_ = {};
  for (auto& row : filteredRows_) row = {};
}

std::uint8_t ScanlineFilter::Choose() {
  const std::size_t n = scanlineLength_;
  // Clamped so the first-pixel copies stay inside a row shorter than one pixel.
  const std::size_t step = std::min(pixelStep_, n);
  const std::uint8_t* raw = rawRow_.data();
  const std::uint8_t* prior = filteredRows_[0].data();

  if (HasFilter(filterSet_, kFilterSub)) {
    std::uint8_t* out = filteredRows_[kFilterSub].data();
    std::memcpy(out, raw, step);
    for (std::size_t x = step; x < n; ++x)
      out[x] = static_cast<std::uint8_t>(raw[x] - raw[x - step]);
  }
  if (HasFilter(filterSet_, kFilterUp)) {
    std::uint8_t* out = filteredRows_[kFilterUp].data();
    for (std::size_t x = 0; x < n; ++x) out[x] = static_cast<std::uint8_t>(raw[x] - prior[x]);
  }
  if (HasFilter(filterSet_, kFilterAverage)) {
    std::uint8_t* out = filteredRows_[kFilterAverage].data();
    for (std::size_t x = 0; x < step; ++x)
      out[x] = static_cast<std::uint8_t>(raw[x] - prior[x] / 2);
    for (std::size_t x = step; x < n; ++x) {
      // The sum is taken in int, so it cannot wrap before halving. Example: raw 200, left 250,
      // above 240 gives 200 - 245, stored as 211.
      out[x] = static_cast<std::uint8_t>(raw[x] - (raw[x - step] + prior[x]) / 2);
    }
  }
  if (HasFilter(filterSet_, kFilterPaeth)) {
    std::uint8_t* out = filteredRows_[kFilterPaeth].data();
    // With no left neighbour the predictor is always the byte above.
    for (std::size_t x = 0; x < step; ++x) out[x] = static_cast<std::uint8_t>(raw[x] - prior[x]);
    for (std::size_t x = step; x < n; ++x) {
      out[x] = static_cast<std::uint8_t>(raw[x] -
                                         PaethPredictor(raw[x - step], prior[x], prior[x - step]));
    }
  }
  // The unfiltered row is the None output and the next row's prior row.
  std::memcpy(filteredRows_[0].data(), raw, n);

  // With None alone, or an empty set, no scoring is needed.
  if ((filterSet_ & ~std::uint8_t{1u << kFilterNone}) == 0) return kFilterNone;
  std::uint8_t best = kFilterNone;
  std::size_t bestScore = 0;
  for (std::uint8_t t = kFilterNone; t <= kFilterPaeth; ++t) {
    const auto bit = static_cast<std::uint8_t>(1u << t);
    if ((filterSet_ & bit) == 0) continue;
    if (filterSet_ == bit) return t;
    const std::size_t score = RepeatScore(filteredRows_[t].data(), n);
    // The strict comparison against a start of 0 keeps the lower type on equal scores.
    if (score > bestScore) {
      best = t;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace velnor
