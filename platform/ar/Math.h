// The AR scene's small geometry: 3-vectors, rotations as quaternions and 4 x 4 transforms
// (column-major, columns are the x, y and z axes and the position, as the scene kit's transforms).
//
// Promises: plain value types, no allocation, usable from any thread. A zero vector normalises to
// itself; a zero quaternion counts as no rotation.
#pragma once

#include <cmath>

namespace platform::ar {

struct Vector3 {
  double x = 0.0, y = 0.0, z = 0.0;

  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(double s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Vector3&) const = default;
  double dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vector3 cross(const Vector3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  double length() const { return std::sqrt(dot(*this)); }
  Vector3 normalized() const {
    const double l = length();
    return l > 0 ? *this * (1.0 / l) : *this;
  }
};

// A rotation (unit quaternion); the default is no rotation.
struct Quaternion {
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;

  // The rotation by `radians` about `axis` (normalised here).
  static Quaternion axisAngle(Vector3 axis, double radians);
  Quaternion operator*(const Quaternion& o) const;
  Vector3 rotate(const Vector3& v) const;
  bool operator==(const Quaternion&) const = default;
};

// A rigid transform with scale: m[column][row].
struct Matrix4 {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4 identity() { return {}; }
  // Translation * rotation * scale, the order a node's transform is made in.
  static Matrix4 compose(Vector3 position, Quaternion orientation, Vector3 scale);
  // The columns as a rotation's axes and the position: x, y, z axis, position.
  static Matrix4 fromColumns(Vector3 x, Vector3 y, Vector3 z, Vector3 position);

  Matrix4 operator*(const Matrix4& o) const;
  Vector3 column(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
  Vector3 position() const { return column(3); }
  Vector3 transformPoint(const Vector3& p) const;
  Vector3 transformDirection(const Vector3& d) const;
  // The rotation part (scale taken out), as a quaternion.
  Quaternion rotation() const;
  // The largest scale along the three axes.
  double maxScale() const;
};

// The rotation turning the orthonormal basis (front, up) into (toFront, toUp); `toUp` need not
// be orthogonal to `toFront` (its part along it is dropped; when parallel, another up is taken).
Quaternion rotationBetweenBases(Vector3 front, Vector3 up, Vector3 toFront, Vector3 toUp);

}  // namespace platform::ar
