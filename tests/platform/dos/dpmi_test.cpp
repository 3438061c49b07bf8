// DPMI as the DOS layer calls it: DOS memory, vectors, locking, mapping
// the frame buffer, and real-mode interrupts.
#include <cstring>
#include <vector>

#include "platform/dos/memory.h"
#include "platform/dos/test_hooks.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// Drives the interrupt 31h services with register calls and checks both their answers and the
// state they leave behind. The helpers pack their arguments into a dos::regs and turn a clear
// carry flag into success; the tests call them inside a guest handed to run(), whose exit code is
// checked too. A block holds AX under two names, because it is the segment when the call succeeds
// and the error code when it fails, so ok decides which one to read.
struct block {
  bool ok;
  uint16_t segment, selector, error, largest;
};

// The size goes in BX in 16-byte paragraphs, so 0x0400 asks for 16 KB. On failure BX comes back as
// the largest block still free, also in paragraphs.
block allocate(uint16_t paragraphs) {
  dos::regs r;
  r.eax = dos::dpmi::allocate_dos_memory;
  r.ebx = paragraphs;
  dos::int386(0x31, r);
  return {!r.carry(), r.ax(), r.dx(), r.ax(), r.bx()};
}

// Wants the selector that came back in DX, not the segment.
bool release(uint16_t selector) {
  dos::regs r;
  r.eax = dos::dpmi::free_dos_memory;
  r.edx = selector;
  dos::int386(0x31, r);
  return !r.carry();
}

// The address is passed as BX:CX and the size as SI:DI, high part first: 0x12345678 becomes 0x1234
// and 0x5678. The high part of the address is not cut to 16 bits, so a host pointer above 4 GB
// keeps its upper bits.
bool region(uint16_t function, const void* address, size_t size) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(address);
  dos::regs r;
  r.eax = function;
  r.ebx = a >> 16;
  r.ecx = a & 0xFFFF;
  r.esi = size >> 16;
  r.edi = size & 0xFFFF;
  dos::int386(0x31, r);
  return !r.carry();
}

using Dpmi = machine_test;

TEST_F(Dpmi, DosMemoryIsHandedOutUntilItIsFull) {
  // The board must be set before run(), which builds the machine from config.
  config.board.conventional_kb = 256;
  EXPECT_EQ(run([] {
              std::vector<block> blocks;
              for (;;) {
                const block b = allocate(0x0400);   // 16 KB
                if (!b.ok) {
                  EXPECT_EQ(b.error, 0x0008);
                  // What is left has to be smaller than the request that was just refused.
                  EXPECT_LT(b.largest, 0x0400);
                  break;
                }
                // Segments count paragraphs, so a multiple of 0x10 puts the block on a 256-byte
                // boundary.
                EXPECT_EQ(b.segment % 0x10, 0);
                blocks.push_back(b);
              }
              // 256 KB less the first 64 KB, in 16 KB blocks.
              EXPECT_EQ(blocks.size(), 12u);
              // Maps the whole last block and reads its final byte. If the block ran past the
              // machine's memory, dos::linear would end the run with a memory fault.
              EXPECT_EQ(dos::linear(uint64_t(blocks.back().segment) * 16, 0x4000)[0x3FFF], 0);
              // Freeing one makes room for exactly one again.
              EXPECT_TRUE(release(blocks[5].selector));
              const block again = allocate(0x0400);
              EXPECT_TRUE(again.ok);
              // Every other block is still held, so the freed hole is the one place where 16 KB
              // fits.
              EXPECT_EQ(again.segment, blocks[5].segment);
              EXPECT_FALSE(allocate(0x0400).ok);
              EXPECT_FALSE(release(0x7777));
              return 0;
            }),
            0);
}

TEST_F(Dpmi, AFaultPointRefusesAnyFunction) {
  EXPECT_EQ(run([] {
              // The fault point carries the function number, 0100h, and the armed value comes back
              // as the error in AX. It works once: the second allocate below goes through.
              host::fault_arm("dpmi.0100", 0x8013);
              const block refused = allocate(16);
              EXPECT_FALSE(refused.ok);
              EXPECT_EQ(refused.error, 0x8013);
              EXPECT_TRUE(allocate(16).ok);
              return 0;
            }),
            0);
}

TEST_F(Dpmi, ABlockCanBePlacedAcrossA64KBoundary) {
  EXPECT_EQ(run([] {
              // The Sound Blaster driver's 6144 bytes, from 1F800h to 21000h.
              dos::test::place_next_dos_block(0x1F80);
              const block b = allocate(0x180);
              EXPECT_TRUE(b.ok);
              EXPECT_EQ(b.segment, 0x1F80);
              // 1F800h lies in 64 KB page 1 and the last byte, 1F800h + 6143 = 20FFFh, in page 2,
              // so the block does straddle the boundary.
              EXPECT_NE(uint32_t(b.segment) * 16 >> 16, (uint32_t(b.segment) * 16 + 6143) >> 16);
              // A place that is taken refuses the block.
              dos::test::place_next_dos_block(0x1F90);
              // The block above covers segments 1F80h to 20FFh, which includes 1F90h. The request
              // fails rather than moving elsewhere.
              EXPECT_FALSE(allocate(0x10).ok);
              return 0;
            }),
            0);
}

// 64 ints make 256 bytes, which the lock test splits into two halves of 128.
int handler_data[64];
void handler_code(dos::regs&) {}

