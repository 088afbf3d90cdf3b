#pragma once
// The tests' own way to a gate pass: engine tests check what opening an
// address does without a parental gate to answer. The game never includes it.
#include "engine/device/GatePass.h"

namespace engine::testing {

struct GatePassMint {
    static GatePass Make() { return GatePass(); }
};

}  // namespace engine::testing

namespace enginetest {
inline engine::GatePass Pass() { return engine::testing::GatePassMint::Make(); }
}  // namespace enginetest
