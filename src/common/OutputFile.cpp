#include "common/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

#include "common/Errors.h"
#include "common/OutputFileSystem.h"

namespace velnor {

using output_file::NameLimits;

namespace {

// Where the folder part of `path` ends (0 when it names a file in the
// current folder).
std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

NameLimits LimitsFor(const std::string& path) {
  const std::size_t start = NameStart(path);
  return output_file::LimitsFor(start == 0 ? std::string(".") : path.substr(0, start));
}

// The largest cut <= `at` that ends `text` on a UTF-8 character boundary.
std::size_t CharacterBoundary(const std::string& text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// By how much `name` (in the folder of `path`, whose name starts at `start`)
// exceeds the limits; 0 when it fits.
std::size_t Excess(std::size_t start, std::size_t nameSize, const NameLimits& limits) {
  const std::size_t overName = nameSize > limits.name ? nameSize - limits.name : 0;
  const std::size_t overPath = start + nameSize > limits.path ? start + nameSize - limits.path : 0;
  return overName > overPath ? overName : overPath;
}

constexpr std::size_t kRandomDigits = 12;

// ".name.ext.XXXXXXXXXXXX" beside `path`. A long name is cut short (it is
// only a hint for whoever sees the file), so that the temporary name fits
// wherever the real name does.
std::string TemporaryName(const std::string& path, const NameLimits& limits) {
  const std::size_t start = NameStart(path);
  std::string name = path.substr(start);
  const std::size_t added = 2 + kRandomDigits;
  const std::size_t excess = Excess(start, name.size() + added, limits);
  if (excess > 0)
    name.resize(CharacterBoundary(name, name.size() > excess ? name.size() - excess : 0));
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%012llx",
                static_cast<unsigned long long>(output_file::RandomWord() & 0xFFFFFFFFFFFFull));
  return path.substr(0, start) + "." + name + suffix;
}

// name.ext -> name_N.ext; a name without an extension gets _N at its end.
// Where that does not fit, `part` gives up the room from its end; nullopt
// when even all of it but its first character would not make room.
std::optional<std::string> NumberedName(const std::string& path, unsigned number,
                                        ShortenablePart part, const NameLimits& limits) {
  const std::size_t start = NameStart(path);
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) dot = path.size();
  const std::string suffix = "_" + std::to_string(number);
  if (part.begin == part.end) part = {start, dot};
  part.begin = std::max(part.begin, start);
  part.end = std::min(part.end, dot);
  std::size_t cut = part.end;
  const std::size_t excess = Excess(start, path.size() - start + suffix.size(), limits);
  if (excess > 0) {
    if (part.end < part.begin || part.end - part.begin <= excess) return std::nullopt;
    cut = CharacterBoundary(path, part.end - excess);
    if (cut <= part.begin) return std::nullopt;
  }
  return path.substr(0, cut) + path.substr(part.end, dot - part.end) + suffix + path.substr(dot);
}

}  // namespace

OutputFile::OutputFile(std::string path, ExistingFile existing, ShortenablePart shortenable,
                       NameSource nextName)
    : path_(std::move(path)),
      existing_(existing),
      shortenable_(shortenable),
      nextName_(std::move(nextName)) {
  if (existing_ == ExistingFile::KeepAndSkip && !nextName_) throw EFCreateError(path_);
  // Shots never contain a folder of their own: a path ending in "/" names no file.
  if (path_.empty() || path_.back() == '/') throw EFCreateError(path_);
  if (existing_ == ExistingFile::Replace) {
    // Only a regular file is ever replaced. Anything else fails here, before
    // a byte is encoded; a FIFO in particular is never opened, so nothing
    // waits for a reader.
    if (const int refusal = output_file::ReplaceRefusal(path_); refusal != 0) {
      throw EFCreateError(path_, refusal);
    }
  }
  CreateTemporary();
}

void OutputFile::CreateTemporary() {
  const NameLimits limits = LimitsFor(path_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = TemporaryName(path_, limits);
    fd_ = output_file::CreateLocked(temporary);
    if (fd_ >= 0) {
      temporary_ = std::move(temporary);
      return;
    }
    if (errno != EEXIST) break;
  }
  throw EFCreateError(path_, errno);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) output_file::CloseQuietly(fd_);
  if (!temporary_.empty()) output_file::Remove(temporary_);
}

void OutputFile::Write(const void* data, std::size_t size) {
  Piece piece{data, size};
  WritePieces(&piece, 1);
}

void OutputFile::WritePieces(const Piece* pieces, std::size_t count) {
  if (fd_ < 0) throw EWriteError(EBADF);
  output_file::WriteAll(fd_, pieces, count);
}

std::string OutputFile::Commit() {
  // Some file systems report a failed write only at close (NFS, quotas).
  const int fd = std::exchange(fd_, -1);
  if (fd < 0 || temporary_.empty()) throw EWriteError(EBADF);
  // The lock outlives the close until the file has its name.
  struct LockHolder {
    int fd;
    ~LockHolder() { output_file::CloseLockHolder(fd); }
  } const lockHolder{output_file::CloseKeepingLock(fd)};
  if (existing_ == ExistingFile::KeepAndNumber) return TakeFreeName();
  if (existing_ == ExistingFile::KeepAndSkip) return TakeNextName();
  if (!output_file::Rename(temporary_, path_)) throw EFCreateError(path_, errno);
  temporary_.clear();
  return path_;
}

std::string OutputFile::TakeFreeName() {
  // Far more numbers than shots a folder will ever hold under one name;
  // the bound only keeps a broken folder from turning this into a hang.
  constexpr unsigned kMostNumbers = 100000;
  const NameLimits limits = LimitsFor(path_);
  for (unsigned number = 1; number <= kMostNumbers; ++number) {
    std::string name = path_;
    if (number > 1) {
      std::optional<std::string> numbered = NumberedName(path_, number, shortenable_, limits);
      if (!numbered) {
        throw EFCreateError(NumberedName(path_, number, {}, {SIZE_MAX, SIZE_MAX}).value_or(path_),
                            ENAMETOOLONG);
      }
      name = std::move(*numbered);
    }
    if (output_file::MoveWithoutReplacing(temporary_, name)) {
      temporary_.clear();
      return name;
    }
    if (errno != EEXIST) throw EFCreateError(name, errno);
  }
  throw EFCreateError(path_);
}

std::string OutputFile::TakeNextName() {
  // The source skips the names it sees taken; a name taken between its look
  // and the move (another program writing the same series) costs one more
  // ask. The bound keeps a folder where every move fails with EEXIST from
  // turning this into a hang.
  constexpr unsigned kMostTries = 1000;
  std::string name;
  for (unsigned attempt = 0; attempt < kMostTries; ++attempt) {
    name = nextName_();
    if (output_file::MoveWithoutReplacing(temporary_, name)) {
      temporary_.clear();
      return name;
    }
    if (errno != EEXIST) throw EFCreateError(name, errno);
  }
  throw EFCreateError(name, EEXIST);
}

bool OutputFile::NameTaken(const std::string& path) { return output_file::NameTaken(path); }

bool OutputFile::IsTemporaryName(std::string_view name) {
  if (name.size() < 2 + kRandomDigits || name.front() != '.') return false;
  const std::string_view digits = name.substr(name.size() - kRandomDigits);
  if (name[name.size() - kRandomDigits - 1] != '.') return false;
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace velnor
