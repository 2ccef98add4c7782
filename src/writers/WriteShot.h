#pragma once
// The one way a shot reaches its file, whatever the format.

#include <cstdint>
#include <functional>
#include <string>

#include "common/OutputFile.h"
#include "common/SaveFormat.h"
#include "image/Bitmap.h"

namespace velnor {

// Where a shot goes, and what happens to a file that already has the name.
struct ShotName {
  std::string path;
  ExistingFile existing = ExistingFile::Replace;
  // What may be cut short where a numbered or temporary name would not fit.
  ShortenablePart shortenable;
  // ExistingFile::KeepAndSkip: the names to try, in order (see OutputFile).
  NameSource nextName;
};

// Gives the name for the format's extension (with its dot: ".png"). May
// throw (EFCreateError for a name that cannot be a file).
using ShotNamer = std::function<ShotName(const std::string& extension)>;

// Writes `bitmap` as a BMP file at its own depth, a progressive JPEG file at
// the low 8 bits of `jpegQuality`, or a PNG file; for SaveFormat::None it
// writes nothing, asks no name and returns "". `name` is asked once,
// after the writer has taken the bitmap and before the file is created, so a
// name made from the clock carries the moment of saving. The shot is done
// with `bitmap` afterwards: the BMP writer may change its unused bytes.
// Returns the path written (with ExistingFile::KeepAndNumber perhaps a
// numbered one). Every failure goes on to the caller, and leaves no file.
// A shot that lands also removes, from its folder, the temporary files of
// shots that were killed while writing (see OutputFile::IsTemporaryName and
// RemoveStaleTemporaries); at the first shot of a run into a folder, and
// again after ten minutes or once a leftover kept for its youth is old.
std::string WriteShot(SaveFormat format, Bitmap& bitmap, std::int32_t jpegQuality,
                      const ShotNamer& name);

}  // namespace velnor
