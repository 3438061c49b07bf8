// Global atoms, global memory blocks and the packed parameters of the DDE
// messages.
#include "platform/win32/atom.h"
#include "platform/win32/dde.h"
#include "platform/win32/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace win32;

// The two adds under different spellings take two references to one atom, so the name survives the
// first delete and vanishes with the second. The spelling of the first add is the one read back.
TEST(GlobalAtoms, NamesAreCountedAndComparedWithoutCase) {
  const ATOM a = GlobalAddAtom("DP emulation");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtom("dp EMULATION"), a) << "one name, one atom";
  EXPECT_EQ(GlobalFindAtom("DP Emulation"), a);
  char name[64];
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 12u);
  EXPECT_STREQ(name, "DP emulation");
  // Room for 3 holds two characters and the terminator, and the count returned leaves the
  // terminator out.
  EXPECT_EQ(GlobalGetAtomName(a, name, 3), 2u) << "cut to the room given";
  EXPECT_STREQ(name, "DP");
  GlobalDeleteAtom(a);
  EXPECT_EQ(GlobalFindAtom("DP emulation"), a) << "one reference is left";
  GlobalDeleteAtom(a);
  EXPECT_EQ(GlobalFindAtom("DP emulation"), 0);
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 0u);
}

TEST(GlobalAtoms, EmptyOrOverlongNamesAreRefused) {
  EXPECT_EQ(GlobalAddAtom(""), 0);
  EXPECT_EQ(GlobalAddAtom(nullptr), 0);
  EXPECT_EQ(GlobalAddAtom(std::string(atom_name_max + 1, 'x').c_str()), 0);
  // The limit itself is still accepted; one character more is refused.
  const ATOM longest = GlobalAddAtom(std::string(atom_name_max, 'x').c_str());
  EXPECT_NE(longest, 0);
  GlobalDeleteAtom(longest);
}

TEST(GlobalMemory, BlocksAreZeroedSizedAndFreedOnce) {
  HGLOBAL h = GlobalAlloc(GMEM_DDESHARE, 12);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 12u);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p[i], 0);
  std::memcpy(p, "data", 4);
  // FALSE is the good outcome here: the single lock has been released and the count is zero.
  EXPECT_FALSE(GlobalUnlock(h)) << "no lock left";
  EXPECT_EQ(detail::global_bytes(h)[3], 'a');
  // GlobalFree answers null on success and the handle itself on failure, so the second free hands
  // `h` back.
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h) << "a freed handle names nothing";
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  HGLOBAL next = GlobalAlloc(GMEM_DDESHARE, 12);
  EXPECT_NE(next, h) << "handles are not reused";
  GlobalFree(next);
  EXPECT_EQ(GlobalAlloc(GMEM_DDESHARE, global_block_max + 1), nullptr);
}

TEST(DdeParams, PackedPairsUnpackUntilFreed) {
  // Unpacking does not use up the pair: it can still be freed afterwards. Once freed, both
  // unpacking and a second free fail.
  const LPARAM p = PackDDElParam(WM_DDE_ACK, 1, 0xC123);
  UINT_PTR low = 0, high = 0;
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, p, &low, &high));
  EXPECT_EQ(low, 1u);
  EXPECT_EQ(high, 0xC123u);
  EXPECT_TRUE(FreeDDElParam(WM_DDE_ACK, p));
  EXPECT_FALSE(UnpackDDElParam(WM_DDE_ACK, p, &low, &high));
  EXPECT_FALSE(FreeDDElParam(WM_DDE_ACK, p));
}

}  // namespace
