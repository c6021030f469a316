// Wine's math.h completed as the universal C runtime's math.h is: long double
// is double, so the long double functions forward to the double ones; a few
// C99 functions Wine's header lacks are declared; and the classification
// functions are templates over the compiler's builtins in C++ (plain
// overloads would collide with the STL's <cmath>), macros in C.
#pragma once
#include <vcruntime.h>

#include_next <math.h>

#undef fpclassify
#undef signbit
#undef isinf
#undef isnan
#undef isnormal
#undef isfinite

#ifdef __cplusplus
extern "C" {
#endif
// Each type stands for itself, so float and double expressions are taken to be evaluated in their
// own precision.
typedef double double_t;
typedef float float_t;

// These must come before the wrappers below: erfcl, fmal and nanl call erfc, fma and nan by name.
_ACRTIMP double __cdecl erfc(double);
_ACRTIMP float __cdecl erfcf(float);
_ACRTIMP double __cdecl fma(double, double, double);
_ACRTIMP float __cdecl fmaf(float, float, float);
_ACRTIMP double __cdecl nan(char const*);
_ACRTIMP float __cdecl nanf(char const*);
_ACRTIMP double __cdecl nexttoward(double, long double);
_ACRTIMP float __cdecl nexttowardf(float, long double);

// clang-format off
#define _MSVC_KIT_MATH_L1(name) \
  static __inline long double __cdecl name##l(long double _X) { return name((double)_X); }
// Pastes an l onto the name and narrows both arguments: pow gives powl, whose body calls pow on
// two doubles. The result widens back on return.
#define _MSVC_KIT_MATH_L2(name) \
  static __inline long double __cdecl name##l(long double _X, long double _Y) { \
    return name((double)_X, (double)_Y); \
  }
// Each line defines a static function, so every source file gets its own copy and the linker needs
// no long double export. The double function has to be declared by this point.
_MSVC_KIT_MATH_L1(acos)
_MSVC_KIT_MATH_L1(acosh)
_MSVC_KIT_MATH_L1(asin)
_MSVC_KIT_MATH_L1(asinh)
_MSVC_KIT_MATH_L1(atan)
_MSVC_KIT_MATH_L1(atanh)
_MSVC_KIT_MATH_L1(cbrt)
_MSVC_KIT_MATH_L1(ceil)
_MSVC_KIT_MATH_L1(cos)
_MSVC_KIT_MATH_L1(cosh)
_MSVC_KIT_MATH_L1(erf)
_MSVC_KIT_MATH_L1(erfc)
_MSVC_KIT_MATH_L1(exp)
_MSVC_KIT_MATH_L1(exp2)
_MSVC_KIT_MATH_L1(expm1)
_MSVC_KIT_MATH_L1(fabs)
_MSVC_KIT_MATH_L1(floor)
_MSVC_KIT_MATH_L1(lgamma)
_MSVC_KIT_MATH_L1(log)
_MSVC_KIT_MATH_L1(log10)
_MSVC_KIT_MATH_L1(log1p)
_MSVC_KIT_MATH_L1(log2)
_MSVC_KIT_MATH_L1(logb)
_MSVC_KIT_MATH_L1(nearbyint)
_MSVC_KIT_MATH_L1(rint)
_MSVC_KIT_MATH_L1(round)
_MSVC_KIT_MATH_L1(sin)
_MSVC_KIT_MATH_L1(sinh)
_MSVC_KIT_MATH_L1(sqrt)
_MSVC_KIT_MATH_L1(tan)
_MSVC_KIT_MATH_L1(tanh)
_MSVC_KIT_MATH_L1(tgamma)
_MSVC_KIT_MATH_L1(trunc)
_MSVC_KIT_MATH_L2(atan2)
_MSVC_KIT_MATH_L2(copysign)
_MSVC_KIT_MATH_L2(fdim)
_MSVC_KIT_MATH_L2(fmax)
_MSVC_KIT_MATH_L2(fmin)
_MSVC_KIT_MATH_L2(fmod)
_MSVC_KIT_MATH_L2(hypot)
_MSVC_KIT_MATH_L2(nextafter)
_MSVC_KIT_MATH_L2(pow)
_MSVC_KIT_MATH_L2(remainder)
#undef _MSVC_KIT_MATH_L1
#undef _MSVC_KIT_MATH_L2
// clang-format on

