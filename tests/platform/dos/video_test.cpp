// The video card as the screen driver drives it: the DAC, mode 13h, the
// VESA profiles and the chip's bank register, and what reaches the host's
// display at each retrace.
#include <cstring>

#include "platform/dos/memory.h"
#include "platform/dos/test_hooks.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// A VESA or video BIOS call through DPMI 0300h, with a 512-byte block of
// DOS memory at ES:DI; the block is `info`.
struct video_call {
  dos::rm_regs r;
  uint8_t* info = nullptr;
};

// The size is given in paragraphs, 32 x 16 = 512 bytes. DPMI answers with a real-mode segment in
// AX, which times 16 is the linear address.
uint8_t* dos_block() {
  dos::regs r;
  r.eax = dos::dpmi::allocate_dos_memory;
  r.ebx = 32;
  dos::int386(0x31, r);
  return dos::linear(uint64_t(r.ax()) * 16, 512);
}

// Returns AX as the call left it. For VESA functions 004Fh is success, and a nonzero high byte
// over 4Fh is a failure status. Where no VESA BIOS answers, the tests expect the function number
// to come back unchanged. `carry` is filled in only when asked for.
uint16_t call10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint8_t* info = nullptr,
                bool* carry = nullptr) {
  dos::rm_regs r;
  r.set_ax(ax);
  r.set_bx(bx);
  r.set_cx(cx);
  r.set_dx(dx);
  if (info) {
    // Turns the host pointer back into a guest address, then into segment and offset: 12345h
    // becomes 1234h:0005h. The block must lie in the first megabyte for the segment to fit.
    const uint32_t at = uint32_t(info - dos::linear(0, 1));
    r.es = uint16_t(at >> 4);
    r.set_di(uint16_t(at & 0xF));
  }
  real_mode_int(0x10, r);
  if (carry) *carry = r.carry();
  return r.ax();
}

// Put together byte by byte, so the fields of a BIOS block need no alignment.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) { return uint32_t(u16(p) | u16(p + 2) << 16); }
// The segment is in the upper half and the offset in the lower: C0000123h leads to linear C0123h.
const uint8_t* real_pointer(uint32_t far) { return dos::linear((far >> 16) * 16 + (far & 0xFFFF), 64); }

// One index write is followed by exactly three data writes, red, green, blue, each 0 to 63. The
// DAC takes them in that order and moves on to the next entry after the third.
void set_colour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  pc::out8(0x3C8, index);
  pc::out8(0x3C9, r);
  pc::out8(0x3C9, g);
  pc::out8(0x3C9, b);
}

// Until two more frames have gone to the host.
void wait_frames() {
  for (int i = 0; i < 3; ++i) dos::idle();
}

// Reads the frame the host was last given, not video memory, so a test calls `wait_frames` after
// drawing. `width` must be that of the current mode. A position past the end of the frame gives a
// value with its top byte set, which the 24-bit colours compared against cannot match.
uint32_t shown_pixel(int x, int y, int width) {
  const std::vector<uint32_t> frame = host::headless::frame_rgb(dos::test::display());
  const size_t at = size_t(y) * width + x;
  return at < frame.size() ? frame[at] : 0xDEADBEEF;
}

using Video = machine_test;

