#include "testbed/tunnel/AolTunnel.h"

namespace {
// Replaced by the real tunnel; until then signing on with a tunnel fails plainly.
class UnavailableTunnel : public AolTunnel {
 public:
  bool Up(std::string* error) override {
    if (error) *error = "tunnel not available";
    return false;
  }
  void Down() override {}
  bool IsUp() const override { return false; }
};
}  // namespace

std::unique_ptr<AolTunnel> MakeAolTunnel(const std::string&, const std::string&) {
  return std::make_unique<UnavailableTunnel>();
}
