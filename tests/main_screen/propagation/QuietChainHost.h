// A chain host and roles without a globe for tests of the chains' neighbours: the roles record
// the satellites whose waiting card may open.
#pragma once

#include <string>
#include <vector>

#include "main_screen/InertRoles.h"
#include "main_screen/propagation/PropagationChains.h"

namespace orbtest {

class QuietChainHost final : public ChainHost {
 public:
  void chainWaveCompleted() override {}
};

class QuietChainRoles final : public InertRoles {
 public:
  std::vector<std::string> cardsReady;
  void satellitePositioned(const std::string& satId) override { cardsReady.push_back(satId); }
  ChainRoles chainRoles() { return {*this, *this, *this, *this, *this}; }
};

}  // namespace orbtest
