#include <cstdlib>

#include <gtest/gtest.h>

// Every test binary renders and plays sound without a display or a sound card unless the
// environment says otherwise.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
  setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