TEST_F(Video, TheDacRoundTripsAndColoursTheFrame) {
  EXPECT_EQ(run([] {
              call10(0x0013);
              set_colour(10, 63, 32, 0);
              set_colour(11, 1, 2, 3);
              pc::out8(0x3C7, 10);   // reading has its own index
              pc::out8(0x3C8, 200);
              EXPECT_EQ(pc::in8(0x3C9), 63);
              EXPECT_EQ(pc::in8(0x3C9), 32);
              EXPECT_EQ(pc::in8(0x3C9), 0);
              EXPECT_EQ(pc::in8(0x3C9), 1);   // stepped on to entry 11
              pc::out8(0x3C9, 0x7F);          // writing goes on at 200, six bits kept
              pc::out8(0x3C7, 200);
              EXPECT_EQ(pc::in8(0x3C9), 0x3F);
              uint8_t* screen = dos::linear(0xA0000, 64000);
              screen[0] = 10;
              // The last byte of the 64000, so both ends of the picture are checked.
              screen[199 * 320 + 319] = 11;
              wait_frames();
              // Six bits widen to eight by repeating the top bits below: 63 becomes FFh, and 32
              // becomes 80h + 2 = 82h.
              EXPECT_EQ(shown_pixel(0, 0, 320), 0xFF8200u);
              EXPECT_EQ(shown_pixel(319, 199, 320), 0x04080Cu);
              EXPECT_EQ(host::display_get(dos::test::display()).width, 320);
              return 0;
            }),
            0);
}

TEST_F(Video, EachVesaProfileAnswersAndBanksAtItsGranularity) {
  struct {
    pc::video_card card;
    uint32_t granularity_kb;
    uint16_t version;
  } cases[] = {{pc::video_card::vesa2, 64, 0x0200},
               {pc::video_card::vesa1, 64, 0x0102},
               {pc::video_card::vesa1, 16, 0x0102},
               {pc::video_card::vesa1, 4, 0x0102}};
  for (const auto& c : cases) {
    config.board.video.card = c.card;
    config.board.video.granularity_kb = c.granularity_kb;
    config.board.video.vesa_modes = {0x101, 0x103, 0x105};
    EXPECT_EQ(run([&c] {
                uint8_t* info = dos_block();
                // This signature asks for the VBE 2 form of the block; the answer overwrites it
                // with "VESA".
                std::memcpy(info, "VBE2", 4);
                EXPECT_EQ(call10(0x4F00, 0, 0, 0, info), 0x004F);
                EXPECT_EQ(std::memcmp(info, "VESA", 4), 0);
                EXPECT_EQ(u16(info + 4), c.version);
                EXPECT_EQ(u16(info + 18), 32);   // 2 MB in 64 KB units
                // Offset 14 holds a far pointer to the list of mode numbers, two bytes each. With
                // three modes configured, the FFFFh that ends it is at offset 6.
                const uint8_t* modes = real_pointer(u32(info + 14));
                EXPECT_EQ(u16(modes), 0x101);
                EXPECT_EQ(u16(modes + 6), 0xFFFF);
                EXPECT_EQ(call10(0x4F01, 0, 0x103, 0, info), 0x004F);
                const bool linear = c.card == pc::video_card::vesa2;
                // Bit 0 of the attributes says the mode is supported, bit 7 that it has a linear
                // frame buffer.
                EXPECT_EQ(u16(info) & 0x01, 0x01);
                EXPECT_EQ((u16(info) & 0x80) != 0, linear);
                EXPECT_EQ(u16(info + 4), c.granularity_kb);
                EXPECT_EQ(u16(info + 18), 800);
                EXPECT_EQ(u16(info + 20), 600);
                EXPECT_EQ(u32(info + 40), linear ? uint32_t(pc::frame_buffer_physical) : 0u);
                // Not a mode of this card.
                EXPECT_EQ(call10(0x4F01, 0, 0x107, 0, info), 0x014F);
                EXPECT_EQ(call10(0x4F02, 0x107), 0x014F);
                // C103h is mode 103h with bit 14, for the linear frame buffer, and bit 15, to keep
                // video memory as it is. A card without a linear buffer must refuse it.
                EXPECT_EQ(call10(0x4F02, 0xC103), linear ? 0x004F : 0x014F);
                if (linear) {
                  EXPECT_EQ(call10(0x4F05, 0, 0, 1), 0x034F);   // no banks on a linear frame buffer
                }
                // Without bit 14 the same mode is set with banks, which the window calls below
                // need.
                EXPECT_EQ(call10(0x4F02, 0x8103), 0x004F);
                // Bank 3 at the window: 3 granularity units into video memory.
                EXPECT_EQ(call10(0x4F05, 0x0000, 0, 3), 0x004F);
                // BH = 1 asks for the window's position and does not move it, so bank 3 is still
                // selected for the write below.
                EXPECT_EQ(call10(0x4F05, 0x0100, 0, 0) , 0x004F);
                set_colour(9, 63, 0, 0);
                dos::linear(0xA0000, 16)[5] = 9;
                wait_frames();
                // With 16 KB units this is 49157, which at 800 bytes a line is column 357 of row
                // 61; with 4 KB units it is 12293, column 293 of row 15.
                const uint32_t at = 3 * c.granularity_kb * 1024 + 5;
                EXPECT_EQ(shown_pixel(int(at % 800), int(at / 800), 800), 0xFF0000u) << c.granularity_kb;
                return 0;
              }),
              0)
        << c.granularity_kb;
    host::headless::reset();
  }
}

