// The input script of a program run: its statements and how a run plays
// them on the clock.
#include "platform/host/detail/script.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using host::detail::script_op;

// A parse failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns
// a value; the caller goes on with whatever s holds.
host::detail::script parsed(const std::string& text) {
  host::detail::script s;
  std::string error;
  EXPECT_TRUE(host::detail::parse_script(text, s, error)) << error;
  return s;
}

// The steps as short words, so that a case reads as one line.
std::string shape(const host::detail::script& s) {
  std::string out;
  for (const auto& st : s.steps) {
    if (!out.empty()) out += ' ';
    switch (st.op) {
      case script_op::wait: out += "wait" + std::to_string(st.us); break;
      case script_op::window: out += "window(" + st.title + ")"; break;
      case script_op::key_down: out += "down" + std::to_string(st.vk); break;
      case script_op::key_up: out += "up" + std::to_string(st.vk); break;
      // Written as the code point's number, so é reads text233.
      case script_op::text: out += "text" + std::to_string(uint32_t(st.ch)); break;
      case script_op::mouse_move: out += "move" + std::to_string(st.x) + "," + std::to_string(st.y); break;
      case script_op::mouse_down: out += "press" + std::to_string(st.button); break;
      case script_op::mouse_up: out += "lift" + std::to_string(st.button); break;
      case script_op::close: out += "close(" + st.title + ")"; break;
      case script_op::answer: out += "answer" + std::to_string(int(st.answer)); break;
      case script_op::shot: out += "shot(" + st.title + "," + st.name + ")"; break;
      case script_op::mouse_wheel: out += "wheel" + std::to_string(st.notches); break;
      case script_op::activate: out += "activate(" + st.title + ")"; break;
      case script_op::deactivate: out += "deactivate(" + st.title + ")"; break;
    }
  }
  return out;
}

// Key names ignore case and may carry a vk_ prefix. Keys joined by + go down in order and come up
// in reverse after a hold of 50000 us: vk_menu+Down gives 18 down, 40 down, the hold, 40 up, 18
// up. Typing puts the text step between a letter's key down and its hold, and a capital is wrapped
// in SHIFT (16). In these cases é gets no key steps, only its text and the wait.
TEST(ScriptTest, StatementsBecomeSteps) {
  struct statement_case {
    const char* text;
    const char* steps;
  } cases[] = {
      {"wait 1.5s", "wait1500000"},
      {"wait 150ms   # a comment", "wait150000"},
      {"wait 0", "wait0"},
      {"window \"Korvessa \\\"demo\\\"\"", "window(Korvessa \"demo\")"},
      {"key RETURN", "down13 wait50000 up13"},
      {"key vk_menu+Down", "down18 down40 wait50000 up40 up18"},
      {"press SHIFT\nrelease SHIFT", "down16 up16"},
      {"type \"aB\"", "down65 text97 wait50000 up65 down16 down66 text66 wait50000 up66 up16"},
      {"type \"é\"", "text233 wait50000"},
      {"move \"W\" 3 -4", "move3,-4"},
      {"click \"W\" 10 20 right", "move10,20 press2 lift2"},
      {"close \"W\"", "close(W)"},
      {"deactivate \"W\"\nactivate \"W [paused]\"", "deactivate(W) activate(W [paused])"},
      {"answer no", "answer3"},
      {"shot \"W\" launcher-1", "shot(W,launcher-1)"},
      {"wheel \"W\" 40 50 -2", "move40,50 wheel-2"},
      {"\n  # only comments\n\n", ""},
  };
  for (const statement_case& c : cases) EXPECT_EQ(shape(parsed(c.text)), c.steps) << c.text;
  // A timeout adds no step; it sets the script's own limit, which otherwise keeps the default.
  EXPECT_EQ(parsed("timeout 2s\nwait 1s").timeout_us, 2'000'000u);
  EXPECT_EQ(parsed("wait 1s").timeout_us, host::detail::script_default_timeout_us);
}

