// The game's memory limit. A game that allocates without end (strings,
// arrays, data structures, surfaces, sprites, instances) ends with a fatal
// error naming the limit before the system's out-of-memory killer ends it
// without a word. Allocation sites report what they are about to take; the
// resident size is read only after every few megabytes, so the common small
// allocation costs one addition.
#pragma once

#include <cstddef>
#include <cstdint>

// Resident bytes between two readings of the resident size.
constexpr int64_t kMemoryCheckEvery = int64_t(16) << 20;

// The limit in bytes: LUDORA_MEMORY_LIMIT_MB, else 4 GB or three quarters of
// the machine's memory, whichever is less. Read on first use.
int64_t MemoryLimitBytes();

// Rereads the limit (tests).
void ResetMemoryLimit();

namespace memory_detail {
extern int64_t sinceCheck;
void Check(int64_t bytes, const char* what);
}  // namespace memory_detail

// Call before allocating about `bytes` for `what` ("a string", "a surface"):
// when the game would pass its limit, reports a fatal error naming the
// limit and ends the runner; otherwise returns.
inline void MemoryReserve(int64_t bytes, const char* what) {
  memory_detail::sinceCheck += bytes;
  if (memory_detail::sinceCheck >= kMemoryCheckEvery || bytes >= kMemoryCheckEvery)
    memory_detail::Check(bytes, what);
}

// Call before adding `adding` elements to the vector v. A growth past its
// capacity holds the old and the new buffer at once while it copies (the
// new one about twice the old), so the new buffer is what is reserved
// then; within the capacity only the elements are.
template <class Vector>
inline void MemoryReserveGrowth(const Vector& v, size_t adding, const char* what) {
  constexpr int64_t kElement = int64_t(sizeof(typename Vector::value_type));
  const size_t need = v.size() + adding;
  if (need <= v.capacity()) return MemoryReserve(int64_t(adding) * kElement, what);
  const size_t grown = need > 2 * v.capacity() ? need : 2 * v.capacity();
  MemoryReserve(int64_t(grown) * kElement, what);
}

// True when the calling thread has less than kStackReserve of its stack
// left. Recursion in the game's code and in the compiler stops there with a
// code error, whatever the frames cost (a sanitized build's are larger).
constexpr uintptr_t kStackReserve = 512 * 1024;
namespace memory_detail {
// The lowest frame address the calling thread may reach before the
// reserve; 0 until first asked, 1 when its stack is unknown. A plain
// thread-local (no dynamic initialisation) so the check stays inline.
extern __thread uintptr_t stackLimit;
uintptr_t FindStackLimit();
}  // namespace memory_detail
inline bool StackNearlyFull() {
  uintptr_t limit = memory_detail::stackLimit;
  if (limit == 0) limit = memory_detail::FindStackLimit();
  // The frame address, not a local's: a sanitizer may keep locals elsewhere.
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < limit;
}
