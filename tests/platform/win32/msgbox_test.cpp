/*
 * Shows message boxes on the headless host, which answers and records them, and compares answers
 * and records with the calls.
 */
#include "user_support.h"

namespace {

using namespace win32;
using namespace user_test;

class MessageBoxTest : public UserTest {};

TEST_F(MessageBoxTest, MessageBoxIsRecordedAndAnswered) {
  HWND w = make_window(WS_POPUP | WS_CAPTION, 0, 0, 64, 48);
  EXPECT_EQ(MessageBox(w, "Out of memory", "Game error", MB_OK | MB_ICONERROR), IDOK);
  // Queued before the call, because MessageBox returns with the answer. The two boxes without a
  // queued answer come back as IDOK.
  host::headless::queue_box_answer(host::box_answer::no);
  EXPECT_EQ(MessageBox(nullptr, "Again?", "Question", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Go?", nullptr, MB_OKCANCEL), IDOK);
  host::headless::queue_box_answer(host::box_answer::cancel);
  EXPECT_EQ(MessageBox(nullptr, "Go?", "x", MB_OKCANCEL), IDCANCEL);

  std::vector<host::headless::message_box_record> boxes = host::headless::message_boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].owner, window_display(w));
  EXPECT_EQ(boxes[0].title, "Game error");
  EXPECT_EQ(boxes[0].text, "Out of memory");
  EXPECT_EQ(boxes[0].style, MB_OK | MB_ICONERROR);
  EXPECT_EQ(boxes[0].buttons, host::box_buttons::ok);
  EXPECT_EQ(boxes[1].owner, 0);
  EXPECT_EQ(boxes[1].buttons, host::box_buttons::yes_no);
  // The third box was given a null title.
  EXPECT_EQ(boxes[2].title, "Error");
}

}  // namespace
