#pragma once
// Keeps quick clicks visible to a polling reader: every press that happened
// between two polls is seen by one poll with the button down and a later one
// with it up, however short it was. No window system here.

class ButtonLatch {
 public:
  // Button-down and button-up events of one button (bit 0 left, bit 1 right).
  void Press(int bit);
  void Release(int bit);
  // True when the next Read may differ from the last one although no button
  // moved since: a change is still to be reported.
  bool Pending() const;
  // The button mask for one poll: one reported change per button per poll.
  int Read();
  // Drops the changes not yet reported: the next Read reports the buttons
  // as the events last left them.
  void Forget();

 private:
  struct Button {
    bool down = false;      // as the events last left it
    bool reported = false;  // as the last Read reported it
    int pending = 0;        // changes not yet reported, alternating from `reported`
  };
  // At most this many changes wait: a burst of clicks between two polls
  // keeps its last three.
  static constexpr int MaxPending = 6;
  Button buttons_[2];
};
