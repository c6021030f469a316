// The small value types that the wrappers take and give, as the platform
// defines them.
#pragma once

// A point or a size on the screen, in pixels: X to the right, Y down.
struct Vector2 {
  int X, Y;
};
