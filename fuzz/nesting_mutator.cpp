// Linked into the harnesses of JSON text. Mostly libFuzzer's own mutations; now and then a stretch
// of the text is wrapped in many levels of brackets ("[[[" ... "]]]"), up to the room left: byte
// mutations alone would take very long to build the thousands of levels that break a parser
// which recurses once per level.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
  std::minstd_rand rng(seed);
  const size_t room = max_size > size ? (max_size - size) / 2 : 0;
  if (rng() % 8 != 0 || room == 0) return LLVMFuzzerMutate(data, size, max_size);
  // Depths spread over every order of magnitude the room allows.
  const int bits = static_cast<int>(rng() % 18) + 1;
  size_t depth = 1 + rng() % (size_t{1} << bits);
  if (depth > room) depth = room;
  const size_t at = size ? rng() % (size + 1) : 0;
  const size_t until = at + (size > at ? rng() % (size - at + 1) : 0);
  // [0, at) + opening brackets + [at, until) + closing brackets + [until, size)
  std::memmove(data + until + 2 * depth, data + until, size - until);
  std::memmove(data + at + depth, data + at, until - at);
  std::memset(data + at, '[', depth);
  std::memset(data + until + depth, ']', depth);
  return size + 2 * depth;
}
