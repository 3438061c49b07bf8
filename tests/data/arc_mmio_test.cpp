/*
 * Runs the multimedia I/O calls over archive members through a custom I/O procedure. The fixture
 * packs a plain member, a sound sample and a malformed RIFF file into one archive and opens it,
 * after which members are found by name. Two tests walk RIFF chunks through the mmio functions,
 * and the last also sends messages straight to the procedure to check its raw answers.
 */
#include "data/arc_mmio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_fixture.h"
#include "fixtures/wav_writer.h"

namespace {

using namespace win32;

class ArcMmioTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    fixtures::wav_desc desc;
    // Puts a chunk of odd size ahead of "data", so that finding the samples depends on skipping
    // the pad byte.
    desc.list_chunk = true;
    pcm = {1, 2, 3, 4, 5};
    std::vector<fixtures::arc_member> members;
    members.emplace_back("pad.bin", fixtures::bytes(7, 0xAA));
    members.emplace_back("boom.wav", fixtures::wav_file(desc, pcm));
    // A chunk claiming far more than the member holds.
    fixtures::byte_writer bad;
    // The junk chunk's data starts at byte 20, so its claimed end is 20 + 0x7FFFFFF0 = 0x80000004,
    // too large for a signed 32-bit position as well as for the member.
    bad.text("RIFF").u32(100).text("WAVE").text("junk").u32(0x7FFFFFF0u).u32(0);
    members.emplace_back("bad.wav", bad.take());
    ASSERT_TRUE(data::arc_open(archive, write_raw("snd.dta", fixtures::arc_build(members)).c_str()));
  }

  HMMIO open(const char* name, UINT* error = nullptr) {
    MMIOINFO info;
    info.pIOProc = data::arc_mmio_proc;
    HMMIO h = mmioOpen(const_cast<char*>(name), &info, MMIO_READ | MMIO_ALLOCBUF);
    // With a null handle, this field is what tells the reason for the failure.
    if (error) *error = info.wErrorRet;
    return h;
  }

  data::data_archive archive;
  fixtures::bytes pcm;
};

TEST_F(ArcMmioTest, ReadsARiffSampleFromAMember) {
  HMMIO h = open("BOOM.WAV");
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, chunk;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  // The data offset counts from just after the 8-byte chunk header, while the position has also
  // passed the 4-byte "WAVE" form type, hence 12 below.
  EXPECT_EQ(riff.dwDataOffset, 8u);
  EXPECT_EQ(mmioSeek(h, 0, 1), 12);
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(chunk.cksize, 16u);
  char fmt[16];
  EXPECT_EQ(mmioRead(h, fmt, 16), 16);
  EXPECT_EQ(fmt[0], 1);   // PCM
  EXPECT_EQ(mmioAscend(h, &chunk, 0), MMSYSERR_NOERROR);
  // "data" lies behind a LIST chunk of odd size: the walk skips its pad byte.
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  ASSERT_EQ(chunk.cksize, 5u);
  char got[8];
  EXPECT_EQ(mmioRead(h, got, 8), 6);   // to the member's end (the pad byte included)
  EXPECT_EQ(std::vector<uint8_t>(got, got + 5), pcm);
  EXPECT_EQ(mmioRead(h, got, 8), 0);
  chunk.ckid = mmioFOURCC('c', 'u', 'e', ' ');
  // Returns to the first chunk inside the RIFF form, so the search covers them all and does not
  // fail merely for starting at the end.
  mmioSeek(h, 12, 0);
  EXPECT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST_F(ArcMmioTest, AChunkRunningPastTheEndIsNotFound) {
  HMMIO h = open("bad.wav");
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, chunk;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  EXPECT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  mmioClose(h, 0);
}

TEST_F(ArcMmioTest, ProcedureAnswersEveryMessage) {
  UINT error = 0;
  EXPECT_EQ(open("missing.wav", &error), nullptr);
  EXPECT_EQ(error, MMIOERR_CANNOTOPEN);

  // Without mmioOpen in between, this structure carries the state from one message to the next:
  // the archive handle in adwInfo[0] and the position in lDiskOffset.
  MMIOINFO info;
  char name[] = "pad.bin";
  ASSERT_EQ(data::arc_mmio_proc(&info, MMIOM_OPEN, reinterpret_cast<LPARAM>(name), 0), 0);
  // -2 is the first member handle, so this holds only while no other member is open.
  EXPECT_EQ(static_cast<int32_t>(info.adwInfo[0]), -2);
  char buf[4];
  EXPECT_EQ(data::arc_mmio_proc(&info, MMIOM_READ, reinterpret_cast<LPARAM>(buf), 3), 3);
  EXPECT_EQ(info.lDiskOffset, 3);
  // Origin 2 counts from the end: 7 - 1 = 6.
  EXPECT_EQ(data::arc_mmio_proc(&info, MMIOM_SEEK, -1, 2), 6);
  EXPECT_EQ(info.lDiskOffset, 6);
  EXPECT_EQ(data::arc_mmio_proc(&info, MMIOM_WRITE, reinterpret_cast<LPARAM>(buf), 1), -1);
  EXPECT_EQ(data::arc_mmio_proc(&info, MMIOM_WRITEFLUSH, 0, 0), -1);
  EXPECT_EQ(data::arc_mmio_proc(&info, 99, 0, 0), 0);
  EXPECT_EQ(data::arc_mmio_proc(&info, MMIOM_CLOSE, 0, 0), 0);
  // The handle was already given back by the first close, so the second is refused.
  EXPECT_EQ(data::arc_mmio_proc(&info, MMIOM_CLOSE, 0, 0), static_cast<LRESULT>(MMIOERR_CANNOTCLOSE));
}

}  // namespace
