// The AR scene's vectors, quaternions and transforms.
#include "platform/ar/Math.h"

#include <algorithm>

namespace platform::ar {

Quaternion Quaternion::axisAngle(Vector3 axis, double radians) {
  const Vector3 a = axis.normalized();
  const double s = std::sin(radians / 2);
  return {a.x * s, a.y * s, a.z * s, std::cos(radians / 2)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::rotate(const Vector3& v) const {
  const double n = x * x + y * y + z * z + w * w;
  if (n == 0) return v;
  const double s = 1.0 / std::sqrt(n);
  const Vector3 u{x * s, y * s, z * s};
  const double ws = w * s;
  // v' = v + 2w(u x v) + 2 u x (u x v)
  const Vector3 t = u.cross(v) * 2.0;
  return v + t * ws + u.cross(t);
}

Matrix4 Matrix4::compose(Vector3 position, Quaternion q, Vector3 scale) {
  // No rotation, as most nodes: `rotate` gives each unit axis back exactly (its terms are all
  // zeros then), so the axes are taken as they are.
  if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1)
    return fromColumns(Vector3{1, 0, 0} * scale.x, Vector3{0, 1, 0} * scale.y,
                       Vector3{0, 0, 1} * scale.z, position);
  const Vector3 xAxis = q.rotate({1, 0, 0}) * scale.x;
  const Vector3 yAxis = q.rotate({0, 1, 0}) * scale.y;
  const Vector3 zAxis = q.rotate({0, 0, 1}) * scale.z;
  return fromColumns(xAxis, yAxis, zAxis, position);
}

Matrix4 Matrix4::fromColumns(Vector3 x, Vector3 y, Vector3 z, Vector3 p) {
  Matrix4 r;
  const Vector3 cols[4] = {x, y, z, p};
  for (int c = 0; c < 4; ++c) {
    r.m[c][0] = cols[c].x;
    r.m[c][1] = cols[c].y;
    r.m[c][2] = cols[c].z;
    r.m[c][3] = c == 3 ? 1 : 0;
  }
  return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vector3 Matrix4::transformPoint(const Vector3& p) const {
  return column(0) * p.x + column(1) * p.y + column(2) * p.z + column(3);
}

Vector3 Matrix4::transformDirection(const Vector3& d) const {
  return column(0) * d.x + column(1) * d.y + column(2) * d.z;
}

Quaternion Matrix4::rotation() const {
  const Vector3 x = column(0).normalized(), y = column(1).normalized(), z = column(2).normalized();
  // Rotation matrix r[row][col] from the axes as columns.
  const double r00 = x.x, r10 = x.y, r20 = x.z;
  const double r01 = y.x, r11 = y.y, r21 = y.z;
  const double r02 = z.x, r12 = z.y, r22 = z.z;
  const double trace = r00 + r11 + r22;
  Quaternion q;
  if (trace > 0) {
    const double s = std::sqrt(trace + 1.0) * 2;
    q = {(r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s, 0.25 * s};
  } else if (r00 > r11 && r00 > r22) {
    const double s = std::sqrt(1.0 + r00 - r11 - r22) * 2;
    q = {0.25 * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s};
  } else if (r11 > r22) {
    const double s = std::sqrt(1.0 + r11 - r00 - r22) * 2;
    q = {(r01 + r10) / s, 0.25 * s, (r12 + r21) / s, (r02 - r20) / s};
  } else {
    const double s = std::sqrt(1.0 + r22 - r00 - r11) * 2;
    q = {(r02 + r20) / s, (r12 + r21) / s, 0.25 * s, (r10 - r01) / s};
  }
  return q;
}

double Matrix4::maxScale() const {
  return std::max({column(0).length(), column(1).length(), column(2).length()});
}

namespace {

// An orthonormal basis (front, up', front x up') with up' the part of `up` across `front`.
bool basis(Vector3 front, Vector3 up, Vector3 out[3]) {
  const Vector3 f = front.normalized();
  if (f.length() == 0) return false;
  Vector3 u = up - f * f.dot(up);
  if (u.length() < 1e-9) {
    // Up along the front: take the axis least along the front instead.
    const Vector3 candidates[3] = {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}};
    for (const auto& c : candidates) {
      u = c - f * f.dot(c);
      if (u.length() > 1e-6) break;
    }
  }
  u = u.normalized();
  out[0] = f;
  out[1] = u;
  out[2] = f.cross(u);
  return true;
}

}  // namespace

Quaternion rotationBetweenBases(Vector3 front, Vector3 up, Vector3 toFront, Vector3 toUp) {
  Vector3 from[3], to[3];
  if (!basis(front, up, from) || !basis(toFront, toUp, to)) return {};
  // R = To * From^T, built column by column: R e_i = sum_k to[k] * from[k]_i.
  Vector3 cols[3];
  const double e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    const Vector3 ei{e[i][0], e[i][1], e[i][2]};
    cols[i] = to[0] * from[0].dot(ei) + to[1] * from[1].dot(ei) + to[2] * from[2].dot(ei);
  }
  return Matrix4::fromColumns(cols[0], cols[1], cols[2], {}).rotation();
}

}  // namespace platform::ar
