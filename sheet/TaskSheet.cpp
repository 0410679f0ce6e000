#include "sheet/TaskSheet.h"

void WriteTaskSheet(TProgramState&) {}
