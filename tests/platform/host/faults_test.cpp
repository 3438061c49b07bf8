// Faults armed to pass their first checks, and the list a test gives a
// program it starts.
#include "host_fixture.h"
#include "platform/host/detail/fault_list.h"

namespace {

class FaultTest : public headless_host {};

TEST_F(FaultTest, TheFirstChecksPassWhenAsked) {
  host::fault_arm("user.CreateWindowEx", 9, 1, 2);
  EXPECT_EQ(host::fault_check("user.CreateWindowEx"), 0);
  EXPECT_EQ(host::fault_check("user.CreateWindowEx"), 0);
  EXPECT_EQ(host::fault_check("user.CreateWindowEx"), 9);
  EXPECT_EQ(host::fault_check("user.CreateWindowEx"), 0);
}

// Checks skip the list while nothing is armed, so the count of armed points
// must follow every way a point comes and goes: used up, disarmed, cleared.
TEST_F(FaultTest, PointsFireUntilTheLastIsGoneWhicheverWayItGoes) {
  host::fault_arm("ddraw.Lock", 5, 1);
  host::fault_arm("dsound.Play", 6, -1);
  host::fault_arm("heap.alloc", 7, 2);
  EXPECT_EQ(host::fault_check("ddraw.Lock"), 5);
  EXPECT_EQ(host::fault_check("ddraw.Lock"), 0);     // used up
  EXPECT_EQ(host::fault_check("dsound.Play"), 6);
  host::fault_arm("heap.alloc", 0, 0);               // disarmed
  EXPECT_EQ(host::fault_check("heap.alloc"), 0);
  EXPECT_EQ(host::fault_check("dsound.Play"), 6);
  host::fault_clear();
  EXPECT_EQ(host::fault_check("dsound.Play"), 0);
  host::fault_arm("dsound.Play", 8, 1);              // armed again after a clear
  EXPECT_EQ(host::fault_check("dsound.Play"), 8);
  EXPECT_EQ(host::fault_check("dsound.Play"), 0);
}

TEST(FaultListTest, EntriesGivePointCodeTimesAndAfter) {
  std::vector<host::detail::armed_fault> f;
  std::string error;
  ASSERT_TRUE(host::detail::parse_faults("heap.alloc,user.CreateWindowEx=5*2@1,,ddraw.Lock*-1", f, error)) << error;
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].point, "heap.alloc");
  EXPECT_EQ(f[0].code, 1);
  EXPECT_EQ(f[0].times, 1);
  EXPECT_EQ(f[0].after, 0);
  EXPECT_EQ(f[1].point, "user.CreateWindowEx");
  EXPECT_EQ(f[1].code, 5);
  EXPECT_EQ(f[1].times, 2);
  EXPECT_EQ(f[1].after, 1);
  EXPECT_EQ(f[2].times, -1);
  for (const char* bad : {"=3", "heap.alloc=x", "heap.alloc@", "a*2b"}) {
    EXPECT_FALSE(host::detail::parse_faults(bad, f, error)) << bad;
    EXPECT_NE(error.find("KORVA_FAULTS"), std::string::npos);
  }
}

}  // namespace
