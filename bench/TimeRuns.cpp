// Runs a command several times with its output thrown away and prints the median wall
// time in seconds and the largest peak memory of a run in kilobytes:
//   dravik-time-runs RUNS COMMAND [ARGS...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dravik-time-runs RUNS COMMAND [ARGS...]\n");
    return 64;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<double> seconds;
  long peakKb = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::execvp(argv[2], argv + 2);
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
      std::fprintf(stderr, "%s did not run\n", argv[2]);
      return 1;
    }
    seconds.push_back(std::chrono::duration<double>(end - start).count());
    peakKb = std::max(peakKb, static_cast<long>(usage.ru_maxrss));
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.6f %ld\n", seconds[seconds.size() / 2], peakKb);
  return 0;
}
