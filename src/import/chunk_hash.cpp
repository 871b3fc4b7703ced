// Hashing a byte stream in 32-byte stripes. This file's external interface is
// just chunk_hash (chunk_hash.h).
#include "chunk_hash.h"

#include <algorithm>
#include <cstring>

namespace relcalc {

namespace {

// Odd 64-bit constants with well-mixed bits.
constexpr std::uint64_t kMul1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kMul2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kMul3 = 0x165667B19E3779F9ULL;

std::uint64_t rotate_left(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

std::uint64_t load64(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// One word into one lane: the multiply spreads each input bit over the upper
// bits, the rotation brings them back down for the next multiply.
std::uint64_t mix(std::uint64_t lane, std::uint64_t word) {
  return rotate_left(lane + word * kMul2, 31) * kMul1;
}

// The final avalanche: every bit of `h` reaches every bit of the result.
std::uint64_t avalanche(std::uint64_t h) {
  h ^= h >> 33;
  h *= kMul2;
  h ^= h >> 29;
  h *= kMul3;
  h ^= h >> 32;
  return h;
}

}  // namespace

void chunk_hash::reset() {
  lanes_ = {kMul1 + kMul2, kMul2, 0, 0 - kMul1};
  pending_ = 0;
  length_ = 0;
}

// Four lanes, one word of the stripe each, so that the four multiplies of a
// stripe do not wait for one another.
void chunk_hash::stripe(const unsigned char* data) {
  for (std::size_t i = 0; i < lanes_.size(); ++i) lanes_[i] = mix(lanes_[i], load64(data + 8 * i));
}

void chunk_hash::update(const char* data, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  length_ += size;
  if (pending_ > 0) {
    std::size_t take = std::min(size, kStripe - pending_);
    std::memcpy(tail_.data() + pending_, p, take);
    pending_ += take;
    p += take;
    size -= take;
    if (pending_ < kStripe) return;
    stripe(tail_.data());
    pending_ = 0;
  }
  for (; size >= kStripe; p += kStripe, size -= kStripe) stripe(p);
  std::memcpy(tail_.data(), p, size);
  pending_ = size;
}

// The lanes, the length and the tail's bytes folded into one word: the tail
// eight bytes at a time, then byte by byte, each step mixed in.
std::uint64_t chunk_hash::value() const {
  std::uint64_t h = rotate_left(lanes_[0], 1) + rotate_left(lanes_[1], 7) +
                    rotate_left(lanes_[2], 12) + rotate_left(lanes_[3], 18);
  for (std::uint64_t lane : lanes_) h = (h ^ mix(0, lane)) * kMul1 + kMul3;
  h += length_;
  std::size_t i = 0;
  for (; i + 8 <= pending_; i += 8)
    h = rotate_left(h ^ mix(0, load64(tail_.data() + i)), 27) * kMul1;
  for (; i < pending_; ++i) h = rotate_left(h ^ (tail_[i] * kMul3), 11) * kMul1;
  return avalanche(h);
}

}  // namespace relcalc
