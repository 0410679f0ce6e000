// Writes the correction table of this processor's family
// (generator/corrections/*.inc) from its FSIN and FCOS.
//
// It draws the variant of every seed in the range with the x87 generator, as
// the window does, and at each draw looks at the step from the processor's
// own State: wherever the rule of ReducedSineCosine gives a sine or cosine
// other than the processor's, and that difference would change the new State
// or the drawn integer, the processor's value goes into the table. Every step
// is also recomputed in software from the processor's sine and cosine and
// must give the processor's State and integer, so a run checks the software
// arithmetic on every step of the range as well. Each value found must be one
// unit in the last place from the rule's, the only difference a table holds.
//
// With --compare it writes nothing and checks instead that every value found
// is in the table of the family the processor rounds as (on a slice of the
// seeds, quickly): exit 0 when all are, 1 when one is not, 77 when the
// processor rounds as no known family.
//
//   make-sine-cosine-corrections [--from N] [--to N] [--jobs N] [--output FILE | --compare]

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "generator/DrawSequence.h"
#include "generator/EmulatedSineCosine.h"
#include "generator/PortableGenerator.h"
#include "generator/ProcessorRounding.h"
#include "generator/ProcessorUnit.h"
#include "generator/SineCosineCorrections.h"
#include "generator/SineCosineGenerator.h"
#include "generator/X87.h"
#include "generator/BitCast.h"

namespace {

constexpr std::int32_t kFirstSeed = -999999;  // the code "-999999"
constexpr std::int32_t kLastSeed = 16777215;  // the code "$FFFFFF"
constexpr std::int32_t kSeedsPerBlock = 1 << 14;

struct TFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// A value of the processor's where the rule's would change the step.
struct TFound {
  std::uint64_t Argument;
  TTrigFunction Function;
  TExtended Value;
};

// Everything one worker found.
struct TFindings {
  std::vector<TFound> Corrections;
  std::uint64_t Draws = 0;
  std::uint64_t ValuesOffRule = 0;  // sines and cosines other than the rule's
};

// Goes with the x87 generator through the draw sequence and compares each
// step as described above. Draw gives the processor's integer, so the
// sequence (the letter redraws above all) runs as the window runs it.
class TComparingGenerator {
 public:
  TComparingGenerator(double& state, TFindings& findings) : State(state), Processor(state), Findings(findings) {}

  void SetSeed(std::int32_t seed) { Processor.SetSeed(seed); }

  std::int64_t Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients) {
    const double start = State;
    const TSineCosine hardware = ProcessorOf(start);
    const TSineCosine rule = RuleOf(start);
    const std::int64_t drawn = Processor.Draw(scale, addOne, coefficients);
    const double next = State;
    ++Findings.Draws;

    if (StepFromSineCosine(hardware, coefficients) != next) {
      throw TFailure("the software step from the processor's sine and cosine of " + Hex(start) +
                     " does not give the processor's State " + Hex(next));
    }
    const bool sineOff = rule.Sine != hardware.Sine;
    const bool cosineOff = rule.Cosine != hardware.Cosine;
    if ((sineOff || cosineOff) && StepFromSineCosine(rule, coefficients) != next) {
      // The fewest of the processor's values that make the step right.
      if (sineOff && StepFromSineCosine({hardware.Sine, rule.Cosine}, coefficients) == next) {
        Record(start, TTrigFunction::Sine, hardware.Sine);
      } else if (cosineOff && StepFromSineCosine({rule.Sine, hardware.Cosine}, coefficients) == next) {
        Record(start, TTrigFunction::Cosine, hardware.Cosine);
      } else {
        Record(start, TTrigFunction::Sine, hardware.Sine);
        Record(start, TTrigFunction::Cosine, hardware.Cosine);
      }
    }

    // The draw takes the sine of the new State, which the next step takes
    // again; both sides keep it for that step.
    const TSineCosine& hardwareNext = ProcessorOf(next);
    const TSineCosine& ruleNext = RuleOf(next);
    if (DrawFromSine(hardwareNext.Sine, scale, addOne) != drawn) {
      throw TFailure("the software draw from the processor's sine of " + Hex(next) +
                     " does not give the processor's integer");
    }
    if (ruleNext.Sine != hardwareNext.Sine && DrawFromSine(ruleNext.Sine, scale, addOne) != drawn) {
      Record(next, TTrigFunction::Sine, hardwareNext.Sine);
    }
    return drawn;
  }

