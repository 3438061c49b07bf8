// A pool of level-scene masks for level texts, bound as the text scene while
// it lives, recording what was rendered into them and what was given back.
#pragma once

#include "world/text_scene.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kit {

class text_recorder {
 public:
  struct rendered {
    int mask;
    std::string text;
    int32_t scale;
    int space_width;
  };

  explicit text_recorder(int masks = 8);
  ~text_recorder();
  text_recorder(const text_recorder&) = delete;
  text_recorder& operator=(const text_recorder&) = delete;

  std::vector<bool> used;              // masks taken; set one to keep it from getm
  std::map<int, std::string> shown;    // masks in use and the text each holds
  std::vector<rendered> renders;
  std::vector<int> freed;
  int height = 30, hot_y = 10;         // what every rendered text measures

 private:
  world::text_scene ops_;
  const world::text_scene* before_;
};

}  // namespace kit
