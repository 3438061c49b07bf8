// Fault points armed by tests and asked by the stand-ins before an operation.
#include "platform/host/host.h"

#include <map>
#include <mutex>

namespace host {

namespace {

struct armed {
  int code;
  int times;   // -1: for ever
  int after;   // checks still to pass
};

std::mutex faults_mutex;
std::map<std::string, armed, std::less<>> faults;

// Called with the mutex held after every change of `faults`.
void count_armed() { detail::armed_faults.store(int(faults.size()), std::memory_order_release); }

}  // namespace

std::atomic<int> detail::armed_faults{0};

void fault_arm(const std::string& point, int code, int times, int after) {
  std::lock_guard lock(faults_mutex);
  if (times == 0) faults.erase(point);
  else faults[point] = armed{code, times < 0 ? -1 : times, after > 0 ? after : 0};
  count_armed();
}

void fault_clear() {
  std::lock_guard lock(faults_mutex);
  faults.clear();
  count_armed();
}

int detail::fault_check_armed(std::string_view point) {
  std::lock_guard lock(faults_mutex);
  auto it = faults.find(point);
  if (it == faults.end()) return 0;
  if (it->second.after > 0) {
    --it->second.after;
    return 0;
  }
  int code = it->second.code;
  if (it->second.times > 0 && --it->second.times == 0) {
    faults.erase(it);
    count_armed();
  }
  return code;
}

}  // namespace host