TEST_F(Video, APixelThroughABankLandsWhereItBelongs) {
  EXPECT_EQ(run([] {
              EXPECT_EQ(call10(0x4F02, 0x0103), 0x004F);
              set_colour(200, 0, 63, 0);
              call10(0x4F05, 0, 0, 7);
              dos::linear(0xA0000, 0x10000)[0x1234] = 200;
              call10(0x4F05, 0, 0, 0);   // another bank: the write stays where it went
              dos::linear(0xA0000, 16)[0] = 200;
              wait_frames();
              // Banks count in 64 KB here: 463412 is column 212 of row 579, near the bottom of the
              // 600 lines.
              const uint32_t at = 7 * 65536 + 0x1234;
              EXPECT_EQ(shown_pixel(int(at % 800), int(at / 800), 800), 0x00FF00u);
              EXPECT_EQ(shown_pixel(0, 0, 800), 0x00FF00u);
              // The neighbour was never written, so it still has the black of entry 0.
              EXPECT_EQ(shown_pixel(1, 0, 800), 0x000000u);
              return 0;
            }),
            0);
}

TEST_F(Video, TheLinearFrameBufferShowsWhatIsWritten) {
  EXPECT_EQ(run([] {
              // Mode 105h, 1024 x 768, with bit 14 for the linear frame buffer.
              EXPECT_EQ(call10(0x4F02, 0x4105), 0x004F);
              dos::regs r;
              r.eax = dos::dpmi::map_physical_address;
              // The physical address goes in as BX:CX and the size as SI:DI. The linear address to
              // use comes back in BX:CX, replacing the input.
              r.ebx = pc::frame_buffer_physical >> 16;
              r.ecx = 0;
              r.esi = 0x20;   // 2 MB
              r.edi = 0;
              dos::int386(0x31, r);
              EXPECT_FALSE(r.carry());
              uint8_t* frame = dos::linear(uint64_t(r.ebx) << 16 | r.cx(), 1024 * 768);
              set_colour(1, 0, 0, 63);
              // The last pixel of the picture, far beyond the first 64 KB, reached with no bank
              // call.
              frame[767 * 1024 + 1023] = 1;
              wait_frames();
              EXPECT_EQ(shown_pixel(1023, 767, 1024), 0x0000FFu);
              return 0;
            }),
            0);
}

