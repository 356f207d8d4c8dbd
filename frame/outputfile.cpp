#include "frame/outputfile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "frame/process.h"

namespace sheetconv {
namespace {

constexpr int kMaxLinkHops = 40;
// A temporary file's name starts with the output's name, cut to this many bytes so
// that its suffix still fits a file name.
constexpr std::size_t kMaxTemporaryStem = 200;
constexpr std::size_t kRandomLength = 10;
constexpr int kTemporaryAttempts = 100;
// How often Open looks again when a file appears at the path while it looks.
constexpr int kOpenAttempts = 4;

bool SameFile(const struct stat& file, const FileId& id) {
  return id.Known && file.st_dev == id.Device && file.st_ino == id.Inode;
}

FileId IdOf(const struct stat& file) { return {file.st_dev, file.st_ino, true}; }

/// Standard output's file is never an output, unless it is /dev/null.
bool IsStandardOutput(const struct stat& file) {
  struct stat console {};
  if (fstat(STDOUT_FILENO, &console) != 0 || !SameFile(file, IdOf(console))) return false;
  struct stat null {};
  return !(stat("/dev/null", &null) == 0 && SameFile(file, IdOf(null)));
}

/// Whether a symbolic link may be followed to make a file where it points: not one
/// planted in a folder that everyone may write (like /tmp) by a user who is neither
/// this one nor the folder's owner, the rule the system applies to opening one.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

/// Where an output path's file is: the folder that holds its entry, opened once, and
/// the entry's name. A symbolic link at the entry is followed to its target, which
/// need not exist yet.
struct Location {
  Descriptor folder;
  std::string name;
  bool exists = false;
  struct stat entry {};  // when it exists
};

bool Locate(std::string path, Location& where) {
  Descriptor at;  // the folder a relative path starts from; none: the working one
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const std::size_t slash = path.rfind('/');
    const std::string folderPart = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return false;
    Descriptor folder(openat(at.Valid() ? at.Get() : AT_FDCWD, folderPart.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) return false;
    struct stat entry {};
    if (fstatat(folder.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return false;
      where = {std::move(folder), std::move(name), false, {}};
      return true;
    }
    if (!S_ISLNK(entry.st_mode)) {
      where = {std::move(folder), std::move(name), true, entry};
      return true;
    }
    struct stat folderStat {};
    if (fstat(folder.Get(), &folderStat) != 0 || !MayFollow(entry, folderStat)) return false;
    char target[PATH_MAX];
    const ssize_t length = readlinkat(folder.Get(), name.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return false;
    path.assign(target, static_cast<std::size_t>(length));
    at = std::move(folder);  // a relative target starts from the link's folder
  }
  return false;
}

/// A part of a name that no one can guess: letters and digits from the system's
/// random source (or, where it has none, from the clock).
std::string RandomPart() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLength];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                      static_cast<std::uint64_t>(getpid());
    for (unsigned char& byte : bytes) {
      x = x * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(x >> 56);
    }
  }
  std::string part(kRandomLength, '\0');
  for (std::size_t i = 0; i < kRandomLength; ++i) part[i] = kAlphabet[bytes[i] % (sizeof kAlphabet - 1)];
  return part;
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

/// Before a file is rewritten in place: false when size bytes would pass the file size
/// limit or the blocks for them cannot be reserved, so that the file is not touched.
bool ReserveRoom(int fd, std::size_t size) {
  rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) return false;
  if (size == 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
  // A file system that cannot reserve blocks takes the bytes without a reservation.
  return errno == EOPNOTSUPP || errno == ENOSYS;
}

/// The names of a file's extended attributes, NUL-separated; false when they cannot
/// be listed (a file system without any lists none).
bool AttributeNames(int fd, std::string& names) {
  for (;;) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) {
      names.clear();
      return errno == ENOTSUP;
    }
    names.assign(static_cast<std::size_t>(size), '\0');
    if (size == 0) return true;
    const ssize_t got = flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: one was added meanwhile
  }
}

