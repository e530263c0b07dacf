#pragma once
// For the scan's small operations, called many times a line: each is a few
// instructions once inlined, and the counts they are given are constants.

// Their seldom taken ways stay out of line, so that the inlined code stays small.
#if defined(__GNUC__)
#define ORB_INLINE inline __attribute__((always_inline))
#define ORB_OUT_OF_LINE __attribute__((noinline))
#else
#define ORB_INLINE inline
#define ORB_OUT_OF_LINE
#endif
