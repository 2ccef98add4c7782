#pragma once
// The filter step for one run of scanlines: the current raw row, the raw row
// before it (zero before the first), and the current row under each filter
// type allowed. Each band of the image data has one of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velnor {

class ScanlineFilter {
 public:
  // Makes the raw row and the filtered rows (entry 0, the unfiltered row
  // that is also the prior row, zeroed; one more for each type in
  // `filterSet`) for scanlines of `scanlineLength` bytes whose pixels are
  // `pixelStep` bytes apart.
  void Prepare(std::uint8_t filterSet, std::size_t scanlineLength, std::size_t pixelStep);
  void Release() noexcept;
  std::uint8_t* RawRow() { return rawRow_.data(); }
  const std::uint8_t* FilteredRow(std::uint8_t type) const { return filteredRows_[type].data(); }
  // Filters RawRow with every type in the set and returns the type to write:
  // a lone type at once, otherwise the one whose bytes most often repeat one
  // of the two before (lower type on a tie; None when nothing scores). The
  // raw row then becomes the prior row of the next one.
  std::uint8_t Choose();

 private:
  std::uint8_t filterSet_ = 0;
  std::size_t scanlineLength_ = 0;
  std::size_t pixelStep_ = 1;
  std::vector<std::uint8_t> rawRow_;
  std::array<std::vector<std::uint8_t>, 5> filteredRows_;
};

}  // namespace velnor
