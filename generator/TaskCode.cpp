#include "generator/TaskCode.h"

TConversion TextToInteger(std::string_view) { return {}; }

TClock& SystemClock() {
  struct TStub : TClock {
    TLocalTime Now() override { return {}; }
  };
  static TStub clock;
  return clock;
}

void DeriveTaskCode(TProgramState&, TClock&, TReporter&) {}
