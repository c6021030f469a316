// The plug-in's own thread for the file system, so that the game's thread
// never waits on a disk, a folder's change reports or a picture's bytes:
// the game's thread hands jobs over and takes answers on its timer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Platform.h"

namespace kestav {

template <typename Answer>
class FolderWorker {
 public:
  // `asked` is the job that ask() asks for: the look, the same each time.
  explicit FolderWorker(std::function<void()> asked) : asked_(std::move(asked)) {}
  // Ends the thread, as stop() does.
  ~FolderWorker() { stop(); }
  FolderWorker(const FolderWorker&) = delete;
  FolderWorker& operator=(const FolderWorker&) = delete;

  // Hands `job` (moved) to the thread, which starts on the first job. Holds
  // the lock only to queue it, never while a job runs.
  void post(std::function<void()> job) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
      if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread([this] { run(); });
      }
    }
    wakeIfAsleep();
  }

  // Asks once more for the job given at construction, after the jobs
  // posted before. Costs the game's thread one atomic count: while the
  // thread has had work lately it naps and looks for more by itself, and
  // only a thread asleep is woken.
  void ask() {
    asks_.fetch_add(1);
    wakeIfAsleep();
  }

  // From a job: an answer for the game's thread to take.
  void answer(Answer given) {
    const std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(std::move(given));
    answersWaiting_.store(true);
  }

  // The answers given since the last call, oldest first. Never waits: while
  // the thread holds the lock for a moment, the answers wait for the next
  // call.
  std::vector<Answer> takeAnswers() {
    std::vector<Answer> taken;
    if (!answersWaiting_.load()) return taken;
    const std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (lock.owns_lock()) {
      taken.swap(answers_);
      answersWaiting_.store(false);
    }
    return taken;
  }

  // Waits until every job handed over and asked for so far is done. For
  // tests, which drive the game's clock faster than time passes; the game's
  // thread never waits for the plug-in's own.
  void waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] {
      return !thread_.joinable() || (jobs_.empty() && !busy_ && asks_.load() == 0);
    });
  }

  // Ends the thread once the job under way is done: the jobs not begun and
  // the answers not taken are dropped, and no thread is left behind.
  void stop() noexcept {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!thread_.joinable()) return;
      stopping_ = true;
      jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
    idle_.notify_all();
    const std::lock_guard<std::mutex> lock(mutex_);
    answers_.clear();
    answersWaiting_ = false;
    jobs_.clear();
    asks_ = 0;
  }

 private:
  void wakeIfAsleep() {
    if (!sleeping_.load()) return;
    // Taken, so that the thread is either waiting already or sees the work
    // before it waits: no wake-up is lost.
    { const std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_one();
  }

  void run() {
    int napsLeft = 0;
    for (;;) {
      std::function<void()> job;
      std::uint32_t asked = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopping_) return;
        if (jobs_.empty()) asked = asks_.exchange(0);
        if (jobs_.empty() && asked == 0) {
          busy_ = false;
          idle_.notify_all();
          if (napsLeft > 0) {
            --napsLeft;
            lock.unlock();
            Sleep(kNapMilliseconds);
            continue;
          }
          sleeping_ = true;
          wake_.wait(lock, [this] { return stopping_ || !jobs_.empty() || asks_.load() > 0; });
          sleeping_ = false;
          continue;
        }
        if (asked == 0) {
          job = std::move(jobs_.front());
          jobs_.pop_front();
        }
        busy_ = true;
        napsLeft = kNaps;
      }
      // A job that runs out of memory loses its answer, not the game. Each
      // ask is one run of the asked job, however many came meanwhile.
      try {
        if (job) {
          job();
        } else {
          for (std::uint32_t run = 0; run < asked; ++run) asked_();
        }
      } catch (...) {
      }
    }
  }

  // After its last job the thread looks for the next every 10 ms for a
  // little longer than the game's timer takes between two looks, then
  // sleeps until woken.
  static constexpr DWORD kNapMilliseconds = 10;
  static constexpr int kNaps = 60;

  const std::function<void()> asked_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool busy_ = false;
  std::deque<std::function<void()>> jobs_;
  std::vector<Answer> answers_;
  bool stopping_ = false;
  std::thread thread_;
  // What the game's thread reads on each look, side by side: in the steady
  // state a look touches nothing else of the thread's.
  std::atomic<std::uint32_t> asks_{0};
  std::atomic<bool> sleeping_{false};
  std::atomic<bool> answersWaiting_{false};
};

}  // namespace kestav
