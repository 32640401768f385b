#include "platform/Files.h"

#include <algorithm>
#include <utility>

#include "platform/Ascii.h"
#include "platform/CodePage.h"

// The path rules and the fault hook are the same everywhere; the calls on the file
// system are below for POSIX and in FilesWin32.cpp for Windows.

namespace dravik {
namespace {

FileFaultHook& FaultHook() {
  static FileFaultHook hook;
  return hook;
}

}  // namespace

bool FileStepFaulted(FileStep step, const std::string& path) {
  return FaultHook() && FaultHook()(step, path);
}

FileFaultHook SetFileFaultHook(FileFaultHook hook) {
  return std::exchange(FaultHook(), std::move(hook));
}

std::string FolderPart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsFolderSeparator(path[i - 1])) {
      return std::string(path.substr(0, i));
    }
  }
  return {};
}

std::string NamePart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsFolderSeparator(path[i - 1])) {
      return std::string(path.substr(i));
    }
  }
  return std::string(path);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  std::string reason;
  std::vector<std::string> names;
  if (!ListFolder(folder, entries, reason)) {
    return names;
  }
  names.reserve(entries.size());
  for (FolderEntry& e : entries) {
    names.push_back(std::move(e.name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> FindFileIgnoringCase(const std::string& folder,
                                                const std::string& name) {
  if (FileExists(folder + name)) {
    return name;
  }
  for (const std::string& entry : FolderEntries(folder)) {
    if (EqualsIgnoringAsciiCase(entry, name) && FileExists(folder + entry)) {
      return entry;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindFileByAnsiName(const std::string& folder, const std::string& name) {
  const std::string utf8 = AnsiToUtf8(name);
  if (auto found = FindFileIgnoringCase(folder, utf8)) {
    return found;
  }
  if (utf8 == name) {
    return std::nullopt;  // plain ASCII: the same name again
  }
  return FindFileIgnoringCase(folder, name);
}

}  // namespace dravik

#if !defined(_WIN32)

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace dravik {
namespace {

bool Faulted(FileStep step, const std::string& path) {
  return FileStepFaulted(step, path);
}

// Why a call failed, in the few words a message gives.
std::string ReasonOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a folder";
    default:
      return std::strerror(error);
  }
}

// Closes a descriptor when it leaves scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) {
      return true;
    }
    const int rc = ::close(std::exchange(fd_, -1));
    return rc == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (n == 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string TempName(const std::string& path) {
  // One generator per thread: saves of different vehicles may run at once.
  thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[32];
  std::snprintf(buf, sizeof buf, ".%08llx.tmp",
                static_cast<unsigned long long>(rng() & 0xFFFFFFFFull));
  return FolderPart(path) + "." + NamePart(path) + buf;
}

void SyncFolder(const std::string& path) {
  std::string folder = FolderPart(path);
  if (folder.empty()) {
    folder = ".";
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Gives the file open on `fd`, a new inode, the owner and group of the old one where
// the system lets us (a user may give a file only to a group of their own), and then its
// mode, as a change of owner clears the set-user and set-group bits.
void KeepOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// Copies `from` to a new file `to`, with its owner, group and mode; fails when `to`
// exists.
bool CopyNoReplace(const std::string& from, const std::string& to) {
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) {
    return false;
  }
  struct stat st {};
  const bool known = ::fstat(in.Get(), &st) == 0;
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.Get() < 0) {
    return false;
  }
  if (known) {
    KeepOwnerAndMode(out.Get(), st);
  } else {
    ::fchmod(out.Get(), 0644);
  }
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(in.Get(), buf.data(), buf.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 || !WriteAll(out.Get(),
                           std::string_view(buf.data(), static_cast<std::size_t>(n < 0 ? 0 : n)))) {
      ::unlink(to.c_str());
      return false;
    }
    if (n == 0) {
      break;
    }
  }
  if (::fsync(out.Get()) != 0 || !out.Close()) {
    ::unlink(to.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string GetCurrentFolder() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) {
      return std::string(buf.data());
    }
    if (errno != ERANGE) {
      return ".";
    }
    buf.resize(buf.size() * 2);
  }
}

bool SetCurrentFolder(const std::string& folder) {
  return ::chdir(folder.c_str()) == 0;
}

bool IsFolderSeparator(char c) {
  return c == '/' || c == '\\';
}

char FolderSeparator() {
  return '/';
}

std::optional<FileIdentity> StatFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  FileIdentity id;
  id.size = static_cast<std::int64_t>(st.st_size);
  id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  return id;
}

PathStatus LookUpPath(const std::string& path) {
  PathStatus status;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    // A link to nothing, links that go round, or a file where a folder should be: the
    // path names nothing.
    if (error != ENOENT && error != ELOOP && error != ENOTDIR) {
      status.kind = PathKind::Unreadable;
      status.reason = std::strerror(error);
    }
    return status;
  }
  status.key = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  status.kind = S_ISREG(st.st_mode)   ? PathKind::File
                : S_ISDIR(st.st_mode) ? PathKind::Folder
                                      : PathKind::Other;
  return status;
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& reason) {
  entries.clear();
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view n(e->d_name);
    if (n != "." && n != "..") {
      FolderEntry entry{std::string(n), e->d_type == DT_REG, e->d_type == DT_DIR, 0};
      if (entry.plainFolder) {
        entry.file = static_cast<std::uint64_t>(e->d_ino);
      }
      entries.push_back(std::move(entry));
    }
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) {
    reason = std::strerror(error);
    return false;
  }
  return true;
}

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
  // rename() would silently replace an existing target; a hard link fails instead.
  // Where links are not supported, fall back to a check and rename, which can race.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) != 0) {
      ::unlink(to.c_str());
      return false;
    }
    return true;
  }
  if (errno == EEXIST) {
    return false;
  }
  if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EXDEV) {
    if (PathExists(to) || !FileExists(from)) {
      return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
  }
  return false;
}

