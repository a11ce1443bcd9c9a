/* The bare SDL2 window-surface program the editor is measured beside: a
 * 640 x 480 window at the same whole scale, that fills a 12 x 12 block under
 * the pointer on every motion event and a block around it on every press,
 * presents only that block, and sleeps in SDL_WaitEvent. Built by
 * scripts/bench:
 *   cc bare_window.c $(pkg-config --cflags --libs sdl2) */
#include <SDL.h>
#include <stdlib.h>

int main(void) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  setenv("LC_ALL", "C", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect usable = {0, 0, 640, 480};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = usable.w / 640 < usable.h / 480 ? usable.w / 640 : usable.h / 480;
  if (scale < 1) scale = 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                        480 * scale, 0);
  if (!window) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, NULL, 0);
  SDL_UpdateWindowSurface(window);
  SDL_Event e;
  Uint32 presses = 0;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_MOUSEMOTION) {
      SDL_Rect r = {e.motion.x, e.motion.y, 12 * scale, 12 * scale};
      SDL_FillRect(surface, &r, (Uint32)e.motion.x * 2654435761u);
      SDL_UpdateWindowSurfaceRects(window, &r, 1);
    } else if (e.type == SDL_MOUSEBUTTONDOWN) {
      /* Centred on the pointer, in a colour no earlier press had. */
      SDL_Rect r = {e.button.x - 6 * scale, e.button.y - 6 * scale, 12 * scale, 12 * scale};
      SDL_FillRect(surface, &r, (++presses * 2654435761u) | 1u);
      SDL_UpdateWindowSurfaceRects(window, &r, 1);
    }
  }
  SDL_Quit();
  return 0;
}
