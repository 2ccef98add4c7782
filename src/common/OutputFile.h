#pragma once
// The output file of a writer. The bytes go into a hidden temporary file in
// the target's folder, and only Commit() gives that file its name, once the
// last byte is in. Whatever fails before, the temporary file is removed and
// whatever already had the name stays as it was: a full disk never leaves a
// cut-off picture under the shot's name.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/ByteStream.h"

namespace velnor {

// What a shot does to a file that already has its name.
enum class ExistingFile {
  // The new file takes the name (the file there is replaced as a whole).
  Replace,
  // The name is left to the file there: the shot takes the first free name
  // of name.ext, name_2.ext, name_3.ext, ...
  KeepAndNumber,
  // The name is left to the file there: the shot takes the next name its
  // NameSource gives (the next number of a numbered series), until one is
  // free.
  KeepAndSkip,
};

// For ExistingFile::KeepAndSkip: the name to give the finished file. Asked
// right before the file gets its name, first and again each time the name
// it gave turned out to be taken; it may throw EFCreateError.
using NameSource = std::function<std::string()>;

// The bytes [begin, end) of a path that may be cut short where a name made
// from it would not fit the folder's limits (NAME_MAX bytes for a name, and
// PATH_MAX for the path): the "_N" of a numbered name and the temporary name
// take their room from there, from its end and on a UTF-8 character
// boundary. An empty part (the default) means the name's stem, everything
// before its extension.
struct ShortenablePart {
  std::size_t begin = 0;
  std::size_t end = 0;
};

class OutputFile final : public ByteStream {
 public:
  // Creates the temporary file (exclusively, not through a symbolic link,
  // mode 0666 under the umask), and holds an flock on it until it has its
  // name, so that another shot's clean-up never takes it for a leftover.
  // Throws EFCreateError naming `path` when the path ends in "/", when (with
  // Replace) anything but a regular file is at `path` (a folder, a FIFO, a
  // socket, a device, a symbolic link), or when the temporary file cannot be
  // created in the folder.
  // With KeepAndSkip `path` only suggests the temporary name; `nextName`
  // gives the real one at Commit().
  explicit OutputFile(std::string path, ExistingFile existing = ExistingFile::Replace,
                      ShortenablePart shortenable = {}, NameSource nextName = {});
  // Removes the temporary file unless Commit() named it.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const void* data, std::size_t size) override;
  // Few system calls: writev, up to kMaxPiecesPerCall pieces each.
  static constexpr std::size_t kMaxPiecesPerCall = 1024;
  void WritePieces(const Piece* pieces, std::size_t count) override;

  // Closes the file (a failing close is a write error, EWriteError) and
  // gives it its name; returns the name it took. EFCreateError naming the
  // name that could not be given (with KeepAndNumber perhaps a numbered
  // one, with KeepAndSkip the last name asked). Call at most once.
  std::string Commit();

  // Whether `name` (without a folder) is one of our temporary names:
  // ".NAME.XXXXXXXXXXXX", twelve lower-case hexadecimal digits at the end.
  static bool IsTemporaryName(std::string_view name);

  // Whether anything (a file, a folder, a link, even a dangling one) has
  // the name `path`. False also when the system cannot tell: the naming
  // itself never replaces, so that only costs a second try.
  static bool NameTaken(const std::string& path);

 private:
  void CreateTemporary();
  std::string TakeFreeName();
  std::string TakeNextName();

  std::string path_;
  ExistingFile existing_;
  ShortenablePart shortenable_;
  NameSource nextName_;
  std::string temporary_;  // empty once the file has its name
  int fd_ = -1;
};

}  // namespace velnor
