/*
 * Stops the process when a watched thread names a path outside its folder. Each wrapper hands its
 * paths to Check, which compares them with the folder in thread-local state, and only then calls
 * the library's function, looked up once through Next and kept. A PathWatch sets that folder and a
 * fresh counter and puts the former ones back when it ends, so watches nest. The findings prefix
 * is shared by the whole process instead.
 */
#include "PathWatch.h"

// The definitions below take the place of the C library's functions of the same names in
// this program (the core's static libraries included) and pass each call on to the
// library after the check. The system headers declare them, so each definition repeats
// its declaration's noexcept.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dravik::fuzz {
namespace {

// Points into the PathWatch that stands on this thread, which owns the string. Null means that no
// watch stands and paths pass unchecked and uncounted.
thread_local const std::string* watched = nullptr;
thread_local std::size_t calls = 0;

std::string& FindingsPrefix() {
  static std::string prefix;
  return prefix;
}

// The kind must follow the prefix directly and the rest must hold no slash: with the prefix
// "/out/", "/out/crash-1f" passes but "/out/crash-1/x" does not.
bool IsFindingReport(std::string_view path) {
  const std::string& prefix = FindingsPrefix();
  if (path.substr(0, prefix.size()) != prefix) {
    return false;
  }
  const std::string_view name = path.substr(prefix.size());
  for (const std::string_view kind : {"crash-", "timeout-", "leak-", "oom-", "slow-unit-"}) {
    if (name.substr(0, kind.size()) == kind && name.find('/') == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Compares text only and resolves no links. With the folder "/tmp/a", "/tmp/a/b" passes, while
// "/tmp/ab" fails for want of the slash and "/tmp/a/b/c" for going a level deeper.
bool Inside(std::string_view path, std::string_view folder) {
  if (path == folder) {
    return true;
  }
  // The length test comes first because path[folder.size()] is read last and must exist.
  if (path.size() <= folder.size() || path.substr(0, folder.size()) != folder ||
      path[folder.size()] != '/') {
    return false;
  }
  const std::string_view name = path.substr(folder.size() + 1);
  return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// Returns only if the call may go on. A null path counts as a call and then aborts like an outside
// one.
void Check(const char* function, const char* path) {
  if (watched == nullptr) {
    return;
  }
  ++calls;
  if (path != nullptr && (Inside(path, *watched) || IsFindingReport(path))) {
    return;
  }
  // Copied before the pointer is cleared, since the message still needs the name.
  const std::string folder = *watched;
  watched = nullptr;  // the crash report writes files of its own
  std::fprintf(stderr, "%s(\"%s\") outside the watched folder %s\n", function,
               path != nullptr ? path : "(null)", folder.c_str());
  std::abort();
}

// RTLD_NEXT skips the definition in this program; calling the function by its plain name would
// lead back into the wrapper. F must match the function's real signature, as the cast checks
// nothing.
template <typename F>
F Next(const char* name) {
  void* f = ::dlsym(RTLD_NEXT, name);
  if (f == nullptr) {
    std::fprintf(stderr, "no %s after the path watch\n", name);
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

// The mode argument is there only when the flags create a file.
bool TakesMode(int flags) {
  // O_TMPFILE includes the O_DIRECTORY bit on Linux, so the whole mask is compared; a plain
  // non-zero test would take an O_DIRECTORY open for one with a mode.
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

}  // namespace

// Keeps the outer watch's state before replacing it. The thread's pointer leads to the member
// folder_, so the object must stay where it is.
PathWatch::PathWatch(std::string folder)
    : folder_(std::move(folder)), previous_(watched), previousCalls_(calls) {
  watched = &folder_;
  calls = 0;
}

// Nested watches must end in reverse order, on the thread that made them. Calls seen by the inner
// one are not added to the outer count.
PathWatch::~PathWatch() {
  watched = previous_;
  calls = previousCalls_;
}

// Reads the calling thread's counter, so while an inner watch stands, an outer one reports the
// inner count.
std::size_t PathWatch::Calls() const {
  return calls;
}

void PathWatch::AllowFindingsUnder(std::string prefix) {
  FindingsPrefix() = std::move(prefix);
}

}  // namespace dravik::fuzz

using dravik::fuzz::Check;
using dravik::fuzz::Next;
using dravik::fuzz::TakesMode;

extern "C" {

// Reads the mode only if the caller passed one; otherwise 0 goes on, which the library ignores for
// such flags.
int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (TakesMode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, unsigned));
    va_end(args);
  }
  Check("open", path);
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (TakesMode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, unsigned));
    va_end(args);
  }
  Check("open64", path);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  return next(path, flags, mode);
}

// The dir argument plays no part in the check: the path's own text must name the folder or an
// entry in it.
int openat(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (TakesMode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, unsigned));
    va_end(args);
  }
  Check("openat", path);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  return next(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  Check("fopen", path);
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
  return next(path, mode);
}

int stat(const char* path, struct stat* buf) noexcept {
  Check("stat", path);
  static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
  return next(path, buf);
}

int lstat(const char* path, struct stat* buf) noexcept {
  Check("lstat", path);
  static const auto next = Next<int (*)(const char*, struct stat*)>("lstat");
  return next(path, buf);
}

int stat64(const char* path, struct stat64* buf) noexcept {
  Check("stat64", path);
  static const auto next = Next<int (*)(const char*, struct stat64*)>("stat64");
  return next(path, buf);
}

int lstat64(const char* path, struct stat64* buf) noexcept {
  Check("lstat64", path);
  static const auto next = Next<int (*)(const char*, struct stat64*)>("lstat64");
  return next(path, buf);
}

int fstatat(int dir, const char* path, struct stat* buf, int flags) noexcept {
  Check("fstatat", path);
  static const auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  return next(dir, path, buf, flags);
}

int access(const char* path, int mode) noexcept {
  Check("access", path);
  static const auto next = Next<int (*)(const char*, int)>("access");
  return next(path, mode);
}

DIR* opendir(const char* path) {
  Check("opendir", path);
  static const auto next = Next<DIR* (*)(const char*)>("opendir");
  return next(path);
}

// Both ends are checked before anything changes, so one link adds two to the count.
int link(const char* from, const char* to) noexcept {
  Check("link", from);
  Check("link", to);
  static const auto next = Next<int (*)(const char*, const char*)>("link");
  return next(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
  Check("linkat", from);
  Check("linkat", to);
  static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return next(fromDir, from, toDir, to, flags);
}

// The target is checked as text too, although making the link does not open it.
int symlink(const char* target, const char* path) noexcept {
  Check("symlink", target);
  Check("symlink", path);
  static const auto next = Next<int (*)(const char*, const char*)>("symlink");
  return next(target, path);
}

int unlink(const char* path) noexcept {
  Check("unlink", path);
  static const auto next = Next<int (*)(const char*)>("unlink");
  return next(path);
}

int unlinkat(int dir, const char* path, int flags) noexcept {
  Check("unlinkat", path);
  static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
  return next(dir, path, flags);
}

int rename(const char* from, const char* to) noexcept {
  Check("rename", from);
  Check("rename", to);
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
  Check("renameat", from);
  Check("renameat", to);
  static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  return next(fromDir, from, toDir, to);
}

int mkdir(const char* path, mode_t mode) noexcept {
  Check("mkdir", path);
  static const auto next = Next<int (*)(const char*, mode_t)>("mkdir");
  return next(path, mode);
}

int rmdir(const char* path) noexcept {
  Check("rmdir", path);
  static const auto next = Next<int (*)(const char*)>("rmdir");
  return next(path);
}

int chdir(const char* path) noexcept {
  Check("chdir", path);
  static const auto next = Next<int (*)(const char*)>("chdir");
  return next(path);
}

int chmod(const char* path, mode_t mode) noexcept {
  Check("chmod", path);
  static const auto next = Next<int (*)(const char*, mode_t)>("chmod");
  return next(path, mode);
}

int truncate(const char* path, off_t length) noexcept {
  Check("truncate", path);
  static const auto next = Next<int (*)(const char*, off_t)>("truncate");
  return next(path, length);
}

}  // extern "C"
