// Address texts and the adapter choice, against a scripted agent and the
// real store in a temporary file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netinfo/Ipv4.h"
#include "netinfo/testing/ScriptedMib.h"
#include "platform/registry/RegKey.h"
#include "session/AdapterChoice.h"
#include "session/AddressText.h"
#include "session/InterfaceArray.h"
#include "settings/SettingsStore.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/ScriptedMachine.h"

namespace {

TEST(AddressText, DottedFormIsThreeCharactersAnOctet) {
  EXPECT_EQ(FormatDottedAddress(Ipv4Address(192, 168, 0, 1)), "192.168.  0.  1");
  EXPECT_EQ(FormatDottedAddress(0), "  0.  0.  0.  0");
  EXPECT_EQ(FormatDottedAddress(Ipv4Address(10, 1, 2, 3)), " 10.  1.  2.  3");
}

TEST(AddressText, OnlyAPlainDottedQuadIsAnAddress) {
  EXPECT_EQ(ParseDottedAddress("198.51.100.10"), Ipv4Address(198, 51, 100, 10));
  EXPECT_EQ(ParseDottedAddress("255.255.255.255"), Ipv4Address(255, 255, 255, 255));
  for (const std::string& text : std::vector<std::string>{"", "garbage", "10.1.2", "10.1.2.3.4", "256.1.1.1", "10.1.2.3 ", " 10.1.2.3",
                                 "0x0a.1.2.3", "10.1.2.3\n", std::string("10.1.2.3\0", 9), "1.2.3.4444444444"}) {
    EXPECT_EQ(ParseDottedAddress(text), std::nullopt) << text;
  }
}

class RecordingList final : public AdapterList {
 public:
  void ResetContent() override { calls.push_back("reset"); }
  void AddString(const std::string& entry) override { calls.push_back(entry); }
  void SetCurSel(int index) override { calls.push_back("select " + std::to_string(index)); }
  std::vector<std::string> calls;
};

const std::string kCardMac("\x00\x50\xBA\x12\x34\x56", 6);
const std::string kOtherMac("\x00\x0C\x29\xAA\xBB\xCC", 6);

ScriptedMachine Machine(std::vector<MachineInterface> interfaces) {
  ScriptedMachine m;
  m.interfaces = std::move(interfaces);
  return m;
}

class AdapterChoiceTest : public ::testing::Test {
 protected:
  // Reads the machine's table afresh and runs the choice over it.
  void Choose(const ScriptedMachine& machine, AdapterList* list = nullptr) {
    mib.state.objects = machine.Cells();
    interfaces.clear();
    RefreshInterfaceArray(mib, interfaces);
    SelectAdapters(mib, interfaces, "AOL Adapter", cardSelected, choice, list);
  }
  void StoreCardMac(const std::string& bytes) {
    RegKey::Create(kSettingsKey).WriteValue("CardMACSelected", {REG_BINARY, bytes});
  }

