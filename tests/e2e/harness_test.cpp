// The program harness, through a real process: a small window program is
// driven by its input script and read back from its capture folder.
#include "fixtures/audio_probe.h"
#include "tests/e2e/kit/program_run.h"

#include <gtest/gtest.h>

namespace {

// The 60 seconds are real time and only guard against a hang. Script waits and timeouts run on the
// virtual clock, so a run normally ends long before that.
e2e::run_result run_probe(const std::string& script) {
  e2e::run_request r;
  r.program = E2E_PROBE;
  r.script = script;
  r.real_seconds = 60;
  return e2e::run_program(r);
}

// The answer is given before RETURN because that key opens the box, which then finds its answer
// waiting. Closing the window ends the probe with code 0, while ESCAPE in the tests below ends it
// with 5.
TEST(HarnessTest, TypedTextKeysAndBoxAnswersReachTheProgram) {
  e2e::run_result r = run_probe(R"(
    window "Probe window"   # the steps below wait for it
    type "Hi there"
    answer no
    key RETURN
    wait 100ms
    close "Probe window"
  )");
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
  EXPECT_EQ(r.boxes[0].title, "Probe");
  EXPECT_EQ(r.boxes[0].text, "typed: Hi there");
  EXPECT_EQ(r.boxes[0].answer, "no");
  auto shown = r.titled("Probe window");
  ASSERT_EQ(shown.size(), 1u) << r.summary();
  EXPECT_EQ(shown[0]->width, 64);
  EXPECT_EQ(shown[0]->height, 48);
  ASSERT_EQ(shown[0]->hashes.size(), 2u) << "the first frame, then the one painted after the answer";
  ASSERT_FALSE(shown[0]->last.empty());
  // The last pixel of the 64 x 48 frame is read, so a repaint or capture that stopped short would
  // show.
  EXPECT_EQ(shown[0]->last.at(63, 47), 0xFF0000u) << "No paints red";
}

// The point must come back as 12,34 exactly, which shows that the script's coordinates count from
// the client area and not from the window's frame.
TEST(HarnessTest, ClicksArriveAtTheirClientPointAndShotsKeepTheFrame) {
  e2e::run_result r = run_probe(R"(
    shot "Probe window" before
    click "Probe window" 12 34
    wait 20ms
    key ESCAPE
  )");
  EXPECT_EQ(r.exit_code, 5) << r.summary();
  ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
  EXPECT_EQ(r.boxes[0].text, "click 12,34");
  EXPECT_EQ(r.boxes[0].answer, "ok") << "a box without a scripted answer takes its first button";
  // The shot was taken ahead of the click, so it must show the probe's first colour whatever was
  // painted later.
  e2e::image before = r.shot("before");
  ASSERT_EQ(before.width, 64);
  EXPECT_EQ(before.at(0, 0), 0x202020u);
}

// F2 makes the probe end with code 255 instead of closing normally. The box list and the final
// frame must be on disk even then, since a failing program is when they are needed.
TEST(HarnessTest, AnAbruptEndStillLeavesTheBoxesAndTheLastFrame) {
  e2e::run_result r = run_probe("window \"Probe window\"\nkey F2\n");
  EXPECT_EQ(r.exit_code, 255) << r.summary();
  ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
  EXPECT_EQ(r.boxes[0].title, "Program error");
  auto shown = r.titled("Probe window");
  ASSERT_EQ(shown.size(), 1u) << r.summary();
  EXPECT_EQ(shown[0]->last.at(5, 5), 0x202020u);
}

// The first A opens the sound device and the second closes it, so the wave file covers the time
// between them: 950 ms of waiting plus 50 ms for the key.
TEST(HarnessTest, TheSoundOfEachOpeningIsAWaveFile) {
  e2e::run_result r = run_probe(R"(
    window "Probe window"
    key A
    wait 950ms     # with the key's own 50 ms: one second of tone
    key A
    wait 1s
    key ESCAPE
  )");
  ASSERT_EQ(r.exit_code, 5) << r.summary();
  e2e::wav w = e2e::read_wav(r.audio(1));
  ASSERT_EQ(w.channels, 1) << r.summary();
  EXPECT_EQ(w.rate, 22050);
  // One second at 22050 samples of two bytes each is 44100 bytes. The virtual clock makes the
  // count exact, so no tolerance is given.
  EXPECT_EQ(w.samples.size(), 22050u * 2) << "exactly the second the device was open";
  std::vector<float> tone = fixtures::audio_channel(w.samples, 1, 0);
  EXPECT_NEAR(fixtures::dominant_hz(tone, w.rate), 1000, 2);
  // Openings count from 1, and the device was opened once, so there is no second file.
  EXPECT_TRUE(r.audio(2).empty());
}

// A run that outlives its script ends with its own code and says why, on
// the virtual clock: no test waits for a program that will not end.
TEST(HarnessTest, AProgramStillRunningAfterItsScriptEndsWithItsOwnCode) {
  struct overdue_case {
    const char* script;
    const char* says;
  } cases[] = {
      {"timeout 2s\nwindow \"Probe window\"\nwait 1s\n",
       "the program was still running 2.000 s after the input script's last step at 1.000 s"},
      {"timeout 3s\nwindow \"No such window\"\nkey ESCAPE\n",
       "waits (line 2) for a window titled \"No such window\" that was not open 3.000 s after 0.000 s"},
  };
  // In the first case the script ends at 1 s and the 2 s timeout runs from there; in the second
  // the same setting limits how long a window step may wait. Code 124 with killed still false
  // shows that the program ended itself and the real-time guard was not used.
  for (const overdue_case& c : cases) {
    e2e::run_result r = run_probe(c.script);
    EXPECT_EQ(r.exit_code, 124) << r.summary();
    EXPECT_FALSE(r.killed);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("exit code 124"), std::string::npos) << r.err;
    EXPECT_EQ(r.titled("Probe window").size(), 1u) << "the capture is written before the end";
  }
}

TEST(HarnessTest, ABrokenScriptKeepsTheProgramFromStarting) {
  e2e::run_result r = run_probe("wait 1s\njump \"Probe window\"\n");
  EXPECT_EQ(r.exit_code, 1) << r.summary();
  EXPECT_NE(r.err.find("line 2: unknown statement 'jump'"), std::string::npos) << r.err;
  EXPECT_TRUE(r.displays.empty());
}

}  // namespace
