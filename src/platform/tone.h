#pragma once
// The tone generator.

class Tone {
 public:
  virtual ~Tone() = default;
  // Starts a tone and returns at once; silent where there is no sound device.
  virtual void PlayTone(double hertz, double seconds) = 0;
};
