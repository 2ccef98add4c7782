#pragma once
// The promise of the settings writer, checked on any file: load arbitrary
// bytes, read every key, write every key, save, reload; every value must
// read back as it was written, and a file loaded and saved unchanged must
// keep every byte. Shared by the bounded random driver under ctest and by
// the libFuzzer target (fuzz/), so that both hold the reader to one rule.

#include <string>
#include <string_view>

namespace velnor::test {

// Runs the whole cycle on `bytes` in `folder` (which must exist) and
// returns an empty text when every promise held, else what broke. The
// values written are taken from `bytes` as well, so one input decides both
// the file and the edit.
std::string CheckIniRoundTrip(std::string_view bytes, const std::string& folder);

}  // namespace velnor::test