  TempRegistry registry;
  ScriptedMib mib;
  std::vector<InterfaceEntry> interfaces;
  int32_t cardSelected = -1;
  AdapterChoice choice;
};

MachineInterface Loopback(uint32_t index) { return {index, "lo", "", Octets{127, 0, 0, 1}}; }
MachineInterface Card(uint32_t index, const std::string& name = "eth0", const std::string& mac = kCardMac) {
  return {index, name, mac, Octets{10, 12, 0, static_cast<uint8_t>(index)}};
}
MachineInterface AolAdapter(uint32_t index, uint8_t host = 5) {
  return {index, "AOL Adapter", "", Octets{10, 200, 0, host}};
}

TEST_F(AdapterChoiceTest, ChoosesTheCardAndTheAdapterByTheRules) {
  struct Case {
    const char* what;
    std::vector<MachineInterface> interfaces;
    int32_t storedIndex;
    std::string storedMac;  // empty: none stored
    int32_t card;
    int32_t aol;
    uint32_t adapterAddress;
  };
  const std::vector<Case> cases = {
      {"no stored choice: the card after the loopback", {Loopback(1), Card(2), AolAdapter(3)}, -1, "", 1, 2,
       Ipv4Address(10, 200, 0, 5)},
      {"no stored choice: the loopback when it comes last", {Card(1), AolAdapter(2), Loopback(3)}, -1, "", 2, 1,
       Ipv4Address(10, 200, 0, 5)},
      {"dial-up and AOL descriptions are never the card, in any case",
       {Card(1), {2, "ppp0", "", Octets{10, 64, 0, 1}}, {3, "aol adapter", "", Octets{10, 200, 0, 9}}}, -1, "", 0,
       2, Ipv4Address(10, 200, 0, 9)},
      {"the stored index", {Loopback(1), Card(2), Card(3, "eth1", kOtherMac)}, 1, "", 1, -1, 0},
      {"the stored card's address wins over the stored index",
       {Loopback(1), Card(2, "eth0", kOtherMac), Card(3)}, 0, kCardMac, 2, -1, 0},
      {"a stored index past the table becomes 0", {Loopback(1), Card(2)}, 5, "", 0, -1, 0},
      {"a stored address of another length is not read",
       {Loopback(1), Card(2, "eth0", kOtherMac), Card(3, "eth1", kCardMac)}, 1, kCardMac.substr(0, 5), 1, -1, 0},
      {"the last adapter of the name is the AOL adapter", {AolAdapter(1, 7), Card(2), AolAdapter(3, 8)}, -1, "",
       1, 2, Ipv4Address(10, 200, 0, 8)},
      {"an adapter still without an address", {Card(1), {2, "AOL Adapter", "", std::nullopt}}, -1, "", 0, 1, 0},
  };
  for (const Case& c : cases) {
    TempRegistry fresh;
    if (!c.storedMac.empty()) StoreCardMac(c.storedMac);
    cardSelected = c.storedIndex;
    Choose(Machine(c.interfaces));
    EXPECT_EQ(cardSelected, c.card) << c.what;
    EXPECT_EQ(choice.aolAdapterIndex, c.aol) << c.what;
    EXPECT_EQ(choice.adapterAddress, c.adapterAddress) << c.what;
  }
}

TEST_F(AdapterChoiceTest, TheCardsGatewayIsTheDefaultRoutesWhenItCarriesIt) {
  ScriptedMachine m = Machine({Loopback(1), Card(2), AolAdapter(3)});
  m.defaultRoute = {{Octets{10, 12, 0, 1}, 2}};
  Choose(m);
  EXPECT_EQ(choice.cardGateway, Ipv4Address(10, 12, 0, 1));

  // The default route on the AOL adapter: the card has no gateway.
  m.defaultRoute = {{Octets{10, 200, 0, 5}, 3}};
  Choose(m);
  EXPECT_EQ(cardSelected, 1);
  EXPECT_EQ(choice.cardGateway, 0u);
}

TEST_F(AdapterChoiceTest, FillsTheAdapterListAndSelectsTheCard) {
  RecordingList list;
  list.calls.push_back("old entry");
  ScriptedMachine m = Machine({Loopback(1), Card(2), {3, "AOL Adapter", "", std::nullopt}});
  Choose(m, &list);
  EXPECT_EQ(list.calls, (std::vector<std::string>{"old entry", "reset", "(00-00-00-00-00-00) - (127.0.0.1) - lo",
                                                  "(00-50-BA-12-34-56) - (10.12.0.2) - eth0",
                                                  "(00-00-00-00-00-00) - (0.0.0.0) - AOL Adapter", "select 1"}));
}

TEST_F(AdapterChoiceTest, ARefreshOfTheSameTableKeepsThePreviousSamplesAndAFreshOneClearsThem) {
  ScriptedMachine m = Machine({Loopback(1), Card(2)});
  mib.state.objects = m.Cells();
  RefreshInterfaceArray(mib, interfaces);
  interfaces[1].previousOctetsIn = 77;
  m.Interface(2).octetsIn = 5000;
  mib.state.objects = m.Cells();
  RefreshInterfaceArray(mib, interfaces);
  EXPECT_EQ(interfaces[1].octetsIn, 5000u);
  EXPECT_EQ(interfaces[1].previousOctetsIn, 77u);

  m.interfaces.push_back(AolAdapter(3));
  mib.state.objects = m.Cells();
  RefreshInterfaceArray(mib, interfaces);
  ASSERT_EQ(interfaces.size(), 3u);
  EXPECT_EQ(interfaces[1].previousOctetsIn, 0u);
  EXPECT_STREQ(interfaces[2].description, "AOL Adapter");
}

}  // namespace
