/*
 * Draws a text bar over itself with carriage returns: Update limits how often Redraw runs, and
 * Clear blanks as many columns as Redraw has recorded.
 */
#include "cli/ProgressBar.h"

#include <algorithm>

namespace dravik {
namespace {

constexpr std::size_t kBarWidth = 30;
constexpr auto kInterval = std::chrono::milliseconds(100);

}  // namespace

std::string ProgressBar::Text(std::size_t done) const {
  const std::size_t total = std::max<std::size_t>(total_, 1);
  // 60 of 120 fills 15 of the 30 cells; a count beyond the total stops at 30.
  const std::size_t filled = std::min(kBarWidth, done * kBarWidth / total);
  std::string text = "[";
  text.append(filled, '#');
  text.append(kBarWidth - filled, '-');
  text += "] " + std::to_string(done) + "/" + std::to_string(total_) + " vehicles";
  return text;
}

void ProgressBar::Update(std::size_t done) {
  done_ = done;
  const auto now = std::chrono::steady_clock::now();
  // The count is already stored, so a skipped draw still shows up in the next Redraw.
  if (shown_ && done < total_ && now - last_ < kInterval) {
    return;
  }
  last_ = now;
  Redraw();
}

void ProgressBar::Redraw() {
  const std::string text = Text(done_);
  out_ << '\r' << text;
  // Spaces cover the tail of a longer earlier text.
  if (text.size() < width_) {
    out_ << std::string(width_ - text.size(), ' ');
  }
  out_.flush();
  width_ = std::max(width_, text.size());
  shown_ = true;
}

void ProgressBar::Clear() {
  if (!shown_) {
    return;
  }
  out_ << '\r' << std::string(width_, ' ') << '\r';
  out_.flush();
  shown_ = false;
  width_ = 0;
}

}  // namespace dravik
