#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// Paths are UTF-8 text. On Windows every call takes them through the wide-character
// calls (WidePath.h); elsewhere they are the file system's bytes.

// True when a regular file (not a folder) of this name exists.
bool FileExists(const std::string& path);

// True when anything (file, folder, link) of this name exists.
bool PathExists(const std::string& path);

// The process's current folder, without a trailing separator.
std::string GetCurrentFolder();

// Makes the folder the current one; false when that failed.
bool SetCurrentFolder(const std::string& folder);

// True for a character that ends the folder part of a path: "/" and "\" (and ":" on
// Windows).
bool IsFolderSeparator(char c);

// The separator the platform puts after a folder.
char FolderSeparator();

// Everything up to and including the last folder separator; "" when there is none.
std::string FolderPart(std::string_view path);

// Everything after the last folder separator.
std::string NamePart(std::string_view path);

// What identifies one version of a file: its size, modification time and file number.
struct FileIdentity {
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of a regular file; nullopt when there is none of that name.
std::optional<FileIdentity> StatFile(const std::string& path);

// The names in the folder ("" = the current folder), without "." and "..", sorted by
// their bytes; empty when the folder cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// Which file or folder a path leads to, the same whatever path leads there: the volume
// and the file's number on it.
struct FileKey {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  auto operator<=>(const FileKey&) const = default;
};

// What a path names, links followed. Missing also for a link to nothing and for a loop
// of links.
enum class PathKind { Missing, File, Folder, Other, Unreadable };

struct PathStatus {
  PathKind kind = PathKind::Missing;
  FileKey key;         // for File, Folder and Other
  std::string reason;  // for Unreadable: the system's words for why
};
PathStatus LookUpPath(const std::string& path);

// One name of a folder listing, with what the listing already tells of it.
struct FolderEntry {
  std::string name;
  // Surely a regular file: neither a folder nor a link (which may lead to a folder).
  bool plainFile = false;
  // Surely a folder and no link, with its file number on the listed folder's volume when
  // the listing tells it (0 when not).
  bool plainFolder = false;
  std::uint64_t file = 0;
};

// The folder's names without "." and "..", in the system's order. False, with the
// system's words for why, when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& reason);

// A regular file in the folder whose name equals `name` ignoring ASCII case: the exact
// name when it exists, else the first such name in byte order; nullopt when none.
std::optional<std::string> FindFileIgnoringCase(const std::string& folder, const std::string& name);

// A regular file in the folder whose name an 8-bit text gives in the ANSI code page: the
// name converted from the code page to UTF-8 first (as the folders of a Linux unzip and
// of Windows hold it), then the bytes as they stand (a name the text already has in
// UTF-8, or a folder that holds raw 8-bit names); each as FindFileIgnoringCase finds
// it. Returns the name found on disk; nullopt when neither is there.
std::optional<std::string> FindFileByAnsiName(const std::string& folder, const std::string& name);

// Moves a file to a new name. Fails, replacing nothing, when the new name exists.
bool MoveFileNoReplace(const std::string& from, const std::string& to);

// Reads the whole file. Throws FileError "Cannot open file %s" when it cannot be opened
// or read.
std::string ReadWholeFile(const std::string& path);

// Creates or empties the file and writes the bytes. Throws FileError "Cannot create file
// %s" when it cannot be created, "Stream write error" when not every byte was written.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// The steps of a safe replacement that a test can make fail.
enum class FileStep { CreateTemp, Write, Sync, Backup, Replace };

// A fault hook: called before each step with the path it works on; returning true makes
// the step fail as if the system had refused it. Returns the previous hook.
using FileFaultHook = std::function<bool(FileStep step, const std::string& path)>;
FileFaultHook SetFileFaultHook(FileFaultHook hook);

// True when the installed fault hook makes this step fail; the platform's file calls ask
// it before each step.
bool FileStepFaulted(FileStep step, const std::string& path);

// Replaces the content of `path` so that at every moment the file exists under its own
// name with either its old or its new content:
//   1. the bytes go to a new temporary file in the same folder, flushed to disk;
//   2. when `backupPath` is not empty and no file or folder of that name exists, the file
//      as it stands is kept under that name (a hard link, or a copy where links fail);
//      an existing backup name is left alone;
//   3. the temporary file is renamed over `path`.
// The new file keeps the old one's mode and, where the system allows, its owner and group
// (on Windows its read-only and other attributes).
// Throws FileError naming the file on any failure; the temporary file is removed then.
// Returns true when a backup was made.
bool ReplaceFileSafely(const std::string& path, std::string_view bytes,
                       const std::string& backupPath);

}  // namespace dravik
