/*
 * Lists folders and looks up paths through the Windows API; elsewhere it compiles to nothing.
 * ReadFolder marks plain files from their attributes and leaves folders and reparse points
 * Unknown. LookAt opens such a path and reads its attributes and file number from the handle.
 */
#include "cli/FolderReader.h"

#if defined(_WIN32)

#include <windows.h>

#include "platform/WidePath.h"

namespace dravik {
namespace {

std::string Reason(DWORD error) {
  return "Windows error " + std::to_string(error);
}

}  // namespace

bool ReadFolder(const std::string& folder, std::vector<FolderName>& names, std::string& reason) {
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') {
    pattern += '\\';
  }
  pattern += '*';
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileExW(WidePath(pattern).c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // An empty folder still lists "." and ".."; a folder that lists nothing is unreadable.
    reason = Reason(error);
    return false;
  }
  do {
    const std::wstring_view n(data.cFileName);
    if (n == L"." || n == L"..") {
      continue;
    }
    const DWORD a = data.dwFileAttributes;
    // A folder's file number is not in the listing: folders are looked up one by one.
    const bool plainFile = (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    names.push_back(
        {NarrowPath(n), plainFile ? FolderName::Kind::File : FolderName::Kind::Unknown, 0});
  } while (::FindNextFileW(find, &data));
  // FindNextFileW returns 0 at the end and on failure alike. The error code tells which, and must
  // be read before FindClose can replace it.
  const DWORD error = ::GetLastError();
  ::FindClose(find);
  if (error != ERROR_NO_MORE_FILES) {
    reason = Reason(error);
    return false;
  }
  return true;
}

// Asks only for attributes and shares reading, writing and deleting, so files in use elsewhere can
// usually be looked at too. FILE_FLAG_BACKUP_SEMANTICS is required for opening a folder.
PathInfo LookAt(const std::string& path) {
  PathInfo info;
  // Opening the path itself follows links and junctions to what they name.
  const HANDLE h = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_CANT_RESOLVE_FILENAME) {
      info.kind = PathInfo::Kind::Missing;
    } else {
      info.kind = PathInfo::Kind::Unreadable;
      info.reason = Reason(error);
    }
    return info;
  }
  BY_HANDLE_FILE_INFORMATION data{};
  const bool ok = ::GetFileInformationByHandle(h, &data) != 0;
  // Read before CloseHandle can change it; it means something only when ok is false.
  const DWORD error = ::GetLastError();
  ::CloseHandle(h);
  if (!ok) {
    info.kind = PathInfo::Kind::Unreadable;
    info.reason = Reason(error);
    return info;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    info.kind = PathInfo::Kind::Folder;
    // The volume's serial number serves as the device. The cast must come before the shift, as a
    // 32-bit value cannot be shifted by 32: high 1 and low 2 give 4294967298.
    info.key = {data.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow};
  } else {
    info.kind = PathInfo::Kind::File;
  }
  return info;
}

}  // namespace dravik

#endif  // _WIN32
