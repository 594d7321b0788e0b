#pragma once
// Rasterising a retained recording once so that later frames replay one picture instead of every paint of
// the recording (the "texture" of a retained layer on a GPU surface). The surfaces here draw with the vector
// renderer's software engine, so the texture is a premultiplied pixel raster of the target's size held by the
// returned picture.

namespace tvg {
class Paint;
class Picture;
}  // namespace tvg

namespace lumo {

// Renders a copy of `paint` into a new width x height raster and returns a picture that draws it at the
// origin, owned by the caller. Throws std::runtime_error "Cannot allocate GPU backdrop cache" (no memory or a
// side below 1), "Cannot bind GPU backdrop cache", "Cannot render GPU backdrop cache" or "Cannot replay GPU
// backdrop cache"; everything it made is released first.
tvg::Picture* rasterizeToTexture(const tvg::Paint& paint, int width, int height);

}  // namespace lumo