 private:
  const TSineCosine& ProcessorOf(double argument) {
    if (!HardwareKept || BitCast<std::uint64_t>(argument) != HardwareArgument) {
      Hardware = *ProcessorSineCosine(argument);
      HardwareArgument = BitCast<std::uint64_t>(argument);
      HardwareKept = true;
    }
    return Hardware;
  }

  const TSineCosine& RuleOf(double argument) {
    if (!RuleKept || BitCast<std::uint64_t>(argument) != RuleArgument) {
      Rule = ReducedSineCosine(argument);
      Findings.ValuesOffRule +=
          (Rule.Sine != ProcessorOf(argument).Sine) + (Rule.Cosine != ProcessorOf(argument).Cosine);
      RuleArgument = BitCast<std::uint64_t>(argument);
      RuleKept = true;
    }
    return Rule;
  }

  void Record(double argument, TTrigFunction function, const TExtended& value) {
    Findings.Corrections.push_back({BitCast<std::uint64_t>(argument), function, value});
  }

  double& State;
  TSineCosineGenerator Processor;
  TFindings& Findings;
  bool HardwareKept = false;
  std::uint64_t HardwareArgument = 0;
  TSineCosine Hardware;
  bool RuleKept = false;
  std::uint64_t RuleArgument = 0;
  TSineCosine Rule;
};

// The draw sequence's results are not needed here, only its calls.
struct TNoSink {
  void Load(TDrawTarget) {}
  void Drawn(TDrawTarget, std::int32_t, std::int32_t) {}
  void Letter(TDrawTarget, char, std::int32_t) {}
};

// Draws the seeds of one block after another until none is left; with
// showProgress, how far the blocks have come on stderr.
void Survey(std::int32_t from, std::int32_t to, std::atomic<std::int64_t>& nextBlock, bool showProgress,
            TFindings& findings) {
  X87::TControlWordGuard guard;
  double state = 0.0;
  TComparingGenerator generator(state, findings);
  TNoSink sink;
  for (;;) {
    const std::int64_t first = nextBlock.fetch_add(kSeedsPerBlock);
    if (first > to) return;
    const std::int64_t last = std::min<std::int64_t>(to, first + kSeedsPerBlock - 1);
    for (std::int64_t seed = first; seed <= last; ++seed) {
      generator.SetSeed(static_cast<std::int32_t>(seed));
      RunDrawSequence(generator, sink);
    }
    if (showProgress) {
      const double share = static_cast<double>(last - from + 1) / (static_cast<double>(to) - from + 1);
      std::fprintf(stderr, "\r%3.0f %%", 100 * share);
    }
  }
}

// The table's entries: each value must be a neighbour of the rule's.
std::vector<TSineCosineCorrection> Entries(const std::vector<TFound>& found) {
  std::vector<TSineCosineCorrection> entries;
  for (const TFound& f : found) {
    const TSineCosine rule = ReducedSineCosine(BitCast<double>(f.Argument));
    const TExtended& ruled = f.Function == TTrigFunction::Sine ? rule.Sine : rule.Cosine;
    TSineCosineCorrection entry{f.Argument, f.Function, true};
    if (Corrected(ruled, entry) != f.Value) {
      entry.Up = false;
      if (Corrected(ruled, entry) != f.Value) {
        throw TFailure("the processor's value at " + Hex(BitCast<double>(f.Argument)) +
                       " is more than one unit in the last place from the rule's; a table cannot hold it");
      }
    }
    entries.push_back(entry);
  }
  return entries;
}

