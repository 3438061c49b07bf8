/*
 * Reads and writes real files in a temporary folder through the mmio calls, and walks the chunks
 * of small WAV files. A descend searches from the current position and leaves the file behind the
 * chunk's header, and an ascend moves it to the chunk's end. The order of descends, seeks and
 * ascends therefore decides what the next call finds.
 */
#include "platform/win32/mmio.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/temp_folder.h"
#include "fixtures/wav_writer.h"

namespace {

using namespace win32;

TEST(Mmio, PlainFilesOpenThroughTheBuiltInProcedure) {
  temp_folder dir;
  fixtures::wav_desc desc;
  const fixtures::bytes pcm(100, 0x80);
  ASSERT_TRUE(fixtures::write_file(dir / "a.wav", fixtures::wav_file(desc, pcm)));
  // The file on disk is a.wav; the upper case and the backslash make the open depend on Windows
  // name matching.
  std::string name = dir.path() + "\\A.WAV";
  HMMIO h = mmioOpen(name.data(), nullptr, MMIO_READ);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, chunk;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(chunk.cksize, 100u);
  char buf[128];
  // 128 bytes are asked for, but the file ends after the 100 of the data chunk.
  EXPECT_EQ(mmioRead(h, buf, 128), 100);
  // Without a search flag the next chunk is taken, whatever it is.
  mmioSeek(h, 12, 0);
  MMCKINFO any;
  ASSERT_EQ(mmioDescend(h, &any, &riff, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(any.ckid, mmioFOURCC('f', 'm', 't', ' '));
  EXPECT_EQ(mmioAscend(h, &any, 0), MMSYSERR_NOERROR);
  // Moving by 0 from the current place returns the position: 12 bytes of RIFF header, 8 of chunk
  // header and 16 of format data, 36 in all.
  EXPECT_EQ(mmioSeek(h, 0, 1), 12 + 8 + 16);
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);

  MMIOINFO info;
  std::string missing = dir / "none.wav";
  EXPECT_EQ(mmioOpen(missing.data(), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
}

TEST(Mmio, ListChunksAreFoundByTheirFormType) {
  temp_folder dir;
  fixtures::wav_desc desc;
  desc.list_chunk = true;
  ASSERT_TRUE(fixtures::write_file(dir / "l.wav", fixtures::wav_file(desc, fixtures::bytes(4, 0x80))));
  std::string name = dir / "l.wav";
  HMMIO h = mmioOpen(name.data(), nullptr, MMIO_READ);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, list, chunk;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  list.fccType = mmioFOURCC('a', 'd', 't', 'l');
  EXPECT_EQ(mmioDescend(h, &list, &riff, MMIO_FINDLIST), MMIOERR_CHUNKNOTFOUND);
  // A failed search need not leave the position where it was, so go back to the first chunk behind
  // the RIFF header.
  mmioSeek(h, 12, 0);
  list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
  ASSERT_EQ(mmioDescend(h, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
  EXPECT_EQ(list.ckid, FOURCC_LIST);
  // The size counts the 4 bytes of the form type and a single byte after them.
  EXPECT_EQ(list.cksize, 5u);
  EXPECT_EQ(list.dwDataOffset, 12u + 8 + 16 + 8);
  EXPECT_EQ(mmioSeek(h, 0, 1), 12 + 8 + 16 + 12);   // behind the form type
  // Ascending skips the odd chunk's pad byte: "data" follows at once.
  ASSERT_EQ(mmioAscend(h, &list, 0), MMSYSERR_NOERROR);
  // The list's data begins at 44 and takes 5 bytes, up to 49; the pad byte makes it 50, where this
  // chunk's header starts.
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(chunk.ckid, mmioFOURCC('d', 'a', 't', 'a'));
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST(Mmio, PlainFilesAreCreatedAndWritten) {
  temp_folder dir;
  std::string name = dir / "out.bin";
  HMMIO h = mmioOpen(name.data(), nullptr, MMIO_CREATE | MMIO_WRITE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mmioWrite(h, "RIFF", 4), 4);
  char back[4];
  EXPECT_EQ(mmioRead(h, back, 4), -1);   // opened for writing only
  // Closed before it is opened again, so that the written bytes are in the file when the read
  // comes.
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
  h = mmioOpen(name.data(), nullptr, MMIO_READ);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mmioRead(h, back, 8), 4);
  EXPECT_EQ(std::string(back, 4), "RIFF");
  EXPECT_EQ(mmioWrite(h, "x", 1), -1);   // opened for reading only
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

}  // namespace
