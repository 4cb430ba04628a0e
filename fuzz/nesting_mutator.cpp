// Linked into the harnesses of JSON text. Mostly libFuzzer's own mutations; now and then a member's
// value (or any stretch) is wrapped in many levels of brackets ("[[[" ... "]]]"), up to the room
// left: byte mutations alone would take very long to build the thousands of levels that break a
// parser which recurses once per level.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

// The end of the JSON value that starts at `at` (one past its last byte), found by counting
// brackets outside strings; `size` when the text ends first.
size_t value_end(const uint8_t* data, size_t size, size_t at) {
  if (data[at] == '"' || data[at] == '[' || data[at] == '{') {
    long depth = 0;
    bool in_string = false;
    for (size_t i = at; i < size; ++i) {
      const uint8_t c = data[i];
      if (in_string) {
        if (c == '\\') {
          ++i;
        } else if (c == '"') {
          in_string = false;
          if (depth == 0) return i + 1;
        }
      } else if (c == '"') {
        in_string = true;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if ((c == ']' || c == '}') && --depth == 0) {
        return i + 1;
      }
    }
    return size;
  }
  size_t i = at;
  while (i < size && data[i] != ',' && data[i] != ']' && data[i] != '}' && data[i] != ' ') ++i;
  return i;
}

// A value that follows a ':' outside strings, chosen at random, as [begin, end); or nothing.
bool pick_member_value(const uint8_t* data, size_t size, std::minstd_rand& rng, size_t& begin,
                       size_t& end) {
  size_t seen = 0;
  bool in_string = false;
  for (size_t i = 0; i + 1 < size; ++i) {
    const uint8_t c = data[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == ':' && rng() % ++seen == 0) {
      // Reservoir sampling: each value is as likely as any other.
      begin = i + 1;
    }
  }
  if (!seen) return false;
  while (begin < size && data[begin] == ' ') ++begin;
  if (begin >= size) return false;
  end = value_end(data, size, begin);
  return true;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
  std::minstd_rand rng(seed);
  const size_t room = max_size > size ? (max_size - size) / 2 : 0;
  if (rng() % 8 != 0 || room == 0) return LLVMFuzzerMutate(data, size, max_size);
  // Depths spread over every order of magnitude the room allows.
  const int bits = static_cast<int>(rng() % 18) + 1;
  size_t depth = 1 + rng() % (size_t{1} << bits);
  if (depth > room) depth = room;
  // Mostly one whole member value, so that the text stays JSON and the parser goes on to the
  // members after it (which is where a recursive copy of the deep value happens); else any
  // stretch.
  size_t at = 0;
  size_t until = 0;
  if (rng() % 4 == 0 || !pick_member_value(data, size, rng, at, until)) {
    at = size ? rng() % (size + 1) : 0;
    until = at + (size > at ? rng() % (size - at + 1) : 0);
  }
  // [0, at) + opening brackets + [at, until) + closing brackets + [until, size)
  std::memmove(data + until + 2 * depth, data + until, size - until);
  std::memmove(data + at + depth, data + at, until - at);
  std::memset(data + at, '[', depth);
  std::memset(data + until + depth, ']', depth);
  return size + 2 * depth;
}