void WriteTable(std::FILE* out, const std::vector<TSineCosineCorrection>& table, std::int32_t from, std::int32_t to) {
  std::fprintf(out,
               "// Generated by tools/MakeSineCosineCorrections.cpp; do not edit (README.md says\n"
               "// how to make it again). FSIN and FCOS of %s\n"
               "// where they differ from the rule of ReducedSineCosine and the difference\n"
               "// reaches a State or a drawn integer, over the seeds %d to %d: %zu values.\n"
               "// Each is one unit in the last place from the rule's value: kArguments holds\n"
               "// the arguments' bits in rising order, kSteps two characters for each, the\n"
               "// function (S sine, C cosine) and the way from the rule's value (+ up, - down).\n"
               "constexpr std::uint64_t kArguments[%zu] = {\n",
               ProcessorDescription().c_str(), from, to, table.size(), table.size());
  for (std::size_t i = 0; i < table.size(); i += 4) {
    std::fputs("   ", out);
    for (std::size_t k = i; k < std::min(table.size(), i + 4); ++k) {
      std::fprintf(out, " 0x%016llXu,", static_cast<unsigned long long>(table[k].Argument));
    }
    std::fputc('\n', out);
  }
  std::fputs("};\nconstexpr char kSteps[] =\n", out);
  for (std::size_t i = 0; i < table.size(); i += 32) {
    std::fputs("    \"", out);
    for (std::size_t k = i; k < std::min(table.size(), i + 32); ++k) {
      std::fputc(table[k].Function == TTrigFunction::Sine ? 'S' : 'C', out);
      std::fputc(table[k].Up ? '+' : '-', out);
    }
    std::fputs("\"\n", out);
  }
  std::fputs("    ;\n", out);
}

// Every entry found in the table of the family this processor rounds as.
int Compare(const std::vector<TSineCosineCorrection>& found) {
  const TProcessorTrial trial = TryProcessorRounding();
  if (!trial.Family) {
    std::fprintf(stderr,
                 "make-sine-cosine-corrections: this processor rounds as no known family; "
                 "make its table over the whole range instead\n");
    return 77;
  }
  const TSineCosineCorrections& table = SineCosineCorrections(*trial.Family);
  std::size_t missing = 0;
  for (const TSineCosineCorrection& entry : found) {
    const auto [first, last] = table.Of(BitCast<double>(entry.Argument));
    bool held = false;
    for (std::size_t i = first; i < last; ++i) held = held || table.At(i) == entry;
    if (held) continue;
    if (++missing <= 10) {
      std::fprintf(stderr, "not in the %s table: %s of %s, %s\n", std::string(RoundingName(*trial.Family)).c_str(),
                   entry.Function == TTrigFunction::Sine ? "sine" : "cosine",
                   Hex(BitCast<double>(entry.Argument)).c_str(), entry.Up ? "up" : "down");
    }
  }
  std::fprintf(stderr, "%zu values found, %zu of them not in the %s table\n", found.size(), missing,
               std::string(RoundingName(*trial.Family)).c_str());
  return missing == 0 ? 0 : 1;
}

[[noreturn]] void Usage(const char* message) {
  std::fprintf(stderr,
               "make-sine-cosine-corrections: %s\n"
               "usage: make-sine-cosine-corrections [--from N] [--to N] [--jobs N] [--output FILE | --compare]\n",
               message);
  std::exit(2);
}

struct TSettings {
  std::int32_t From = kFirstSeed;
  std::int32_t To = kLastSeed;
  unsigned Jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string Output;  // empty: standard output
  bool Compare = false;
};

