/*
 * Turns a picture by going over the output and looking up the source pixel for each place, so the
 * turn leaves no holes between pixels; the flip copies whole rows. Both fill a new image of the
 * same size, band by band, and leave the input unchanged.
 */
#include "framework/device/image_rotator.h"

#include <cmath>
#include <cstring>

#include "framework/device/pixel_bands.h"

Image ImageRotator::RotateImage(const Image& originTexture, int angle) {
    Image out(originTexture.width(), originTexture.height());
    rotateSquare(out.pixels(), angle * 0.017453292519943295, originTexture);
    return out;
}

void ImageRotator::rotateSquare(std::vector<Rgba>& arr, double phi, const Image& originTexture) {
    // Once per call, in double precision: for 90 degrees the cosine is a tiny positive number, not 0, and
    // it is that number that decides where a coordinate truncates.
    const double s = std::sin(phi), c = std::cos(phi);
    const int W = originTexture.width(), H = originTexture.height();
    const int hx = W / 2, hy = H / 2;
    const Rgba* src = originTexture.pixels().data();
    Rgba* dst = arr.data();
    for_row_bands(H, static_cast<std::int64_t>(W) * H, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const double dy = y - hy;
            const double sdy = s * dy, cdy = c * dy;
            Rgba* row = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
            for (int x = 0; x < W; ++x) {
                const double dx = x - hx;
                // The turn run backwards, from output to source: at 90 degrees on a 4 x 4 picture,
                // output (3, 2) has dx 1 and dy 0, and reads source (2, 1).
                double sx = sdy + c * dx;
                sx = sx + hx;
                double sy = cdy - s * dx;
                sy = sy + hy;
                // A coordinate between -1 and 0 becomes 0 and still reads the edge pixel; from -1
                // down it is outside.
                const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);  // toward zero
                row[x] = (ix >= 0 && ix < W && iy >= 0 && iy < H)
                             ? src[static_cast<std::size_t>(iy) * static_cast<std::size_t>(W) + static_cast<std::size_t>(ix)]
                             : Rgba{0, 0, 0, 0};
            }
        }
    });
}

Image flip_texture(const Image& image) {
    const int W = image.width(), H = image.height();
    Image out(W, H);
    const std::size_t row = static_cast<std::size_t>(W) * sizeof(Rgba);
    for_row_bands(H, static_cast<std::int64_t>(W) * H, [&](int y0, int y1) {
        // With H = 3, row 0 takes row 2 and row 1 stays in place.
        for (int y = y0; y < y1; ++y)
            std::memcpy(out.pixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(W),
                        image.pixels().data() + static_cast<std::size_t>(H - 1 - y) * static_cast<std::size_t>(W), row);
    });
    return out;
}
