#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace dravik {

// A one-line bar on a terminal, redrawn in place at most ten times a second.
class ProgressBar {
 public:
  ProgressBar(std::ostream& out, std::size_t total) : out_(out), total_(total) {}

  // Shows `done` of the total; the last one is always drawn.
  void Update(std::size_t done);
  // Takes the bar off its line, so other text can be written there.
  void Clear();
  // Draws the last state again after a Clear.
  void Redraw();

  // The bar's text for a count, without the carriage return.
  std::string Text(std::size_t done) const;

 private:
  std::ostream& out_;
  std::size_t total_;
  std::size_t done_ = 0;
  bool shown_ = false;
  std::size_t width_ = 0;  // characters on the line
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace dravik
