#include "generator/ReferenceLists.h"

void LoadConsumerList1(TProgramState&) {}
void LoadConsumerList2(TProgramState&) {}
void LoadHouseTypeList(TProgramState&) {}
void LoadCityList(TProgramState&) {}