TEST_F(Dpmi, LockRecordsCoverWhatIsLocked) {
  EXPECT_EQ(run([] {
              const void* code = reinterpret_cast<const void*>(&handler_code);
              EXPECT_FALSE(dos::test::locked(handler_data, sizeof handler_data));
              EXPECT_TRUE(region(dos::dpmi::lock_linear_region, code, 64));
              EXPECT_TRUE(region(dos::dpmi::lock_linear_region, handler_data, 128));
              // 32 ints on is 128 bytes on, so this lock starts exactly where the previous one
              // ends. The next check needs the two records taken together, as neither covers the
              // array alone.
              EXPECT_TRUE(region(dos::dpmi::lock_linear_region, handler_data + 32, 128));
              EXPECT_TRUE(dos::test::locked(handler_data, sizeof handler_data));
              EXPECT_TRUE(dos::test::locked(code, 64));
              EXPECT_TRUE(region(dos::dpmi::unlock_linear_region, handler_data + 32, 128));
              // With the second half unlocked the whole array is no longer covered, while the
              // first half keeps its own record.
              EXPECT_FALSE(dos::test::locked(handler_data, sizeof handler_data));
              EXPECT_TRUE(dos::test::locked(handler_data, 128));
              // Unlocking what was never locked is an error.
              EXPECT_FALSE(region(dos::dpmi::unlock_linear_region, handler_data + 1, 4));
              // Three locks less one unlock leave the code and the first half; the refused unlock
              // removed nothing.
              EXPECT_EQ(dos::test::lock_records(), 2u);
              return 0;
            }),
            0);
}

int user_ticks = 0;
void user_tick(dos::regs&) { ++user_ticks; }

TEST_F(Dpmi, ProtectedModeVectorsReadBackAndChain) {
  // The counter outlives a run, so it is cleared before the guest starts.
  user_ticks = 0;
  EXPECT_EQ(run([] {
              const dos::far_ptr bios = get_vector(0x1C);
              EXPECT_NE(bios.selector, 0);
              EXPECT_TRUE(set_vector(0x1C, user_tick));
              EXPECT_EQ(get_vector(0x1C), dos::code_address(user_tick));
              EXPECT_NE(get_vector(0x1C), bios);
              dos::regs r;
              dos::int386(0x1C, r);
              EXPECT_EQ(user_ticks, 1);
              EXPECT_TRUE(set_vector(0x1C, bios));
              // With the first handler back in place the count must stay at 1.
              dos::int386(0x1C, r);
              EXPECT_EQ(user_ticks, 1);
              // Only the vectors the programs use may be set.
              EXPECT_FALSE(set_vector(0x10, bios));
              EXPECT_TRUE(set_vector(0x77, bios));
              return 0;
            }),
            0);
}

TEST_F(Dpmi, RealModeVectorsAndACallToNowhere) {
  const auto [code, said] = run_and_tell([] {
    dos::regs r;
    r.eax = dos::dpmi::get_real_mode_vector;
    r.ebx = 0x80;
    dos::int386(0x31, r);
    // The vector comes back as CX:DX, segment and offset, and this one starts out empty.
    EXPECT_EQ(r.cx(), 0);
    EXPECT_EQ(r.dx(), 0);
    r.eax = dos::dpmi::set_real_mode_vector;
    r.ebx = 0x80;
    r.ecx = 0x1234;
    r.edx = 0x5678;
    dos::int386(0x31, r);
    // The real-mode table starts at address 0 with four bytes a vector, offset in the low word and
    // segment in the high one. Vector 80h is therefore at 200h.
    EXPECT_EQ(dos::peek32(0x80 * 4), 0x12345678u);
    dos::rm_regs call;
    // This call ends the run, so the guest's return 0 is not reached and the exit code is 1.
    real_mode_int(0x80, call);
    return 0;
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said, "real-mode interrupt 80h goes to 1234:5678, where no code is\n");
}

TEST_F(Dpmi, TheFrameBufferMapsAndAFaultRefusesIt) {
  EXPECT_EQ(run([] {
              auto map = [](uint64_t physical, uint32_t size, uint64_t& linear) {
                dos::regs r;
                r.eax = dos::dpmi::map_physical_address;
                r.ebx = physical >> 16;
                r.ecx = physical & 0xFFFF;
                r.esi = size >> 16;
                r.edi = size & 0xFFFF;
                dos::int386(0x31, r);
                // Written even when the call is refused, so the address means something only after
                // a true result. EBX is taken whole, which keeps the upper bits of a wide host
                // address.
                linear = uint64_t(r.ebx) << 16 | (r.ecx & 0xFFFF);
                return !r.carry();
              };
              uint64_t at = 0;
              host::fault_arm("dpmi.0800", 0x8021);
              EXPECT_FALSE(map(pc::frame_buffer_physical, 0x100000, at));
              EXPECT_TRUE(map(pc::frame_buffer_physical, 0x100000, at));
              // The last byte of the 1 MB mapping, 0x100000 - 1; writing it shows that the mapping
              // reaches its end.
              dos::linear(at + 0xFFFFF)[0] = 0x5A;
              // Nothing lies behind a frame buffer's physical address beyond its size.
              EXPECT_FALSE(map(pc::frame_buffer_physical, 0x400000, at));
              return 0;
            }),
            0);
}

}  // namespace