static __inline long double __cdecl fmal(long double _X, long double _Y, long double _Z) {
  return fma((double)_X, (double)_Y, (double)_Z);
}
static __inline long double __cdecl frexpl(long double _X, int* _Exp) {
  return frexp((double)_X, _Exp);
}
static __inline long double __cdecl ldexpl(long double _X, int _Exp) {
  return ldexp((double)_X, _Exp);
}
static __inline long double __cdecl modfl(long double _X, long double* _Int) {
  double _Whole;
  // modf writes through a double pointer, and long double is still a distinct type, so the whole
  // part goes through a local. For -3.75 it stores -3.0 and returns -0.75.
  double const _Fraction = modf((double)_X, &_Whole);
  *_Int = _Whole;
  return _Fraction;
}
// The quotient is rounded to nearest: 5 and 3 give a remainder of -1 with 2 in _Quo.
static __inline long double __cdecl remquol(long double _X, long double _Y, int* _Quo) {
  return remquo((double)_X, (double)_Y, _Quo);
}
static __inline long double __cdecl scalbnl(long double _X, int _N) {
  return scalbn((double)_X, _N);
}
static __inline long double __cdecl scalblnl(long double _X, long _N) {
  return scalbln((double)_X, _N);
}
// With both arguments narrowed, nextafter does the same step: one double towards _Y.
static __inline long double __cdecl nexttowardl(long double _X, long double _Y) {
  return nextafter((double)_X, (double)_Y);
}
static __inline long double __cdecl nanl(char const* _Tag) { return nan(_Tag); }
static __inline int __cdecl ilogbl(long double _X) { return ilogb((double)_X); }
// lrint follows the current rounding mode, lround rounds halves away from zero: 2.5 gives 2 in the
// default mode here, but 3 from lroundl.
static __inline long __cdecl lrintl(long double _X) { return lrint((double)_X); }
static __inline long long __cdecl llrintl(long double _X) { return llrint((double)_X); }
static __inline long __cdecl lroundl(long double _X) { return lround((double)_X); }
static __inline long long __cdecl llroundl(long double _X) { return llround((double)_X); }
#ifdef __cplusplus
}

extern "C++" {
// _Ty keeps the argument's own type, which matters for the answer: 1e-40F is subnormal as a float
// but would be normal once widened to double.
template <class _Ty>
inline int fpclassify(_Ty _X) noexcept {
  // The builtin returns one of its first five arguments by position, so their order must stay NaN,
  // infinite, normal, subnormal, zero.
  return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, _X);
}
template <class _Ty>
inline bool signbit(_Ty _X) noexcept {
  // Reads the sign itself, so -0.0 gives true although -0.0 < 0 is false.
  return __builtin_signbit(_X);
}
template <class _Ty>
inline bool isinf(_Ty _X) noexcept {
  return __builtin_isinf(_X);
}
template <class _Ty>
inline bool isnan(_Ty _X) noexcept {
  return __builtin_isnan(_X);
}
template <class _Ty>
inline bool isnormal(_Ty _X) noexcept {
  // False for zero and subnormals as well as for infinities and NaN.
  return __builtin_isnormal(_X);
}
template <class _Ty>
inline bool isfinite(_Ty _X) noexcept {
  return __builtin_isfinite(_X);
}
}
#else
// C has no templates, and a macro likewise passes the argument on in its own type.
#define fpclassify(x) \
  __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, (x))
#define signbit(x) __builtin_signbit(x)
#define isinf(x) __builtin_isinf(x)
#define isnan(x) __builtin_isnan(x)
#define isnormal(x) __builtin_isnormal(x)
#define isfinite(x) __builtin_isfinite(x)
#endif
