// The floor under `quest-cli survey`: the x87 work alone. A variant takes
// about 71 steps, each of which needs the sine and the cosine of one state;
// this program does one FSINCOS per step, 71 per seed, on states like the
// generator's (the seed itself first, then values of a step's range), for
// every seed of a range on all cores, and prints the seconds it took.
// Usage: survey_floor [FROM TO [JOBS]]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "generator/X87.h"

namespace {

constexpr int kStepsPerSeed = 71;
constexpr std::int64_t kChunk = 2048;

// 71 dependent FSINCOS from the seed; the arguments after the first stay
// within a step's range, as the generator's do.
long double Seed(std::int32_t seed) {
  long double x = seed, s, c, sum = 0;
  for (int i = 0; i < kStepsPerSeed; ++i) {
    X87::SinCos(x, s, c);
    x = s * 100.0L + c * 150.0L;
    sum += s;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t from = argc > 2 ? std::atoll(argv[1]) : -999999;
  const std::int64_t to = argc > 2 ? std::atoll(argv[2]) : 16777215;
  const unsigned jobs =
      argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::int64_t> next{from};
  std::vector<long double> sums(jobs);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (unsigned j = 0; j < jobs; ++j) {
    threads.emplace_back([&, j] {
      X87::TControlWordGuard guard;
      long double sum = 0;
      for (;;) {
        const std::int64_t first = next.fetch_add(kChunk);
        if (first > to) break;
        for (std::int64_t seed = first; seed <= std::min(to, first + kChunk - 1); ++seed) {
          sum += Seed(static_cast<std::int32_t>(seed));
        }
      }
      sums[j] = sum;
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long double total = 0;
  for (const long double sum : sums) total += sum;
  std::printf("%.2f s for %lld seeds, %d FSINCOS each, %u threads (checksum %.6Lg)\n", seconds,
              static_cast<long long>(to - from + 1), kStepsPerSeed, jobs, total);
}
