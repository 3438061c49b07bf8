// A text viewer for the tests: writes "<file>.seen" holding its arguments
// (one a line) and the folder it was started in, then ends.
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string out = std::string(argv[1]) + ".seen";
  FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return 3;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  char here[4096];
  std::fprintf(f, "%s\n", getcwd(here, sizeof here) ? here : "?");
  return std::fclose(f) == 0 ? 0 : 4;
}
