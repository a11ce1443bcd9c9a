// Placeholder until the SDL2 window is written.
int main() { return 0; }
