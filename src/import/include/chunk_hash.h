// A 64-bit hash of a byte stream, fed in pieces of any size, to tell whether
// a part of an input read twice gave the same bytes both times. This file's
// external interface is just chunk_hash.
#ifndef RELCALC_CHUNK_HASH_H_
#define RELCALC_CHUNK_HASH_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace relcalc {

// Hashes the bytes given to update() since the last reset(). The value
// depends only on those bytes, not on how they were cut into pieces. It is no
// cryptographic hash: it finds edits and cut or grown files, not an
// adversary's chosen collisions. Invariant: pending_ bytes of tail_ are the
// bytes after the last whole stripe of kStripe bytes.
class chunk_hash {
 public:
  chunk_hash() { reset(); }

  // Forgets every byte given so far.
  void reset();
  // Adds the bytes [data, data + size).
  void update(const char* data, std::size_t size);
  // The hash of the bytes given since the last reset().
  std::uint64_t value() const;

 private:
  static constexpr std::size_t kStripe = 32;

  void stripe(const unsigned char* data);

  std::array<std::uint64_t, 4> lanes_{};
  std::array<unsigned char, kStripe> tail_{};
  std::size_t pending_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace relcalc

#endif  // RELCALC_CHUNK_HASH_H_
