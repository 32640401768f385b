#include "cli/BatchRunner.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/ProgressBar.h"

namespace dravik {
namespace {

// One item's finished work: its texts and what it adds to the totals.
struct Outcome {
  std::string out;
  std::string err;
  bool vehicle = false;
  bool read = false;
  bool outOfRange = false;
  bool fixed = false;
  bool saved = false;
  bool wouldChange = false;
  bool restored = false;
  ExitStatus status = ExitStatus::Ok;
};

Outcome Process(const WalkItem& item, const BatchRunner::Work& work,
                const BatchRunner::Format& format) {
  Outcome o;
  if (item.kind == WalkItem::Kind::Unreadable) {
    o.err = item.path + ": " + item.message + "\n";
    o.status = ExitStatus::Failed;
    return o;
  }
  o.vehicle = true;
  try {
    const VehicleReport r = work(item);
    o.out = format(r);
    o.err = r.messages;
    o.read = r.Read();
    o.outOfRange = r.Read() && r.OutOfRange();
    o.fixed = r.fixed;
    o.saved = r.savedCar || r.savedShape;
    o.wouldChange = !r.changes.empty();
    o.restored = !r.restored.empty();
    o.status = StatusOf(r);
  } catch (const std::exception& e) {
    // The pair's own failures are reported in the report; this is something worse.
    o.err = item.path + ": " + e.what() + "\n";
    o.status = ExitStatus::Failed;
  }
  return o;
}

std::size_t CountItems(const std::vector<std::string>& operands) {
  TreeWalk walk(operands);
  WalkItem item;
  std::size_t n = 0;
  while (walk.Next(item)) {
    ++n;
  }
  return n;
}

// Writes outcomes in order, with the bar kept out of the way of the text.
class Printer {
 public:
  Printer(const RunSettings& s, std::ostream& out, std::ostream& err, std::size_t total)
      : settings_(s), out_(out), err_(err) {
    if (s.progress) {
      bar_.emplace(err, total);
    }
  }

  void Write(const Outcome& o, RunTotals& totals) {
    if (!o.err.empty()) {
      // What came before on standard output stays before.
      FlushOutput();
      if (bar_) {
        bar_->Clear();
      }
      err_ << o.err;
    }
    if (!o.out.empty()) {
      pending_ += o.out;
      if (bar_ && settings_.outputIsTerminal) {
        bar_->Clear();
        FlushOutput();
      } else if (pending_.size() >= kOutputChunk) {
        FlushOutput();
      }
    }
    if (o.vehicle) {
      ++totals.vehicles;
      totals.read += o.read ? 1 : 0;
      totals.unreadable += o.read ? 0 : 1;
      totals.outOfRange += o.outOfRange ? 1 : 0;
      totals.fixed += o.fixed ? 1 : 0;
      totals.saved += o.saved ? 1 : 0;
      totals.wouldChange += o.wouldChange ? 1 : 0;
      totals.restored += o.restored ? 1 : 0;
    } else {
      ++totals.unreadablePlaces;
    }
    totals.status = Worse(totals.status, o.status);
    ++written_;
    if (bar_) {
      bar_->Update(written_);
    }
  }

  void Finish() {
    FlushOutput();
    if (bar_) {
      bar_->Clear();
    }
  }

 private:
  // Reports go out in large writes: one system call per report would cost more than
  // the report.
  static constexpr std::size_t kOutputChunk = 64 * 1024;

  void FlushOutput() {
    if (!pending_.empty()) {
      out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
      pending_.clear();
    }
    out_.flush();
  }

  const RunSettings& settings_;
  std::ostream& out_;
  std::ostream& err_;
  std::optional<ProgressBar> bar_;
  std::string pending_;
  std::size_t written_ = 0;
};

}  // namespace

RunTotals BatchRunner::Run(const std::vector<std::string>& operands, const Work& work,
                           const Format& format) {
  RunTotals totals;
  Printer printer(settings_, out_, err_, settings_.progress ? CountItems(operands) : 0);
  TreeWalk walk(operands);

  if (settings_.jobs <= 1) {
    WalkItem item;
    while (walk.Next(item)) {
      printer.Write(Process(item, work, format), totals);
    }
    printer.Finish();
    return totals;
  }

  // Items are numbered in walk order; the calling thread writes them in that order.
  // The walk has a lock of its own, so reading folders never holds up the writing.
  struct FolderState {
    std::size_t last = 0;                 // the last item taken in this folder
    std::optional<std::size_t> finished;  // the last one finished
  };
  std::mutex walkMutex;  // the walk
  std::atomic<std::size_t> taken{0};
  std::mutex mutex;                   // everything below
  std::condition_variable printable;  // the next item to write is done, or all are
  std::condition_variable room;       // an item was written, or a folder's item finished
  std::size_t written = 0;
  bool walkDone = false;
  std::map<std::size_t, Outcome> done;
  std::map<FileKey, FolderState> folders;
  // Enough to keep every thread busy while a slow vehicle holds up the writing.
  const std::size_t window = static_cast<std::size_t>(settings_.jobs) * 16;

  auto worker = [&] {
    for (;;) {
      {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return walkDone || taken - written < window; });
        if (walkDone) {
          return;
        }
      }
      WalkItem item;
      std::size_t index = 0;
      bool more = false;
      std::string ahead;
      bool ordered = false;
      std::optional<std::size_t> before;  // the earlier item of the same folder
      {
        std::lock_guard walkLock(walkMutex);
        more = walk.Next(item);
        if (more) {
          index = taken++;
          if (!walk.TakeFolderToRead(ahead)) {
            ahead.clear();
          }
          // Taken in walk order, so each vehicle of a folder follows the one before.
          ordered = settings_.oneFolderAtATime && item.kind == WalkItem::Kind::Vehicle;
          if (ordered) {
            std::lock_guard lock(mutex);
            auto [it, fresh] = folders.try_emplace(item.folder);
            if (!fresh) {
              before = it->second.last;
            }
            it->second.last = index;
          }
        }
      }
      if (!more) {
        std::lock_guard lock(mutex);
        walkDone = true;
        room.notify_all();
        printable.notify_one();
        return;
      }
      if (!ahead.empty()) {
        TreeWalk::Listing listing = TreeWalk::ReadListing(ahead);
        std::lock_guard lock(walkMutex);
        walk.GiveListing(ahead, std::move(listing));
      }

      if (before) {
        // The earlier vehicle of this folder may write files this one reads.
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return folders.at(item.folder).finished == before; });
      }
      Outcome outcome = Process(item, work, format);
      std::lock_guard lock(mutex);
      if (ordered) {
        auto it = folders.find(item.folder);
        if (it->second.last == index) {
          folders.erase(it);
        } else {
          it->second.finished = index;
          room.notify_all();
        }
      }
      done.emplace(index, std::move(outcome));
      if (index == written) {
        printable.notify_one();
      }
    }
  };

  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(settings_.jobs));
  for (int i = 0; i < settings_.jobs; ++i) {
    threads.emplace_back(worker);
  }
  {
    std::unique_lock lock(mutex);
    for (;;) {
      printable.wait(lock,
                     [&] { return done.count(written) > 0 || (walkDone && written == taken); });
      auto it = done.find(written);
      if (it == done.end()) {
        break;
      }
      Outcome outcome = std::move(it->second);
      done.erase(it);
      lock.unlock();
      printer.Write(outcome, totals);
      lock.lock();
      ++written;
      room.notify_all();
    }
  }
  for (std::thread& t : threads) {
    t.join();
  }
  printer.Finish();
  return totals;
}

}  // namespace dravik
