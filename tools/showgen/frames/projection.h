// Points in space seen from the viewer: x right, y down, z away from the eye. Shared by the
// scenes that fly (the stars, the tunnel) and the cube.
#pragma once

#include <cmath>

#include "frames/picture.h"

namespace showgen {

struct Vec3 {
    double x, y, z;
};

// Turns `v` about the upright axis by `yaw`, then tips it towards the viewer by `pitch`.
inline Vec3 Rotate(Vec3 v, double yaw, double pitch) {
    const double x = v.x * std::cos(yaw) + v.z * std::sin(yaw);
    double z = -v.x * std::sin(yaw) + v.z * std::cos(yaw);
    const double y = v.y * std::cos(pitch) - z * std::sin(pitch);
    z = v.y * std::sin(pitch) + z * std::cos(pitch);
    return {x, y, z};
}

// Where `v` appears on the picture through a pinhole at the origin, `focal` pixels from the
// picture, whose vanishing point (where everything far away meets) is `vanishing`. Cells are
// twice as high as wide, and the picture is in pixels, so the same focal length serves both
// axes. Points at or behind the eye have no place: z must be positive.
inline Point Project(Vec3 v, Point vanishing, double focal) {
    return {vanishing.x + focal * v.x / v.z, vanishing.y + focal * v.y / v.z};
}

}  // namespace showgen
