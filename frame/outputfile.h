#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace sheetconv {

/// A file's identity: its device and inode.
struct FileId {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Known = false;
};

/// The file behind an output path, opened so that no run can lose what was there.
///
/// A regular file (or a path where nothing exists yet) is written to a new temporary
/// file beside it, which replaces the file only once the last byte is written and
/// closed; a run that stops or is interrupted removes the temporary and leaves the
/// path as it was. A symbolic link's target is replaced and the link stays. Where no
/// temporary can be created beside an existing writable file, the bytes are held
/// until Commit and then written over that file in place. A device, FIFO or socket is
/// opened and written directly.
class OutputFile {
 public:
  enum class Status {
    Opened,
    CannotCreate,  ///< a missing folder, a folder, no permission: nothing was created
    IsSheet,       ///< the path names the loaded sheet's own file
    IsConsole,     ///< the path names the file that standard output writes to
  };

  OutputFile() = default;
  ~OutputFile() { Abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Opens path for this run's output. sheet is the loaded sheet's identity.
  Status Open(const char* path, FileId sheet);

  /// True when the bytes must be handed to Commit whole rather than written as they come.
  bool Deferred() const { return mode_ == Mode::InPlace; }
  /// Writes all of the bytes (not in Deferred mode). False on any failure.
  bool Write(const char* data, std::size_t size);
  /// Makes what was written the output: closes the file and puts it in place of the
  /// output; deferred bytes are written over the existing file. False on any
  /// failure, after which the path holds what it held before (a device or an
  /// in-place rewrite that failed part way excepted).
  bool Commit(std::string_view deferred = {});
  /// Closes without making anything the output; a temporary file is removed.
  void Abandon();

 private:
  enum class Mode { Closed, Direct, Replace, InPlace };

  bool CreateTemporary(const std::string& target, const struct ::stat* existing);

  Mode mode_ = Mode::Closed;
  int fd_ = -1;
  std::string target_;     // the path the temporary file is renamed to
  std::string temporary_;  // the temporary file, while it exists
};

}  // namespace sheetconv
