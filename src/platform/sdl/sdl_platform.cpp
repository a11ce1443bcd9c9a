// Placeholder until the SDL2 window is written.