TEST(ScriptTest, FaultsAreReportedWithTheirLine) {
  struct fault_case {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait 1s\nfly away", "line 2: unknown statement 'fly'"},
      {"wait soon", "line 1: 'soon' is no duration (2s, 150ms, 40us)"},
      {"wait 5", "line 1: '5' is no duration (2s, 150ms, 40us)"},
      {"wait 1.2.3s", "line 1: '1.2.3s' is no duration (2s, 150ms, 40us)"},
      {"timeout 0s", "line 1: '0s' is no duration above 0"},
      {"key ENTERR", "line 1: 'ENTERR' is no virtual-key name (RETURN, ESCAPE, F4, A, ...)"},
      {"key SHIFT+", "line 1: '' is no virtual-key name (RETURN, ESCAPE, F4, A, ...)"},
      {"window Korvessa", "line 1: the title is given in double quotes"},
      {"window \"open", "line 1: a string is not closed"},
      {"click \"W\" 10", "line 1: expected: click \"TITLE\" X Y [left|right|middle]"},
      {"click \"W\" 10 99999", "line 1: expected: click \"TITLE\" X Y [left|right|middle]"},
      {"click \"W\" 1 2 thumb", "line 1: 'thumb' is no button (left, right, middle)"},
      {"activate", "line 1: expected: activate \"TITLE\""},
      {"answer maybe", "line 1: 'maybe' is no answer (ok, cancel, yes, no)"},
      {"wheel \"W\" 1 2 0", "line 1: expected: wheel \"TITLE\" X Y NOTCHES (positive away from you)"},
      {"wheel \"W\" 1 2", "line 1: expected: wheel \"TITLE\" X Y NOTCHES (positive away from you)"},
      {"shot \"W\" ../escape", "line 1: a shot's name is letters, digits, '-' and '_'"},
      {"\"wait\" 1s", "line 1: a statement starts with its name"},
  };
  for (const fault_case& c : cases) {
    host::detail::script s;
    std::string error;
    EXPECT_FALSE(host::detail::parse_script(c.text, s, error)) << c.text;
    // The whole message is compared, so a change of wording in the parser needs the same change in
    // this table.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A run over fake hooks: which window titles are open, and what was played.
struct fake_host {
  std::map<std::string, host::display_id> open;
  std::vector<host::event> events;
  std::vector<host::box_answer> answers;

  // The hooks hold a pointer to this object, so it must outlive them.
  host::detail::script_hooks hooks() {
    host::detail::script_hooks h;
    // 0 means that no such window is open. Counting first keeps operator[] from adding an entry
    // for a title that was only asked about.
    h.find = [this](const std::string& t) { return open.count(t) ? open[t] : 0; };
    h.emit = [this](const host::event& e) { events.push_back(e); };
    h.answer = [this](host::box_answer a) { answers.push_back(a); };
    h.shot = [](host::display_id, const std::string&) {};
    return h;
  }
};

// Plays one script at chosen clock values. Each wait counts from the instant its step was due, not
// from the call that plays it: the key is down at 0 and up at 50000, and the 1 s wait then ends at
// 1050000, where the click needs its window.
TEST(ScriptTest, StepsHappenAtTheirInstantsAndWaitForTheirWindow) {
  host::detail::script_run run;
  run.steps = parsed("timeout 5s\nkey A\nwait 1s\nclick \"Game\" 7 8\nwait 200ms\nanswer yes\n");
  fake_host h;
  host::detail::script_advance(run, 0, h.hooks());
  ASSERT_EQ(h.events.size(), 1u) << "the key goes down at once and up after its hold";
  EXPECT_EQ(host::detail::script_wake_at(run), 50'000u);
  host::detail::script_advance(run, 2'000'000, h.hooks());
  ASSERT_EQ(h.events.size(), 2u);
  EXPECT_EQ(h.events[1].time_us, 50'000u) << "stamped with its own instant, though played late";
  // While a window is missing, the wake time is the deadline for it: the click's due instant plus
  // the 5 s timeout, whatever the clock says now.
  EXPECT_EQ(host::detail::script_wake_at(run), 1'050'000u + 5'000'000u) << "waiting for the window";
  EXPECT_FALSE(host::detail::script_overdue(run, 6'049'999));

  h.open["Game"] = 3;
  // The click's three steps (move, press, lift) find their window now and take this call's time,
  // since they could not happen at 1050000.
  host::detail::script_advance(run, 2'500'000, h.hooks());
  ASSERT_EQ(h.events.size(), 5u);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(h.events[i].display, 3);
    EXPECT_EQ(h.events[i].time_us, 2'500'000u) << "from the moment the window is there";
    EXPECT_EQ(h.events[i].x, 7);
  }
  EXPECT_EQ(h.events[3].type, host::event_type::mouse_down);
  EXPECT_TRUE(h.answers.empty());
  // The 200 ms wait starts from the delayed click: 2500000 + 200000.
  EXPECT_EQ(host::detail::script_wake_at(run), 2'700'000u);
  host::detail::script_advance(run, 2'700'000, h.hooks());
  ASSERT_EQ(h.answers.size(), 1u);
  // After the last step the program has the same 5 s to end. The limit itself already counts as
  // overdue: 2700000 + 5000000 = 7700000.
  EXPECT_FALSE(host::detail::script_overdue(run, 7'699'999));
  EXPECT_TRUE(host::detail::script_overdue(run, 7'700'000));
  EXPECT_EQ(host::detail::script_overdue_reason(run),
            "the program was still running 5.000 s after the input script's last step at 2.700 s");
}

}  // namespace
