#pragma once

namespace dravik {

// What dravik-cli tells its caller when it ends. The values rise with the gravity, so the
// worse of two is the greater.
enum class ExitStatus : int {
  Ok = 0,          // every vehicle was read and nothing is out of range
  OutOfRange = 1,  // every vehicle was read and something is out of range
  Failed = 2,      // a vehicle or folder could not be read, or a save failed or was declined
  Usage = 64,      // the command line could not be understood
};

// The number the process ends with.
constexpr int Code(ExitStatus status) {
  return static_cast<int>(status);
}

// The worse of two: 64 over 2 over 1 over 0.
constexpr ExitStatus Worse(ExitStatus a, ExitStatus b) {
  return Code(b) > Code(a) ? b : a;
}

// Each status with its meaning in words, for the help and the manual page.
struct ExitStatusMeaning {
  ExitStatus status;
  const char* words;
};
inline constexpr ExitStatusMeaning kExitStatusMeanings[] = {
    {ExitStatus::Ok, "every vehicle was read and nothing is out of range"},
    {ExitStatus::OutOfRange, "every vehicle was read and something is out of range"},
    {ExitStatus::Failed, "a vehicle or folder could not be read, or a save failed or was declined"},
    {ExitStatus::Usage, "a usage error: the command line could not be understood"},
};

}  // namespace dravik
