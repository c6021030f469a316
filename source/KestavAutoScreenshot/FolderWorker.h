// The plug-in's own thread for the file system, so that the game's thread
// never waits on a disk, a folder's change reports or a picture's bytes:
// the game's thread hands jobs over and takes answers on its timer.
#pragma once

#include <condition_variable>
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
  FolderWorker() = default;
  // Ends the thread, as stop() does.
  ~FolderWorker() { stop(); }
  FolderWorker(const FolderWorker&) = delete;
  FolderWorker& operator=(const FolderWorker&) = delete;

  // Hands `job` (moved) to the thread, which starts on the first job. Holds
  // the lock only to queue it, never while a job runs.
  // The thread is woken only when it sleeps: while it has had work lately
  // it naps and looks again by itself, so that handing over the next look
  // costs the game's thread no system call.
  void post(std::function<void()> job) {
    bool wake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
      if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread([this] { run(); });
      }
      wake = sleeping_;
    }
    if (wake) wake_.notify_one();
  }

  // From a job: an answer for the game's thread to take.
  void answer(Answer given) {
    const std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(std::move(given));
  }

  // The answers given since the last call, oldest first; never waits for a
  // job.
  std::vector<Answer> takeAnswers() {
    std::vector<Answer> taken;
    const std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(answers_);
    return taken;
  }

  // Waits until every job handed over so far is done. For tests, which
  // drive the game's clock faster than time passes; the game's thread never
  // waits for the plug-in's own.
  void waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !thread_.joinable() || (jobs_.empty() && !busy_); });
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
    jobs_.clear();
  }

 private:
  void run() {
    int napsLeft = 0;
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopping_) return;
        if (jobs_.empty()) {
          busy_ = false;
          idle_.notify_all();
          if (napsLeft > 0) {
            --napsLeft;
            lock.unlock();
            Sleep(kNapMilliseconds);
            continue;
          }
          sleeping_ = true;
          wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
          sleeping_ = false;
          if (stopping_) return;
        }
        job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        napsLeft = kNaps;
      }
      // A job that runs out of memory loses its answer, not the game.
      try {
        job();
      } catch (...) {
      }
    }
  }

  // After its last job the thread looks for the next every 10 ms for a
  // little longer than the game's timer takes between two looks, then
  // sleeps until woken.
  static constexpr DWORD kNapMilliseconds = 10;
  static constexpr int kNaps = 60;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool busy_ = false;
  std::deque<std::function<void()>> jobs_;
  std::vector<Answer> answers_;
  bool stopping_ = false;
  bool sleeping_ = false;
  std::thread thread_;
};

}  // namespace kestav
