/*
 * Switches the environment of the process to a locale with a decimal comma and undoes this on
 * destruction. The constructor first asks the C library for the locale; if that fails it takes the
 * one Build makes, points LOCPATH at it and asks again, and sets LC_ALL only once the locale was
 * found. Changes to the environment go through Set, which notes the old value for the destructor.
 * On Windows nothing is changed and a reason is given at once.
 */
#include "support/CommaLocale.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#if !defined(_WIN32)
#include <langinfo.h>
#include <locale.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "support/TempFolder.h"

namespace dravik::test {

#if defined(_WIN32)

CommaLocale::CommaLocale() : reason_("on Windows the separator comes from the regional settings") {}
CommaLocale::~CommaLocale() = default;
void CommaLocale::Set(const char*, const std::string&) {}

#else

namespace {

// True when the C library finds the locale, LOCPATH counted.
bool LocaleExists(const char* name) {
  // This makes a separate locale object and leaves the current locale of the process alone.
  // LOCPATH is looked up at this call, so the same probe can succeed after the constructor has set
  // it.
  locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) {
    return false;
  }
  const bool comma = std::string(nl_langinfo_l(RADIXCHAR, loc)) == ",";
  freelocale(loc);
  return comma;
}

// The locale built with localedef, once for the whole test program: the folder for
// LOCPATH and the file of leak suppressions; or why it could not be built.
struct BuiltLocale {
  // Usable only while `reason` is empty; a failed localedef leaves a folder here too.
  std::unique_ptr<TempFolder> folder;
  std::string reason;
};

const BuiltLocale& Build() {
  // The static runs the lambda on the first call only, so a failure is also kept and not tried
  // again. The folder lives until the program ends, which lets later objects use it.
  static const BuiltLocale built = [] {
    BuiltLocale b;
    std::error_code ec;
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE", ec)) {
      b.reason = std::string(CommaLocale::kName) +
                 " is not installed and /usr/share/i18n/locales/de_DE (package locales) "
                 "is missing to build it";
      return b;
    }
    if (std::system("command -v localedef >/dev/null 2>&1") != 0) {
      b.reason = std::string(CommaLocale::kName) + " is not installed and localedef is missing";
      return b;
    }
    b.folder = std::make_unique<TempFolder>();
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + b.folder->Path(CommaLocale::kName) + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      b.reason = "localedef could not build " + std::string(CommaLocale::kName);
      return b;
    }
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // started program reads it.
    std::ofstream(b.folder->Path("lsan.supp")) << "leak:__argz_add_sep\nleak:newlocale\n";
    return b;
  }();
  return built;
}

}  // namespace

CommaLocale::CommaLocale() {
  if (!LocaleExists(kName)) {
    const BuiltLocale& built = Build();
    if (!built.reason.empty()) {
      reason_ = built.reason;
      return;
    }
#if defined(__SANITIZE_ADDRESS__)
    // Comes before LOCPATH is set, and the flag is noted at once, so the destructor resumes the
    // check even when the constructor returns early below.
    __lsan_disable();
    leakCheckPaused_ = true;
#endif
    Set("LOCPATH", built.folder->Folder());
    const char* lsan = std::getenv("LSAN_OPTIONS");
    // Options already there are kept in front: "verbosity=1" becomes "verbosity=1:suppressions="
    // and the path.
    Set("LSAN_OPTIONS", (lsan != nullptr && *lsan != '\0' ? std::string(lsan) + ":" : "") +
                            "suppressions=" + built.folder->Path("lsan.supp"));
    if (!LocaleExists(kName)) {
      reason_ = "localedef built " + std::string(kName) + ", but the C library does not find it";
      return;
    }
  }
  Set("LC_ALL", kName);
}

CommaLocale::~CommaLocale() {
  // Newest first, so that a variable set twice would end with its oldest value.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
#if defined(__SANITIZE_ADDRESS__)
  if (leakCheckPaused_) {
    __lsan_enable();
  }
#endif
}

void CommaLocale::Set(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  // The old value is copied before setenv runs, since the pointer from getenv may not outlive that
  // call.
  saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
  ::setenv(name, value.c_str(), 1);
}

#endif  // !_WIN32

}  // namespace dravik::test
