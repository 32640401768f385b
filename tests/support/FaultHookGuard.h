#pragma once

#include <utility>

#include "platform/Files.h"

namespace dravik::test {

// Installs a file fault hook and restores the previous one when it goes.
class FaultHookGuard {
 public:
  explicit FaultHookGuard(FileFaultHook hook) : previous_(SetFileFaultHook(std::move(hook))) {}
  ~FaultHookGuard() { SetFileFaultHook(std::move(previous_)); }
  FaultHookGuard(const FaultHookGuard&) = delete;
  FaultHookGuard& operator=(const FaultHookGuard&) = delete;

 private:
  FileFaultHook previous_;
};

}  // namespace dravik::test