/// One extended attribute's value; false when the file has none of that name or it
/// cannot be read.
bool AttributeValue(int fd, const char* name, std::string& value) {
  for (;;) {
    const ssize_t size = fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = size == 0 ? 0 : fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

/// True when the new file carries every extended attribute of the old one, with its
/// value (an ACL, a user. attribute); the security label that every file gets, under
/// a "security." name, counts as carried whatever its value.
bool CarriesAttributes(int old, int fresh) {
  std::string names;
  if (!AttributeNames(old, names)) return false;
  std::string oldValue, freshValue;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    if (!AttributeValue(fresh, name, freshValue)) return false;
    if (std::strncmp(name, "security.", 9) == 0) continue;
    if (!AttributeValue(old, name, oldValue) || oldValue != freshValue) return false;
  }
  return true;
}

/// Gives the temporary file fresh, made as made says, the owner, group and
/// permissions of existing; false where it cannot have them all. The permission bits
/// come only once owner and group are the same, so setuid and setgid never reach a
/// file of another owner.
bool TakeOwnerAndMode(int fresh, const struct stat& made, const struct stat& existing) {
  struct stat now = made;
  if (now.st_uid != existing.st_uid || now.st_gid != existing.st_gid) {
    if (fchown(fresh, existing.st_uid, existing.st_gid) != 0 || fstat(fresh, &now) != 0) return false;
    if (now.st_uid != existing.st_uid || now.st_gid != existing.st_gid) return false;
  }
  const mode_t mode = existing.st_mode & 07777;
  return fchmod(fresh, mode) == 0 && fstat(fresh, &now) == 0 && (now.st_mode & 07777) == mode;
}

bool EntryNames(int folder, const std::string& name, const FileId& id) {
  struct stat entry {};
  return fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(entry, id);
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

bool Descriptor::Close() {
  if (fd_ < 0) return true;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  return closed;
}

OutputFile::Status OutputFile::Open(const char* path, FileId sheet) {
  Abandon();
  const std::string_view given(path);
  // An empty name, or one that ends in "/", can only name a folder.
  if (given.empty() || given.back() == '/') return Status::CannotCreate;

  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    // Opened as it stands, neither made nor cut short: the system judges the path as
    // for any write.
    Descriptor file(open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) {
      if (errno != ENOENT) {
        // Nothing was opened; the message only tells which file the path names.
        struct stat named {};
        if (stat(path, &named) == 0) {
          if (SameFile(named, sheet)) return Status::IsSheet;
          if (IsStandardOutput(named)) return Status::IsConsole;
        }
        return Status::CannotCreate;
      }
      // Nothing there yet (perhaps behind a dangling link): a new file, made whole or
      // not at all.
      Location where;
      if (!Locate(path, where)) return Status::CannotCreate;
      if (where.exists) continue;  // made meanwhile, by another run
      folder_ = std::move(where.folder);
      name_ = std::move(where.name);
      // Mode 0666 less the umask, as for a file that fopen creates.
      if (!CreateTemporary(0666)) {
        folder_.Close();
        return Status::CannotCreate;
      }
      mode_ = Mode::Replace;
      return Status::Opened;
    }

    struct stat existing {};
    if (fstat(file.Get(), &existing) != 0) return Status::CannotCreate;
    if (SameFile(existing, sheet)) return Status::IsSheet;
    if (IsStandardOutput(existing)) return Status::IsConsole;
    file_ = std::move(file);
    if (S_ISREG(existing.st_mode)) {
      ChooseReplaceOrInPlace(path, existing);
    } else {
      mode_ = Mode::Direct;  // a device, FIFO or socket takes the bytes as they come
    }
    return Status::Opened;
  }
  return Status::CannotCreate;
}

void OutputFile::ChooseReplaceOrInPlace(const char* path, const struct stat& existing) {
  mode_ = Mode::InPlace;
  if (existing.st_nlink != 1) return;  // the other names must see the new bytes too
  Location where;
  if (!Locate(path, where) || !where.exists || !SameFile(where.entry, IdOf(existing))) return;
  folder_ = std::move(where.folder);
  name_ = std::move(where.name);
  // Private until it has the old file's owner and permissions.
  if (!CreateTemporary(0600) || !TakeOwnerAndMode(temporary_.Get(), temporaryMade_, existing) ||
      !CarriesAttributes(file_.Get(), temporary_.Get())) {
    RemoveTemporary();
    folder_.Close();
    return;
  }
  replaced_ = IdOf(existing);
  mode_ = Mode::Replace;
}

bool OutputFile::CreateTemporary(mode_t mode) {
  // <output>.<random>.tmp; a name that is taken is left alone.
  const std::string stem = name_.substr(0, kMaxTemporaryStem) + ".";
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    std::string name = stem + RandomPart() + ".tmp";
    SignalHold hold;
    Descriptor fd(openat(folder_.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.Valid()) {
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat made {};
    if (fstat(fd.Get(), &made) != 0 || !RegisterTemporary(folder_.Get(), name.c_str())) {
      unlinkat(folder_.Get(), name.c_str(), 0);
      return false;
    }
    temporary_ = std::move(fd);
    temporaryName_ = std::move(name);
    temporaryMade_ = made;
    return true;
  }
  return false;
}

void OutputFile::RemoveTemporary() {
  temporary_.Close();
  if (temporaryName_.empty()) return;
  SignalHold hold;
  unlinkat(folder_.Get(), temporaryName_.c_str(), 0);
  ForgetTemporary();
  temporaryName_.clear();
}

bool OutputFile::Write(const char* data, std::size_t size) {
  switch (mode_) {
    case Mode::Direct: return WriteAll(file_.Get(), data, size);
    case Mode::Replace: {
      if (!WriteAll(temporary_.Get(), data, size)) return false;
      // An existing file is about to be replaced: start writing the bytes so far to
      // the disk now, while the rest is made (pages already on their way are left
      // alone). Replacing a file by a rename has the file system write the new
      // file's bytes out at the rename, and the run would wait for all of them there.
      if (replaced_.Known) sync_file_range(temporary_.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
      return true;
    }
    case Mode::Closed:
    case Mode::InPlace: break;
  }
  return false;
}

namespace {

/// Rewrites the file at fd with bytes, front to back, once room for them is reserved.
/// fd is the output as opened, which nothing has written to: it stands at offset 0.
bool RewriteInPlace(int fd, std::string_view bytes) {
  return ReserveRoom(fd, bytes.size()) && WriteAll(fd, bytes.data(), bytes.size()) &&
         ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

}  // namespace

bool OutputFile::RewriteFromTemporary() {
  Descriptor source(openat(folder_.Get(), temporaryName_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat made {};
  if (!source.Valid() || fstat(source.Get(), &made) != 0 || !SameFile(made, IdOf(temporaryMade_))) return false;
  // The bytes, read back whole, as a deferred output holds them.
  std::string bytes(static_cast<std::size_t>(made.st_size), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = pread(source.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return RewriteInPlace(file_.Get(), bytes);
}

bool OutputFile::Commit(std::string_view deferred) {
  // From here the output's bytes go out whole; once they are in place nothing may
  // end the run as a failure.
  SignalHold hold;
  bool ok = false;
  switch (mode_) {
    case Mode::Closed:
      return false;
    case Mode::Direct:
      ok = file_.Close();
      break;
    case Mode::InPlace:
      ok = RewriteInPlace(file_.Get(), deferred) && file_.Close();
      break;
    case Mode::Replace:
      ok = temporary_.Close();
      if (ok && (!replaced_.Known || EntryNames(folder_.Get(), name_, replaced_)) &&
          renameat(folder_.Get(), temporaryName_.c_str(), folder_.Get(), name_.c_str()) == 0) {
        ForgetTemporary();
        temporaryName_.clear();
      } else if (ok) {
        // The entry no longer names the opened file, or the rename was refused (a
        // sticky folder, a mount): the opened file takes the bytes in place. A new
        // output has no such file.
        ok = file_.Valid() && RewriteFromTemporary() && file_.Close();
      }
      RemoveTemporary();
      break;
  }
  file_.Close();
  folder_.Close();
  mode_ = Mode::Closed;
  replaced_ = {};
  if (ok) hold.KeepUntilTheEnd();
  return ok;
}

void OutputFile::Abandon() {
  RemoveTemporary();
  file_.Close();
  folder_.Close();
  mode_ = Mode::Closed;
  replaced_ = {};
}

}  // namespace sheetconv
