// A program that needs what the kit brings: the STL's containers and
// strings, a mutex, threads and their sleeps, and the start-up code that
// passes arguments.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::mutex lock;
  std::size_t total = 0;
  std::vector<std::thread> counters;
  for (const std::string& word : words) {
    counters.emplace_back([&lock, &total, &word] {
      // A sleep links and returns, as Visual Studio's does.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const std::lock_guard<std::mutex> held(lock);
      total += word.size() * 2;
    });
  }
  for (std::thread& counter : counters) counter.join();
  std::string line = "words:";
  for (const std::string& word : words) line += " " + word;
  std::printf("%s; total %zu\n", line.c_str(), total);
  return 0;
}
