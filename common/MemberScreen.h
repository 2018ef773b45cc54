// A child screen that knows which member is signed in (the account page, the list screen, the
// leaderboard). The main screen tells each of them at start-up, at sign-in and at sign-out.
//
// Promises (the implementer keeps them): after `setMemberId(id)` the screen reads `id` as the
// member signed in (-1: nobody, -2: not read yet); it sends and shows nothing by itself.
#pragma once

class MemberScreen {
 public:
  virtual ~MemberScreen() = default;
  virtual void setMemberId(int id) = 0;
};
