/*
 * Fixed-width integer names, the status, time and code types built on them, and the min, max and
 * atomic helpers that other headers rely on.
 */
#ifndef _SUPPORT_DEFS_H
#define _SUPPORT_DEFS_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <Errors.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef int32 status_t;
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;


typedef unsigned char uchar;

#ifndef NULL
#define NULL 0
#endif

#ifndef B_EMPTY_STRING
#define B_EMPTY_STRING ""
#endif

#ifndef min_c
// The chosen argument is evaluated twice, so arguments must be free of side effects: with i at 1,
// min_c(i++, 5) yields 2 and leaves i at 3.
#define min_c(a, b) ((a) > (b) ? (b) : (a))
#define max_c(a, b) ((a) > (b) ? (a) : (b))
#endif

// Atomic operations on shared counters: each returns the value before the change.
int32 atomic_add(int32* value, int32 addValue);
int32 atomic_or(int32* value, int32 orValue);
int32 atomic_and(int32* value, int32 andValue);
int32 atomic_get(int32* value);

#endif	// _SUPPORT_DEFS_H
