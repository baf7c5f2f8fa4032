#pragma once
// The player's graphics choices, set by the game's options and read by the window loop (fullscreen, vsync,
// frame-rate cap), the renderer (render scale) and the particle emitters (density). Plain values: whoever
// reads them applies a change in its next frame.
namespace engine {

struct GraphicsSettings {
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 60;             // frames per second; 0: unlimited
    float renderScale = 1.0f;      // 0.5..1: the 3D scene is drawn at this fraction of the window, scaled up
    float particleDensity = 1.0f;  // 0.25..1: fraction of the particles emitters make

    static GraphicsSettings& current() {
        static GraphicsSettings s;
        return s;
    }
};

}  // namespace engine
