// Fixture: the wrappers' small value types, and an explicit instantiation
// that each including header repeats, which MSVC accepts and g++ takes for a
// duplicate.
#ifndef FIXTURE_WRAPPER_BOX
#define FIXTURE_WRAPPER_BOX
struct Vector2 {
  int X, Y;
};
template <typename T>
struct WrapperBox {
  T value;
};
#endif
template struct WrapperBox<int>;
