// What the account page promises the main screen about the signed-in member's points: it shows the
// total it is handed from then on. Main queue only; it works before the page's view is loaded.
#pragma once

class MemberPointsView {
 public:
  virtual ~MemberPointsView() = default;

  // The member's points total now (an int: the main screen clamps a larger total to int's range).
  virtual void showPoints(int points) = 0;
};
