#include "frame/outputfile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frame/process.h"

namespace sheetconv {
namespace {

constexpr int kMaxLinkHops = 40;
// A temporary file's name starts with the output's name, cut to this many bytes so
// that its suffix still fits a file name.
constexpr std::size_t kMaxTemporaryStem = 200;

bool SameFile(const struct stat& file, dev_t device, ino_t inode) {
  return file.st_dev == device && file.st_ino == inode;
}

/// Standard output's file is never an output, unless it is /dev/null.
bool IsStandardOutput(const struct stat& file) {
  struct stat console {};
  if (fstat(STDOUT_FILENO, &console) != 0 || !SameFile(file, console.st_dev, console.st_ino)) return false;
  struct stat null {};
  return !(stat("/dev/null", &null) == 0 && SameFile(file, null.st_dev, null.st_ino));
}

/// The path a symbolic link at path finally names (path itself when it is no link):
/// the file to replace, so that the link stays.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) break;
    std::string next(target, static_cast<std::size_t>(length));
    if (next.front() != '/') {
      const std::size_t slash = path.rfind('/');
      next = slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
    }
    path = std::move(next);
  }
  return path;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

OutputFile::Status OutputFile::Open(const char* path, FileId sheet) {
  Abandon();
  const std::string given(path);
  // An empty name, or one that ends in "/", can only name a folder.
  if (given.empty() || given.back() == '/') return Status::CannotCreate;

  struct stat existing {};
  if (stat(path, &existing) != 0) {
    if (errno != ENOENT) return Status::CannotCreate;
    // Nothing there yet (perhaps behind a dangling link): a new file, made whole or not at all.
    if (!CreateTemporary(FollowLinks(given), nullptr)) return Status::CannotCreate;
    mode_ = Mode::Replace;
    return Status::Opened;
  }

  if (sheet.Known && SameFile(existing, sheet.Device, sheet.Inode)) return Status::IsSheet;
  if (IsStandardOutput(existing)) return Status::IsConsole;
  if (S_ISDIR(existing.st_mode)) return Status::CannotCreate;

  if (!S_ISREG(existing.st_mode)) {
    // A device, FIFO or socket takes the bytes as they come.
    fd_ = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return Status::CannotCreate;
    mode_ = Mode::Direct;
    return Status::Opened;
  }

  // An existing file is replaced only where it could be rewritten.
  const std::string target = FollowLinks(given);
  if (access(target.c_str(), W_OK) != 0) return Status::CannotCreate;
  if (CreateTemporary(target, &existing)) {
    mode_ = Mode::Replace;
    return Status::Opened;
  }
  // No temporary file can be made beside it: the file is rewritten in place at
  // Commit (opening it does not truncate it).
  fd_ = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd_ < 0) return Status::CannotCreate;
  mode_ = Mode::InPlace;
  return Status::Opened;
}

bool OutputFile::CreateTemporary(const std::string& target, const struct stat* existing) {
  const std::size_t slash = target.rfind('/');
  const std::size_t stemStart = slash == std::string::npos ? 0 : slash + 1;
  std::string stem = target.substr(0, stemStart + kMaxTemporaryStem);
  stem.append(".").append(std::to_string(getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    // <output>.<pid>.tmp, or <output>.<pid>-<n>.tmp while such a name is taken.
    std::string name = stem;
    if (attempt != 0) name.append("-").append(std::to_string(attempt));
    name.append(".tmp");
    SignalHold hold;
    // Mode 0666 less the umask, as for a file that fopen creates.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (!RegisterTemporary(name.c_str())) {
      close(fd);
      unlink(name.c_str());
      return false;
    }
    // A replaced file keeps its permission bits.
    if (existing != nullptr) fchmod(fd, existing->st_mode & 07777);
    fd_ = fd;
    target_ = target;
    temporary_ = std::move(name);
    return true;
  }
  return false;
}

bool OutputFile::Write(const char* data, std::size_t size) {
  return mode_ != Mode::Closed && mode_ != Mode::InPlace && WriteAll(fd_, data, size);
}

bool OutputFile::Commit(std::string_view deferred) {
  bool ok = mode_ != Mode::Closed;
  if (mode_ == Mode::InPlace) {
    ok = WriteAll(fd_, deferred.data(), deferred.size()) && ftruncate(fd_, static_cast<off_t>(deferred.size())) == 0;
  }
  if (fd_ >= 0 && close(fd_) != 0) ok = false;
  fd_ = -1;
  if (mode_ == Mode::Replace) {
    SignalHold hold;
    if (!ok || rename(temporary_.c_str(), target_.c_str()) != 0) {
      unlink(temporary_.c_str());
      ok = false;
    }
    ForgetTemporary();
  }
  mode_ = Mode::Closed;
  return ok;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (mode_ == Mode::Replace) {
    SignalHold hold;
    unlink(temporary_.c_str());
    ForgetTemporary();
  }
  mode_ = Mode::Closed;
}

}  // namespace sheetconv