TEST_F(Video, TheChipWithoutVesaBanksAtPort3CDh) {
  config.board.video.card = pc::video_card::chip;
  EXPECT_EQ(run([] {
              uint8_t* info = dos_block();
              EXPECT_EQ(call10(0x4F00, 0, 0, 0, info), 0x4F00);   // no VESA to answer
              bool carry = false;
              call10(0x0061, 0, 0, 0, nullptr, &carry);
              EXPECT_TRUE(carry);   // a mode the chip does not know
              call10(0x0030, 0, 0, 0, nullptr, &carry);
              EXPECT_FALSE(carry);
              uint8_t* window = dos::linear(0xA0000, 0x10000);
              // Write bank 2, read bank 5: what is written does not come back.
              pc::out8(0x3CD, 0x52);
              // The low half of the port selects the bank for writing and the high half the one
              // for reading, so this byte lands in bank 2 while reads come from bank 5. `window`
              // itself stays the same throughout.
              window[10] = 0xAB;
              pc::out8(0x3CD, 0x22);
              EXPECT_EQ(window[10], 0xAB);
              // Bank 5 for both: it still holds zero, which shows that the byte went to bank 2
              // alone.
              pc::out8(0x3CD, 0x55);
              EXPECT_EQ(window[10], 0x00);
              set_colour(0xAB, 63, 63, 63);
              wait_frames();
              // 131082 is column 682 of row 163 at 800 bytes a line.
              const uint32_t at = 2 * 65536 + 10;
              EXPECT_EQ(shown_pixel(int(at % 800), int(at / 800), 800), 0xFFFFFFu);
              return 0;
            }),
            0);
}

TEST_F(Video, NoSvgaCardStillHasTextAndMode13h) {
  config.board.video.card = pc::video_card::none;
  EXPECT_EQ(run([] {
              uint8_t* info = dos_block();
              EXPECT_EQ(call10(0x4F00, 0, 0, 0, info), 0x4F00);
              EXPECT_EQ(call10(0x4F02, 0x0103), 0x4F02);
              // Starts out true, so the check passes only if the call reports a clear carry.
              bool carry = true;
              call10(0x0013, 0, 0, 0, nullptr, &carry);
              EXPECT_FALSE(carry);
              call10(0x0F00);
              dos::rm_regs r;
              // Function 0Fh returns the current mode in AL.
              r.set_ah(0x0F);
              real_mode_int(0x10, r);
              EXPECT_EQ(r.al(), 0x13);
              return 0;
            }),
            0);
}

TEST_F(Video, ASpareRealModeVectorReachesTheWindowFunction) {
  config.board.video.card = pc::video_card::vesa1;
  config.board.video.granularity_kb = 16;
  EXPECT_EQ(run([] {
              uint8_t* info = dos_block();
              call10(0x4F02, 0x0101);
              call10(0x4F01, 0, 0x101, 0, info);
              // Offset 12 of the mode information is a far pointer to the function that moves the
              // window, which a program may call without going through INT 10h.
              const uint32_t function = u32(info + 12);
              // The first free vector from 78h, pointed at the window function.
              uint8_t spare = 0;
              // Real-mode vectors are four bytes each from address 0, and one that is zero counts
              // as free. The search stops at the first; if there is none, `spare` stays 0 and the
              // check below reports it.
              for (int v = 0x78; v <= 0xFF && !spare; ++v)
                if (dos::peek32(uint64_t(v) * 4) == 0) spare = uint8_t(v);
              EXPECT_NE(spare, 0);
              dos::regs set;
              set.eax = dos::dpmi::set_real_mode_vector;
              // BL is the vector number, and CX:DX the segment and offset it will point to.
              set.ebx = spare;
              set.ecx = function >> 16;
              set.edx = function & 0xFFFF;
              dos::int386(0x31, set);
              dos::rm_regs bank;
              // BH = 0 sets the position of window 0 to the bank in DX. AX needs no function
              // number, as the vector leads straight to the window function.
              bank.set_bx(0);
              bank.set_dx(9);
              EXPECT_TRUE(real_mode_int(spare, bank));
              EXPECT_EQ(bank.ax(), 0x004F);
              dos::rm_regs where;
              where.set_bx(0x0100);
              real_mode_int(spare, where);
              // The position comes back in DX, so the bank set through the vector did take effect.
              EXPECT_EQ(where.dx(), 9);
              return 0;
            }),
            0);
}

}  // namespace
