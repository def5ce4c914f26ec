// An ordinary function (outside the kernels' namespaces) built for an
// instruction set beyond SSE2, as a flag on an ordinary file makes it:
// whatever the level allows, it runs that set.  Built once per set, each
// with the flag and the definition that picks its case.
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(SHADIX_LEAK_SSSE3) || defined(SHADIX_LEAK_SSE41)
#include <immintrin.h>
#endif

__attribute__((noinline)) int64_t Ordinary(const char* text) {
#if defined(SHADIX_LEAK_SSE3)
  // With SSE3, the conversion of a long double truncates with fisttp.
  return int64_t(static_cast<long double>(std::strlen(text)) / 3.0L);
#elif defined(SHADIX_LEAK_SSSE3)
  __m128i bytes;
  std::memcpy(&bytes, text, sizeof bytes);
  const __m128i reversed = _mm_shuffle_epi8(bytes, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
  return _mm_cvtsi128_si32(reversed);
#elif defined(SHADIX_LEAK_SSE41)
  __m128i words;
  std::memcpy(&words, text, sizeof words);
  return _mm_cvtsi128_si32(_mm_mullo_epi32(words, words));
#elif defined(SHADIX_LEAK_POPCNT)
  uint64_t bits;
  std::memcpy(&bits, text, sizeof bits);
  return __builtin_popcountll(bits);
#endif
}

int main(int argc, char** argv) {
  char text[32] = {};
  std::strncpy(text, argc > 1 ? argv[1] : "sixteen bytes...", sizeof text - 1);
  std::printf("%lld\n", static_cast<long long>(Ordinary(text)));
}