std::string ReadWholeFile(const std::string& path) {
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer before the
  // regular-file test below could refuse it. It changes nothing for regular files.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) {
    throw FileError("Cannot open file " + path, ReasonOf(errno));
  }
  if (!S_ISREG(st.st_mode)) {
    throw FileError("Cannot open file " + path,
                    S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file");
  }
  // One byte more than the size, so that the end is seen without growing the buffer.
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      bytes.resize(bytes.size() + 4096);  // the file has grown
    }
    const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw FileError("Cannot open file " + path, ReasonOf(errno));
    }
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  if (Faulted(FileStep::CreateTemp, path)) {
    throw FileError("Cannot create file " + path);
  }
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.Get() < 0) {
    throw FileError("Cannot create file " + path);
  }
  if (Faulted(FileStep::Write, path) || !WriteAll(fd.Get(), bytes) || !fd.Close()) {
    throw FileError("Stream write error");
  }
}

bool ReplaceFileSafely(const std::string& path, std::string_view bytes,
                       const std::string& backupPath) {
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) {
    throw FileError("Cannot create file " + path + " (it is not a file)");
  }

  std::string temp = TempName(path);
  if (Faulted(FileStep::CreateTemp, temp)) {
    throw FileError("Cannot create file " + path);
  }
  // A save stopped by force leaves its temporary file behind, and a forked process
  // draws the same names as its parent: a name that is taken is passed over.
  int created = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0 || errno != EEXIST) {
      break;
    }
    temp = TempName(path);
  }
  Fd fd(created);
  if (fd.Get() < 0) {
    throw FileError("Cannot create file " + path);
  }
  auto fail = [&](const std::string& message) {
    fd.Close();
    ::unlink(temp.c_str());
    throw FileError(message);
  };
  if (Faulted(FileStep::Write, temp) || !WriteAll(fd.Get(), bytes)) {
    fail("Cannot write file " + path);
  }
  // The new file is a new inode: it takes over what the old one had.
  if (existed) {
    KeepOwnerAndMode(fd.Get(), st);
  } else {
    ::fchmod(fd.Get(), 0644);
  }
  if (Faulted(FileStep::Sync, temp) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
    fail("Cannot write file " + path);
  }

  bool backedUp = false;
  if (!backupPath.empty() && !PathExists(backupPath) && FileExists(path)) {
    if (Faulted(FileStep::Backup, backupPath)) {
      fail("Cannot create backup file " + backupPath);
    }
    if (::link(path.c_str(), backupPath.c_str()) == 0) {
      backedUp = true;
    } else if (errno == EEXIST) {
      backedUp = false;  // made since the check: leave it alone
    } else if (CopyNoReplace(path, backupPath)) {
      backedUp = true;
    } else if (!PathExists(backupPath)) {
      fail("Cannot create backup file " + backupPath);
    }
  }

  if (Faulted(FileStep::Replace, path) || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw FileError("Cannot replace file " + path);
  }
  SyncFolder(path);
  return backedUp;
}

}  // namespace dravik

#endif  // !_WIN32
