#include "generator/SaveAction.h"

void DrawVariant(TProgramState&) {}

bool RunSaveAction(TProgramState&, std::string_view, std::string_view, TClock&, TReporter&) {
  return false;
}
