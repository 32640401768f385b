#include "platform/Files.h"

#if defined(_WIN32)

#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include <windows.h>

#include "platform/Errors.h"
#include "platform/WidePath.h"

namespace dravik {
namespace {

bool Faulted(FileStep step, const std::string& path) {
  return FileStepFaulted(step, path);
}

// Why opening the path failed, in the few words a message gives; "" when the system's
// error says nothing plain. Opening a folder as a file is refused as access denied.
std::string ReasonOfLastError(const std::string& path) {
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return "is a folder";
  }
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "no such file";
    case ERROR_ACCESS_DENIED:
      return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "in use by another program";
    default:
      return {};
  }
}

// Closes a handle when it leaves scope.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return h_; }
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!Valid()) {
      return true;
    }
    return ::CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0;
  }

 private:
  HANDLE h_;
};

constexpr DWORD kChunk = 1u << 30;

bool WriteAll(HANDLE h, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const DWORD want = left < kChunk ? static_cast<DWORD>(left) : kChunk;
    DWORD wrote = 0;
    if (!::WriteFile(h, bytes.data() + done, want, &wrote, nullptr) || wrote == 0) {
      return false;
    }
    done += wrote;
  }
  return true;
}

DWORD Attributes(const std::string& path) {
  return ::GetFileAttributesW(WidePath(path).c_str());
}

std::string TempName(const std::string& path) {
  // One generator per thread: saves of different vehicles may run at once.
  thread_local std::mt19937_64 rng{
      std::random_device{}() ^ ::GetTickCount64() ^
      (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32)};
  char buf[32];
  std::snprintf(buf, sizeof buf, ".%08llx.tmp",
                static_cast<unsigned long long>(rng() & 0xFFFFFFFFull));
  return FolderPart(path) + "." + NamePart(path) + buf;
}

// Flushes a file that another call wrote (CopyFileW does not flush).
bool FlushFile(const std::wstring& path) {
  Handle h(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  return h.Valid() && ::FlushFileBuffers(h.Get()) && h.Close();
}

// Keeps the file as it stands under the backup name, never over an existing file: a
// hard link where the volume has them, a copy elsewhere. Sets `made` when this call
// made the backup; false when a file of that name appeared meanwhile.
bool MakeBackup(const std::wstring& path, const std::wstring& backup, bool& made) {
  made = false;
  if (::CreateHardLinkW(backup.c_str(), path.c_str(), nullptr)) {
    made = true;
    return true;
  }
  DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    return true;
  }
  if (::CopyFileW(path.c_str(), backup.c_str(), TRUE)) {
    if (!FlushFile(backup)) {
      ::DeleteFileW(backup.c_str());
      return false;
    }
    made = true;
    return true;
  }
  error = ::GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// The system's words for an error code, without the line break and full stop it ends in.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (n > 0 && text != nullptr) {
    message = NarrowPath(std::wstring_view(text, n));
  }
  ::LocalFree(text);
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) {
    message = "system error " + std::to_string(error);
  }
  return message;
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool PathExists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

std::string GetCurrentFolder() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
    if (n == 0) {
      return ".";
    }
    if (n < buf.size()) {
      buf.resize(n);
      return NarrowPath(buf);
    }
    buf.resize(n);  // n is the size needed, terminating zero included
  }
}

bool SetCurrentFolder(const std::string& folder) {
  return ::SetCurrentDirectoryW(WidePath(folder).c_str()) != 0;
}

// A drive letter's colon ends the folder part too: in C:a.eng the folder is "C:", the
// current folder of drive C.
bool IsFolderSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}

char FolderSeparator() {
  return '\\';
}

std::optional<FileIdentity> StatFile(const std::string& path) {
  // Attributes only: this open shares everything, so it never gets in another's way.
  Handle h(::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!h.Valid() || !::GetFileInformationByHandle(h.Get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  const auto join = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  // FILETIME counts 100 ns from 1601; the stamp counts nanoseconds from 1970.
  constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
  FileIdentity id;
  id.size = static_cast<std::int64_t>(join(info.nFileSizeHigh, info.nFileSizeLow));
  id.mtimeNs = (static_cast<std::int64_t>(
                    join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)) -
                kFrom1601To1970) *
               100;
  id.inode = join(info.nFileIndexHigh, info.nFileIndexLow);
  return id;
}

PathStatus LookUpPath(const std::string& path) {
  PathStatus status;
  // Opening with no access rights follows links and works for folders as well.
  Handle h(::CreateFileW(WidePath(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!h.Valid() || !::GetFileInformationByHandle(h.Get(), &info)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
        error != ERROR_INVALID_NAME && error != ERROR_CANT_RESOLVE_FILENAME) {
      status.kind = PathKind::Unreadable;
      status.reason = SystemMessage(error);
    }
    return status;
  }
  status.key = {info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.kind = PathKind::Folder;
  } else {
    status.kind = ::GetFileType(h.Get()) == FILE_TYPE_DISK ? PathKind::File : PathKind::Other;
  }
  return status;
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& reason) {
  entries.clear();
  std::string pattern = folder;
  if (!pattern.empty() && !IsFolderSeparator(pattern.back())) {
    pattern += '\\';
  }
  pattern += '*';
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileExW(WidePath(pattern).c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    reason = SystemMessage(::GetLastError());
    return false;
  }
  do {
    const std::wstring_view n(data.cFileName);
    if (n != L"." && n != L"..") {
      const bool plain =
          (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
      // A folder's file number is not in the listing: folders are looked up one by one.
      entries.push_back({NarrowPath(n), plain, false, 0});
    }
  } while (::FindNextFileW(find, &data));
  const DWORD error = ::GetLastError();
  ::FindClose(find);
  if (error != ERROR_NO_MORE_FILES) {
    reason = SystemMessage(error);
    return false;
  }
  return true;
}

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
  // The new name is made as a hard link first, as on POSIX: the file system itself refuses
  // a link whose name is taken. A move's refusal is not always so: Wine makes it a look at
  // the new name followed by a rename that would replace it. Where links are not supported
  // (FAT, some shares) the move without MOVEFILE_REPLACE_EXISTING is the fallback. A
  // folder is never moved.
  if (!FileExists(from)) {
    return false;
  }
  const std::wstring wideFrom = WidePath(from);
  const std::wstring wideTo = WidePath(to);
  if (::CreateHardLinkW(wideTo.c_str(), wideFrom.c_str(), nullptr)) {
    if (!::DeleteFileW(wideFrom.c_str())) {
      ::DeleteFileW(wideTo.c_str());
      return false;
    }
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
      error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) {
    return false;
  }
  return ::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), 0) != 0;
}

