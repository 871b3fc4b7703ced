// Writes the property tests' random inputs for seeds 0 to COUNT - 1 into
// DIR/SEED.txt, for the playground's browser test to compare the page with
// the native program on. Usage: print_random_inputs DIR COUNT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "random_input.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: print_random_inputs DIR COUNT\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  const int count = std::atoi(argv[2]);
  for (int seed = 0; seed < count; ++seed) {
    std::ofstream out(dir + "/" + std::to_string(seed) + ".txt", std::ios::binary);
    out << relcalc_test::input_maker(static_cast<unsigned>(seed)).make();
    if (!out.flush()) {
      std::perror(dir.c_str());
      return 1;
    }
  }
  return 0;
}
