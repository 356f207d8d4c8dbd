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

/// A descriptor that is closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  /// Closes the descriptor; false when close reports an error.
  bool Close();

 private:
  int fd_ = -1;
};

/// The file behind an output path, opened so that a run changes nothing of it but
/// its bytes, and only once they are all there.
///
/// An existing output is opened for writing as it stands, so that the system judges
/// the path as for any write; what was opened decides the rest:
/// - a device, FIFO or socket takes the bytes as they come;
/// - a regular file that a new file can stand in for whole (one link, an owner and
///   group the new file can be given, no attributes a new file would lack) is
///   replaced by a temporary file beside it, renamed over it once complete;
/// - any other regular file is rewritten in place, once all of its bytes are made
///   and room for them is reserved.
/// A path where nothing exists yet is made by a temporary file and a rename. A
/// temporary file has a name no one can guess, and is made, renamed and removed in
/// the folder opened once for the run; a run that stops or is interrupted removes it.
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
  /// Makes what was written (or, Deferred, the bytes given) the output. True: the
  /// output is in place, and the signals that end a run stay held until the process
  /// ends. False: the path holds what it held before (a device, or a device error
  /// during an in-place rewrite, excepted).
  bool Commit(std::string_view deferred = {});
  /// Closes without making anything the output; a temporary file is removed.
  void Abandon();

 private:
  enum class Mode { Closed, Direct, Replace, InPlace };

  /// Decides how the regular file opened at file_ (with stat existing) is written.
  void ChooseReplaceOrInPlace(const char* path, const struct ::stat& existing);
  /// Makes a temporary file in folder_ for name_; false when none can be made.
  bool CreateTemporary(mode_t mode);
  /// Removes the temporary file, if there is one.
  void RemoveTemporary();
  /// Rewrites file_ in place with the temporary file's bytes.
  bool RewriteFromTemporary();

  Mode mode_ = Mode::Closed;
  Descriptor file_;       // the output (Direct, InPlace) or the file to be replaced
  Descriptor folder_;     // Replace: the folder that holds the output's entry
  Descriptor temporary_;  // Replace: the temporary file while it is written
  std::string name_;      // Replace: the output's entry in folder_
  std::string temporaryName_;
  struct ::stat temporaryMade_ {};  // the temporary file as it was made
  FileId replaced_;       // Replace: the file the entry must still name at the rename
};

}  // namespace sheetconv
