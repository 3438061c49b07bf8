// Headless boxes and menus: recorded for the test, answered from its queue.
#include "platform/host/dialog.h"
#include "platform/host/headless/capture.h"
#include "platform/host/widgets.h"

#include <deque>
#include <mutex>

namespace host::headless {
namespace {

// Stands in for message boxes and popup menus by recording each request and answering it at once
// from queues filled beforehand. Each answer is used once, in the order queued, and an empty queue
// gives a default. The log has its own lock, separate from the back end's state lock.
struct dialog_log {
  std::mutex lock;
  std::vector<message_box_record> boxes;
  std::vector<popup_record> menus;
  std::deque<box_answer> box_answers;
  std::deque<int> menu_answers;
};

dialog_log& log() {
  static dialog_log l;
  return l;
}

box_answer first_button(box_buttons b) { return b == box_buttons::yes_no ? box_answer::yes : box_answer::ok; }

}  // namespace

box_answer message_box(const message_box_desc& desc) {
  // Read before the log's lock is taken: now_us locks the state, and the input script calls
  // queue_box_answer with the state already locked, so nesting the two locks the other way round
  // here could deadlock.
  const uint64_t now = now_us();
  box_answer a = first_button(desc.buttons);
  {
    dialog_log& l = log();
    std::lock_guard g(l.lock);
    l.boxes.push_back(message_box_record{desc.owner, desc.title, desc.text, desc.buttons, desc.style});
    if (!l.box_answers.empty()) {
      a = l.box_answers.front();
      l.box_answers.pop_front();
    }
  }
  if (detail::capturing()) detail::capture_box(now, desc, a, lists(desc.owner));
  return a;
}

int popup_menu(display_id owner, int x, int y, const std::vector<menu_item>& items) {
  dialog_log& l = log();
  std::lock_guard g(l.lock);
  l.menus.push_back(popup_record{owner, x, y, items});
  // With no answer queued the menu returns 0.
  if (l.menu_answers.empty()) return 0;
  int id = l.menu_answers.front();
  l.menu_answers.pop_front();
  return id;
}

std::vector<message_box_record> message_boxes() {
  std::lock_guard g(log().lock);
  return log().boxes;
}

std::vector<popup_record> popup_menus() {
  std::lock_guard g(log().lock);
  return log().menus;
}

void queue_box_answer(box_answer answer) {
  std::lock_guard g(log().lock);
  log().box_answers.push_back(answer);
}

void queue_menu_answer(int id) {
  std::lock_guard g(log().lock);
  log().menu_answers.push_back(id);
}

void dialog_reset() {
  dialog_log& l = log();
  std::lock_guard g(l.lock);
  l.boxes.clear();
  l.menus.clear();
  l.box_answers.clear();
  l.menu_answers.clear();
}

}  // namespace host::headless
