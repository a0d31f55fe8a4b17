#include "profile/StaticItems.h"

#include "profile/Vinyls.h"

namespace korvex {

StaticItems* StaticItems::Instance = nullptr;

void StaticItems::OnCreate() {
    Instance = this;
    if (carVinyls.empty()) carVinyls = Vinyls::Build();
}

void StaticItems::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace korvex
