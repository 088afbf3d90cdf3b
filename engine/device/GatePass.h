#pragma once
// Proof that a grown-up has just answered the parental gate. Whatever takes
// the player out of the game (Device::OpenURL) or changes a grown-ups'
// setting asks for one, so a call that skipped the gate does not compile.
//
// Only the gate's right answer makes a pass: its one constructor is private
// and the engine names the gate as its friend (it never includes the game).
// A pass cannot be copied, only handed on, and is used up by what takes it;
// keeping one for later is a mistake the move-only type makes visible.
namespace game {
class ParentalGate;
}

namespace engine {
namespace testing {
// Defined only by the tests, which open addresses without a gate of their own.
struct GatePassMint;
}  // namespace testing

class GatePass {
public:
    GatePass(GatePass&&) = default;
    GatePass& operator=(GatePass&&) = default;
    GatePass(const GatePass&) = delete;
    GatePass& operator=(const GatePass&) = delete;

private:
    GatePass() = default;
    friend class game::ParentalGate;
    friend struct testing::GatePassMint;
};

}  // namespace engine