TSettings ParseArguments(int argc, char** argv) {
  TSettings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--compare") {
      settings.Compare = true;
      continue;
    }
    if (i + 1 >= argc) Usage(("no value for " + option).c_str());
    const char* value = argv[++i];
    char* end = nullptr;
    const long long number = option == "--output" ? 0 : std::strtoll(value, &end, 10);
    if (option != "--output" && (end == value || *end != '\0')) Usage(("not a number: " + std::string(value)).c_str());
    if (option == "--from")
      settings.From = static_cast<std::int32_t>(number);
    else if (option == "--to")
      settings.To = static_cast<std::int32_t>(number);
    else if (option == "--jobs")
      settings.Jobs = static_cast<unsigned>(number);
    else if (option == "--output")
      settings.Output = value;
    else
      Usage(("unknown option " + option).c_str());
  }
  if (settings.From > settings.To) Usage("--from is above --to");
  if (settings.Jobs == 0) Usage("--jobs must be at least 1");
  return settings;
}

// The seeds surveyed by jobs workers taking blocks in turn; the first
// failure stops them all.
std::vector<TFindings> SurveyInParallel(const TSettings& settings) {
  const bool showProgress = ::isatty(STDERR_FILENO) != 0;
  std::atomic<std::int64_t> nextBlock{settings.From};
  std::vector<TFindings> findings(settings.Jobs);
  std::vector<std::thread> workers;
  std::mutex failureLock;
  std::string failure;
  for (unsigned j = 0; j < settings.Jobs; ++j) {
    workers.emplace_back([&, j] {
      try {
        Survey(settings.From, settings.To, nextBlock, showProgress, findings[j]);
      } catch (const TFailure& f) {
        const std::lock_guard lock(failureLock);
        failure = f.what();
        nextBlock = std::int64_t{settings.To} + 1;
      }
    });
  }
  for (std::thread& w : workers) w.join();
  if (showProgress) std::fputc('\n', stderr);
  if (!failure.empty()) throw TFailure(failure);
  return findings;
}

// The workers' findings together, each argument and function once, in the
// table's order.
TFindings Merged(const std::vector<TFindings>& findings) {
  TFindings all;
  std::vector<TFound>& found = all.Corrections;
  for (const TFindings& f : findings) {
    found.insert(found.end(), f.Corrections.begin(), f.Corrections.end());
    all.Draws += f.Draws;
    all.ValuesOffRule += f.ValuesOffRule;
  }
  const auto key = [](const TFound& c) { return std::pair{c.Argument, c.Function}; };
  std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  found.erase(std::unique(found.begin(), found.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
              found.end());
  return all;
}

// The table to the output file, or to standard output; false (with the
// reason on stderr) when it cannot be written.
bool WriteTableTo(const std::string& output, const std::vector<TSineCosineCorrection>& table, std::int32_t from,
                  std::int32_t to) {
  std::FILE* out = output.empty() ? stdout : std::fopen(output.c_str(), "w");
  if (out == nullptr) {
    std::perror(output.c_str());
    return false;
  }
  WriteTable(out, table, from, to);
  if (out != stdout && std::fclose(out) != 0) {
    std::perror(output.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const TSettings settings = ParseArguments(argc, argv);
  const auto started = std::chrono::steady_clock::now();
  TFindings findings;
  std::vector<TSineCosineCorrection> table;
  try {
    findings = Merged(SurveyInParallel(settings));
    table = Entries(findings.Corrections);
  } catch (const TFailure& f) {
    std::fprintf(stderr, "make-sine-cosine-corrections: %s\n", f.what());
    return 1;
  }
  if (settings.Compare) return Compare(table);
  if (!WriteTableTo(settings.Output, table, settings.From, settings.To)) return 1;

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr,
               "seeds %d..%d: %llu draws, %llu sines and cosines off the rule, %zu corrections; "
               "%.0f s on %u threads\n",
               settings.From, settings.To, static_cast<unsigned long long>(findings.Draws),
               static_cast<unsigned long long>(findings.ValuesOffRule), table.size(), seconds, settings.Jobs);
  return 0;
}
