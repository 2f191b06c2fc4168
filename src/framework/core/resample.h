#pragma once
// Resample-and-crop: a W x H image showing the middle of the source at the target's aspect ratio,
// scaled with bilinear filtering, in 32-bit float arithmetic throughout.
#include "platform/image.h"

// W and H below 1 are taken as 1. An empty source gives a W x H image of transparent black.
Image ResampleAndCrop(const Image& source, int target_width, int target_height);