std::string ReadWholeFile(const std::string& path) {
  // Others may read the file meanwhile, but not write it.
  Handle h(::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!h.Valid()) {
    throw FileError("Cannot open file " + path, ReasonOfLastError(path));
  }
  if (!::GetFileSizeEx(h.Get(), &size) || size.QuadPart < 0) {
    throw FileError("Cannot open file " + path);
  }
  // One byte more than the size, so that the end is seen without growing the buffer.
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      bytes.resize(bytes.size() + 4096);  // the file has grown
    }
    const std::size_t left = bytes.size() - done;
    const DWORD want = left < kChunk ? static_cast<DWORD>(left) : kChunk;
    DWORD got = 0;
    if (!::ReadFile(h.Get(), bytes.data() + done, want, &got, nullptr)) {
      throw FileError("Cannot open file " + path);
    }
    if (got == 0) {
      break;
    }
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  if (Faulted(FileStep::CreateTemp, path)) {
    throw FileError("Cannot create file " + path);
  }
  Handle h(::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) {
    throw FileError("Cannot create file " + path);
  }
  if (Faulted(FileStep::Write, path) || !WriteAll(h.Get(), bytes) || !h.Close()) {
    throw FileError("Stream write error");
  }
}

bool ReplaceFileSafely(const std::string& path, std::string_view bytes,
                       const std::string& backupPath) {
  const std::wstring wpath = WidePath(path);
  const DWORD oldAttributes = ::GetFileAttributesW(wpath.c_str());
  if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw FileError("Cannot create file " + path + " (it is not a file)");
  }

  std::string temp = TempName(path);
  if (Faulted(FileStep::CreateTemp, temp)) {
    throw FileError("Cannot create file " + path);
  }
  // A save stopped by force leaves its temporary file behind: a name that is taken is
  // passed over.
  std::wstring wtemp;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wtemp = WidePath(temp);
    created = ::CreateFileW(wtemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = ::GetLastError();
    if (created != INVALID_HANDLE_VALUE ||
        (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)) {
      break;
    }
    temp = TempName(path);
  }
  Handle h(created);
  if (!h.Valid()) {
    throw FileError("Cannot create file " + path);
  }
  auto fail = [&](const std::string& message) {
    h.Close();
    ::SetFileAttributesW(wtemp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(wtemp.c_str());
    throw FileError(message);
  };
  if (Faulted(FileStep::Write, temp) || !WriteAll(h.Get(), bytes)) {
    fail("Cannot write file " + path);
  }
  if (Faulted(FileStep::Sync, temp) || !::FlushFileBuffers(h.Get()) || !h.Close()) {
    fail("Cannot write file " + path);
  }

  bool backedUp = false;
  if (!backupPath.empty() && !PathExists(backupPath) && FileExists(path)) {
    if (Faulted(FileStep::Backup, backupPath)) {
      fail("Cannot create backup file " + backupPath);
    }
    if (!MakeBackup(wpath, WidePath(backupPath), backedUp)) {
      fail("Cannot create backup file " + backupPath);
    }
  }

  // The new file keeps the old one's attributes. A read-only file cannot be replaced
  // by a rename, though it can be renamed, as the backup shows: its flag is lifted for
  // the move and put back on the backup, which is the old file itself when linked.
  const bool existed = oldAttributes != INVALID_FILE_ATTRIBUTES;
  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const bool readOnly = existed && (oldAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (existed) {
    ::SetFileAttributesW(wtemp.c_str(), (oldAttributes & kept) | FILE_ATTRIBUTE_ARCHIVE);
  }
  if (readOnly) {
    ::SetFileAttributesW(wpath.c_str(), oldAttributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if (Faulted(FileStep::Replace, path) ||
      !::MoveFileExW(wtemp.c_str(), wpath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    if (readOnly) {
      ::SetFileAttributesW(wpath.c_str(), oldAttributes);
    }
    ::SetFileAttributesW(wtemp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(wtemp.c_str());
    throw FileError("Cannot replace file " + path);
  }
  if (readOnly && backedUp) {
    ::SetFileAttributesW(WidePath(backupPath).c_str(), oldAttributes);
  }
  return backedUp;
}

}  // namespace dravik

#endif  // _WIN32
