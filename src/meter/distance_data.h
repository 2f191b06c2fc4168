#pragma once
// One position: longitude, then latitude.
struct distance_data {
    float lon = 0;
    float lat = 0;
};
