#include "profile/StaticItems.h"

namespace korvex {

StaticItems* StaticItems::Instance = nullptr;

void StaticItems::OnCreate() { Instance = this; }

void StaticItems::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace korvex
