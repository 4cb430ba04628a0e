/*
 * Builds a complete WAV image in memory, a 44-byte header and then the samples, by appending
 * single bytes, low byte first, so the result does not depend on the host's byte order. Storing it
 * in a file writes out that same image.
 */
#include "engine/audio/wav.h"

#include <fstream>

#include "engine/core/log.h"

namespace engine {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> encode_wav(const AudioClip& clip) {
  const auto channels = static_cast<std::uint16_t>(clip.channels());
  const auto rate = static_cast<std::uint32_t>(clip.sample_rate());
  const auto data_bytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // This size leaves out the tag and itself: 100 stereo frames hold 400 data bytes, so it says 436
  // in a file of 444.
  put32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * channels * 2);
  put16(out, static_cast<std::uint16_t>(channels * 2));
  put16(out, 16);
  put_tag(out, "data");
  put32(out, data_bytes);
  for (const std::int16_t s : clip.samples()) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

bool write_wav(const std::string& path, const AudioClip& clip) {
  const std::vector<std::uint8_t> bytes = encode_wav(clip);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a disk that fills up at the last moment sets the
  // same fail state as a path that would not open.
  file.close();
  if (!file) {
    log_error("audio: cannot write \"" + path + "\"");
    return false;
  }
  return true;
}

}  // namespace engine
