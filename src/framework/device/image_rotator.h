#pragma once
// The camera's turn and flip of a photo. RotateImage turns about the picture's centre by whole degrees,
// keeping the size: with 90 degrees a quarter turn counter-clockwise (row 0 at the bottom), and on a
// picture that is not square what falls outside comes out transparent. The flip puts the rows in
// reverse order (upside down, not left to right).
#include <vector>

#include "platform/image.h"

class ImageRotator {
public:
    static Image RotateImage(const Image& originTexture, int angle);

private:
    // Fills `arr` (the destination, W x H, bottom row first) from the picture turned by phi radians.
    static void rotateSquare(std::vector<Rgba>& arr, double phi, const Image& originTexture);
};

// A new image whose row y is row H - 1 - y of the given one.
Image flip_texture(const Image& image);
